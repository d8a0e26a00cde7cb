// The writers' lock of a directory: an fcntl lock on .quorvant/lock and the
// held file .quorvant/held, which names its holder.
#include "platform/dos/dos_locks.h"

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>

namespace DosFiles {
namespace {

constexpr const char* LockDirName = "/.quorvant";
constexpr long FuseMagic = 0x65735546;
// A reader gives up waiting for a held file sooner: it only reads.
constexpr int ReaderWaitMs = 2000;

using Clock = std::chrono::steady_clock;

// Who holds a held file, as it says: "pid host boot start carried".
struct Holder {
    bool Parsed = false;
    long Pid = 0;
    std::string Host, Boot, Start;
    bool Carried = false; // its fcntl lock is seen by every client of the file system
    std::string Line;
};

// False when the file cannot be opened (it is not there).
bool ReadSmallFile(const std::string& path, std::string& text) {
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    // A read stops at the size a shared folder's client last knew: learnt afresh first.
    struct stat st;
    Detail::FreshStat(fd, st);
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n > 0) text.assign(buffer, static_cast<size_t>(n));
    return true;
}

std::string ReadSmallFile(const std::string& path) {
    std::string text;
    ReadSmallFile(path, text);
    return text;
}

// Field 22 of /proc/PID/stat: when the process started, in ticks since boot.
std::string StartTicks(long pid) {
    const std::string stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return "";
    size_t at = close + 2;
    for (int field = 3; field < 22 && at < stat.size(); ++field) {
        at = stat.find(' ', at);
        if (at == std::string::npos) return "";
        ++at;
    }
    const size_t end = stat.find(' ', at);
    return stat.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string ThisHost() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
    std::string host = name;
    std::replace(host.begin(), host.end(), ' ', '_');
    return host;
}

std::string ThisBoot() {
    std::string boot = ReadSmallFile("/proc/sys/kernel/random/boot_id");
    while (!boot.empty() && (boot.back() == '\n' || boot.back() == ' ')) boot.pop_back();
    return boot.empty() ? "-" : boot;
}

bool Carried(const std::string& dir) {
    struct statfs fs;
    return statfs(dir.c_str(), &fs) == 0 && fs.f_type != FuseMagic;
}

std::string OwnLine(bool carried) {
    // Made again in a child of a fork, which is a holder of its own.
    static pid_t madeFor = 0;
    static std::string self;
    if (madeFor != getpid()) {
        madeFor = getpid();
        self = std::to_string(madeFor) + " " + ThisHost() + " " + ThisBoot() + " " +
               StartTicks(madeFor);
    }
    return self + (carried ? " 1\n" : " 0\n");
}

Holder ParseHolder(const std::string& line) {
    Holder h;
    h.Line = line;
    char host[256], boot[64], start[32];
    int carried = 0;
    if (std::sscanf(line.c_str(), "%ld %255s %63s %31s %d", &h.Pid, host, boot, start, &carried) ==
            5 &&
        h.Pid > 0) {
        h.Parsed = true;
        h.Host = host;
        h.Boot = boot;
        h.Start = start;
        h.Carried = carried == 1;
    }
    return h;
}

// True when the holder is certainly gone: a process of this machine that
// ended, or one whose fcntl lock would be seen and is not (we hold it).
bool Gone(const Holder& h, bool weHoldCarried) {
    if (!h.Parsed) return false;
    if (h.Carried && weHoldCarried) return true;
    if (h.Host != ThisHost()) return false;
    if (h.Boot != ThisBoot()) return true; // this machine started again since
    if (kill(static_cast<pid_t>(h.Pid), 0) != 0 && errno == ESRCH) return true;
    return StartTicks(h.Pid) != h.Start;
}

// The directories this process holds, so a nested lock of one is not a wait for itself.
struct Held {
    dev_t Dev;
    ino_t Ino;
    int Count;
};
std::vector<Held>& HeldHere() {
    static std::vector<Held> held;
    return held;
}

struct Target {
    std::string HostDir;
    std::string DosDir;
    dev_t Dev = 0;
    ino_t Ino = 0;
};

std::vector<Target> Targets(std::initializer_list<std::string_view> names) {
    std::vector<Target> targets;
    for (std::string_view name : names) {
        Detail::ResolvedFile where;
        if (Detail::ResolveFile(name, where) != ResultOk) continue;
        struct stat st;
        if (stat(where.Dir.HostPath.c_str(), &st) != 0) continue;
        targets.push_back({where.Dir.HostPath, Detail::DosFormOf(where.Dir), st.st_dev, st.st_ino});
    }
    // One order for every program, so two that need the same directories never wait in a ring.
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
        return a.Dev != b.Dev ? a.Dev < b.Dev : a.Ino < b.Ino;
    });
    targets.erase(std::unique(targets.begin(), targets.end(),
                              [](const Target& a, const Target& b) {
                                  return a.Dev == b.Dev && a.Ino == b.Ino;
                              }),
                  targets.end());
    return targets;
}

Held* FindHeld(const Target& t) {
    for (Held& h : HeldHere())
        if (h.Dev == t.Dev && h.Ino == t.Ino) return &h;
    return nullptr;
}

int OpenLockFile(const std::string& hostDir) {
    const std::string dir = hostDir + LockDirName;
    const std::string path = dir + "/lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno == ENOENT) {
        if (mkdir(dir.c_str(), 0777) == 0) Detail::Touched(hostDir);
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    }
    return fd;
}

bool SetLock(int fd, short type) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    // A kernel without open-file-description locks: the process's own record lock.
    if (errno == EINVAL) return fcntl(fd, F_SETLK, &fl) == 0;
    return false;
}

enum class Try : uint8_t { Got, Busy, Unlockable };

// Makes .quorvant/held name this process, unless it names a live holder.
Try TakeHeldFile(const std::string& hostDir, Holder& holder) {
    const std::string dir = hostDir + LockDirName;
    const std::string held = dir + "/held";
    const bool carried = Carried(dir);
    const std::string line = OwnLine(carried);
    bool tookOver = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int linkError = Detail::LinkNewFile(dir, held, line, false);
        const bool linked = linkError == 0;
        if (linked) return !tookOver || ReadSmallFile(held) == line ? Try::Got : Try::Busy;
        // Opened, not looked up: a shared folder's cached view may still show
        // a held file that is gone, or not yet one that is there.
        std::string present;
        if (!ReadSmallFile(held, present)) {
            if (linkError == ENOSPC || linkError == EDQUOT) return Try::Unlockable;
            // No held file, or a file system without hard links: made in place.
            const int ex = open(held.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (ex >= 0) {
                const bool ok =
                    write(ex, line.data(), line.size()) == static_cast<ssize_t>(line.size());
                close(ex);
                if (ok) return Try::Got;
                unlink(held.c_str());
                return Try::Unlockable;
            }
            // sshfs tells a name that is taken on the server as EPERM.
            if (errno == EEXIST || errno == EPERM) continue;
            return Try::Unlockable;
        }
        holder = ParseHolder(present);
        if (!Gone(holder, carried)) return Try::Busy;
        // Taken over: of two programs on different clients that judged it at
        // once, the one whose held file is not there when it looks again gives way.
        if (ReadSmallFile(held) != holder.Line) continue;
        unlink(held.c_str());
        tookOver = true;
    }
    return Try::Busy;
}

void Release(DirectoryLock& d) {
    if (d.Holds) unlink((d.HostDir + LockDirName + "/held").c_str());
    if (d.Fd >= 0) close(d.Fd);
    d.Holds = false;
    d.Fd = -1;
}

void Forget(Lock& lock) {
    for (DirectoryLock& d : lock.Dirs) {
        Release(d);
        if (!d.Counted) continue;
        auto& held = HeldHere();
        for (auto it = held.begin(); it != held.end(); ++it) {
            if (it->Dev == d.Dev && it->Ino == d.Ino) {
                if (--it->Count == 0) held.erase(it);
                break;
            }
        }
    }
    lock.Dirs.clear();
}

void Pause(int& step, std::mt19937& random) {
    std::uniform_int_distribution<int> jitter(0, 999);
    std::this_thread::sleep_for(std::chrono::microseconds(step * 1000 + jitter(random)));
    step = std::min(step * 2, 16);
}

// The directory's part of the lock, without waiting: Got, Busy, or Unlockable
// (held, but with nothing to hold it by).
Try TryDirectory(const Target& t, DirectoryLock& d, Holder& holder) {
    d.Fd = OpenLockFile(t.HostDir);
    if (d.Fd < 0) return Try::Unlockable;
    if (!SetLock(d.Fd, F_WRLCK)) {
        const int error = errno;
        holder = ParseHolder(ReadSmallFile(t.HostDir + LockDirName + "/held"));
        return error == EAGAIN || error == EACCES ? Try::Busy : Try::Unlockable;
    }
    const Try held = TakeHeldFile(t.HostDir, holder);
    d.Holds = held == Try::Got;
    return held == Try::Busy ? Try::Busy : Try::Got;
}

} // namespace

Lock::~Lock() {
    Unlock(*this);
}

void Unlock(Lock& lock) {
    Forget(lock);
}

LockResult LockForWriting(Lock& lock, std::initializer_list<std::string_view> names, int waitMs) {
    Unlock(lock);
    lock.Shared = false;
    const std::vector<Target> targets = Targets(names);
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    std::mt19937 random(static_cast<unsigned>(getpid()));
    int step = 1;
    LockResult result;
    for (;;) {
        bool busy = false;
        Holder holder;
        const Target* busyAt = nullptr;
        for (const Target& t : targets) {
            DirectoryLock d{t.HostDir, t.Dev, t.Ino};
            d.Counted = true;
            if (Held* h = FindHeld(t)) {
                ++h->Count;
                lock.Dirs.push_back(std::move(d));
                continue;
            }
            if (TryDirectory(t, d, holder) == Try::Busy) {
                Release(d);
                busy = true;
                busyAt = &t;
                break;
            }
            HeldHere().push_back({t.Dev, t.Ino, 1});
            lock.Dirs.push_back(std::move(d));
        }
        if (!busy) {
            result.Outcome = LockOutcome::Held;
            for (size_t i = 0; i < targets.size(); ++i) {
                const uint8_t code = Detail::FinishChanges(targets[i].HostDir);
                if (code == ResultOk) continue;
                Unlock(lock);
                result.Outcome = LockOutcome::Unfinished;
                result.Failure = code;
                result.Directory = targets[i].DosDir;
                break;
            }
            return result;
        }
        // All or none: a program holding one directory never waits for the next.
        Unlock(lock);
        if (Clock::now() >= deadline) {
            result.Outcome = LockOutcome::Busy;
            if (holder.Parsed) {
                result.HolderPid = holder.Pid;
                result.HolderHost = holder.Host;
            }
            result.Directory = busyAt->DosDir;
            return result;
        }
        Pause(step, random);
    }
}

void LockForReading(Lock& lock, std::initializer_list<std::string_view> names, int waitMs) {
    Unlock(lock);
    for (const Target& t : Targets(names)) {
        if (!Detail::HasUnfinishedChanges(t.HostDir) || FindHeld(t)) continue;
        // Finished for the reader when no writer is at work there; else that writer finishes it.
        Lock finish;
        LockForWriting(finish, names, 0);
        break;
    }
    lock.Shared = true;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const auto heldDeadline =
        Clock::now() + std::chrono::milliseconds(std::min(waitMs, ReaderWaitMs));
    std::mt19937 random(static_cast<unsigned>(getpid()));
    for (const Target& t : Targets(names)) {
        // Held for writing by this very program: nothing to wait for.
        if (FindHeld(t)) continue;
        DirectoryLock d{t.HostDir, t.Dev, t.Ino};
        const std::string dir = t.HostDir + LockDirName;
        d.Fd = open((dir + "/lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        int step = 1;
        bool locked = d.Fd >= 0 && SetLock(d.Fd, F_RDLCK);
        while (!locked && d.Fd >= 0 && (errno == EAGAIN || errno == EACCES) &&
               Clock::now() < deadline) {
            Pause(step, random);
            locked = SetLock(d.Fd, F_RDLCK);
        }
        // A writer on another client of a shared folder shows only by its held file.
        const bool carried = Carried(dir);
        step = 1;
        for (;;) {
            const std::string line = ReadSmallFile(dir + "/held");
            if (line.empty() || Gone(ParseHolder(line), carried && locked) ||
                Clock::now() >= heldDeadline)
                break;
            Pause(step, random);
        }
        lock.Dirs.push_back(std::move(d));
    }
}

} // namespace DosFiles

namespace DosFiles {
namespace {

std::string NotePath(std::string_view name) {
    Detail::ResolvedDir here;
    if (Detail::ResolveDirectory(".", here) != ResultOk) return "";
    return here.HostPath + LockDirName + "/" + std::string(name);
}

} // namespace

void KeepNote(std::string_view name, std::string_view text) {
    const std::string path = NotePath(name);
    if (path.empty()) return;
    // Best effort, as promised: a note not linked is a note not there.
    unlink(path.c_str());
    Detail::LinkNewFile(path.substr(0, path.rfind('/')), path, text, false);
}

std::string ReadNote(std::string_view name) {
    const std::string path = NotePath(name);
    return path.empty() ? "" : ReadSmallFile(path);
}

void DropNote(std::string_view name) {
    const std::string path = NotePath(name);
    if (!path.empty()) unlink(path.c_str());
}

} // namespace DosFiles
