// The writers' lock of a directory: an fcntl lock on .quorvant/lock and the
// held file .quorvant/held, which names its holder.
//
// What is held: for each directory a writer changes, a write lock (fcntl, on
// the open file) on .quorvant/lock, and .quorvant/held made to name it in one
// line: its pid, its machine, that machine's boot, when the process started,
// and whether its fcntl lock is seen by every client of the folder (not on
// FUSE, where sshfs keeps fcntl locks to one client). A reader takes a read
// lock on the same file, for a moment.
//
// In what order: all the directories of one call at once, sorted by device
// and inode, so two writers that need the same ones never wait in a ring; a
// writer that cannot have one lets go of all it took and tries again, until
// one deadline for the whole call.
//
// What a crash leaves: the kernel drops the fcntl lock with the process; the
// held file stays, naming a process that is gone; a change half made stays
// recorded in .quorvant/changes, and the next lock of the directory finishes
// it (FinishChanges) before it is given.
//
// How a takeover is decided (Gone): a held file names no holder when the
// fcntl lock this writer now has is one every client sees, or when it names
// this machine and another boot of it, a process that no longer exists, or a
// process of that number that started at another time. A held file that names
// nobody at all (damaged) is taken over at once where the fcntl lock is seen
// by all, and on FUSE once it has stood unchanged for a second. Otherwise the
// writer waits, and is then refused, naming the holder.
#include "platform/dos/dos_locks.h"

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_lock_holder.h"
#include "platform/host/file_status.h"
#include "platform/host/process_identity.h"
#include "platform/host/record_locks.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace DosFiles {
namespace {

constexpr const char* LockName = "lock";
constexpr const char* HeldName = "held";
// More than any line a holder writes; a file longer is no holder's.
constexpr size_t SmallFileBound = 512;

using Clock = std::chrono::steady_clock;

using Detail::Holder;
using Detail::ParseHolder;

// A small regular file of the lock directory, never through a link and never
// waiting on a FIFO: its bytes, or what keeps it from being read as one.
struct SmallFile {
    bool Present = false;
    HeldDamage Damage = HeldDamage::None; // what is wrong with it when it is present
    bool Directory = false;
    std::string Bytes;
};

SmallFile ReadLockDirFile(int dirFd, const char* name) {
    SmallFile file;
    const int fd = openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.Present = errno != ENOENT;
        // A socket will not be opened; a file this user may not read tells nothing either.
        file.Damage = errno == ELOOP   ? HeldDamage::Link
                      : errno == ENXIO ? HeldDamage::NotAFile
                                       : HeldDamage::Garbled;
        return file;
    }
    file.Present = true;
    struct stat st = {};
    if (Detail::HeldOnKernelFileSystem(dirFd)) {
        // An open learns the file afresh here, and a read short of its room
        // ends a regular file: the type is asked only of what one read cannot tell.
        char buffer[SmallFileBound + 1];
        ssize_t n;
        // At its start: a FIFO, which has none, fails, as it is no file.
        do n = pread(fd, buffer, sizeof buffer, 0);
        while (n < 0 && errno == EINTR);
        if (n > static_cast<ssize_t>(SmallFileBound)) {
            file.Damage = HeldDamage::TooLarge;
        } else if (n > 0) {
            file.Bytes.assign(buffer, static_cast<size_t>(n));
        } else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            file.Damage = HeldDamage::NotAFile;
            file.Directory = S_ISDIR(st.st_mode);
        } else {
            file.Damage = n == 0 ? HeldDamage::Empty : HeldDamage::Garbled;
        }
        close(fd);
        return file;
    }
    // A read stops at the size a shared folder's client last knew: learnt afresh first.
    if (Detail::FreshStat(fd, st) != 0 || !S_ISREG(st.st_mode)) {
        file.Damage = HeldDamage::NotAFile;
        file.Directory = S_ISDIR(st.st_mode);
    } else if (st.st_size == 0) {
        file.Damage = HeldDamage::Empty;
    } else if (st.st_size > static_cast<off_t>(SmallFileBound)) {
        file.Damage = HeldDamage::TooLarge;
    } else {
        char buffer[SmallFileBound];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            file.Bytes.assign(buffer, static_cast<size_t>(n));
        else
            file.Damage = n == 0 ? HeldDamage::Empty : HeldDamage::Garbled;
    }
    close(fd);
    return file;
}

std::string ThisHost() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
    std::string host = name;
    std::replace(host.begin(), host.end(), ' ', '_');
    return host;
}

// Where every client of the file system sees fcntl locks: not on FUSE, nor
// where the system cannot tell.
bool Carried(const DirectoryLock& d) {
    const Host::Fuse fuse =
        d.Fd >= 0 ? Detail::FuseOfDevice(d.LockDirFd, d.LockDev) : Host::FuseOf(d.LockDirFd);
    return fuse == Host::Fuse::No;
}

bool ProcessExists(long pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// What this machine tells, and this process's own line, learnt once for each
// process: a child of a fork is a holder of its own.
struct Self {
    bool Known = false;
    Detail::Liveness Here;
    Holder Line;
};

Self& Myself() {
    static Self self;
    return self;
}

const Self& Me() {
    Self& self = Myself();
    if (!self.Known) {
        // Learnt again in a child, without asking every process its number each time.
        static const bool watched =
            pthread_atfork(nullptr, nullptr, [] { Myself().Known = false; }) == 0;
        const Host::OwnProcess own = Host::ThisProcess();
        self.Known = watched;
        self.Here = {ThisHost(), Host::BootIdentity(), ProcessExists, Host::ProcessStartTime};
        self.Line.Pid = own.Pid;
        self.Line.Host = self.Here.Host;
        self.Line.Boot = self.Here.Boot;
        self.Line.Start = own.Start;
    }
    return self;
}

std::string OwnLine(bool carried) {
    Holder line = Me().Line;
    line.Carried = carried;
    return Detail::HolderLine(line);
}

bool Gone(const Holder& h, bool weHoldCarried) {
    return Detail::HolderGone(h, weHoldCarried, Me().Here);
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
        // The file itself is looked up by whoever opens it, once the lock is had.
        if (Detail::ResolveFile(name, where, false) != ResultOk) continue;
        // Two names of one directory (ST_TIME.TMP and a log beside it) stat it once.
        if (std::any_of(targets.begin(), targets.end(),
                        [&](const Target& t) { return t.HostDir == where.Dir.HostPath; }))
            continue;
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

// The lock directories this process has open for its locks, so a note of a
// directory it holds is read from the very .quorvant it locked.
struct OpenLockDir {
    std::string HostDir;
    int Fd = -1;
    mode_t FileMode = 0; // of files made there, when the lock asked it
    dev_t Dev = 0;       // the device of the lock file
};
std::vector<OpenLockDir>& OpenLockDirs() {
    static std::vector<OpenLockDir> open;
    return open;
}

void NoteLockDir(const DirectoryLock& d) {
    if (d.LockDirFd >= 0)
        OpenLockDirs().push_back({d.HostDir, d.LockDirFd, static_cast<mode_t>(d.FileMode),
                                  static_cast<dev_t>(d.LockDev)});
}

// Takes out of lock the directories among targets it holds in the same way
// (shared or not), to be held on without a moment let go.
std::vector<DirectoryLock> KeepHeld(Lock& lock, bool shared, const std::vector<Target>& targets) {
    std::vector<DirectoryLock> kept;
    if (lock.Shared != shared) return kept;
    for (auto it = lock.Dirs.begin(); it != lock.Dirs.end();) {
        const bool wanted = std::any_of(targets.begin(), targets.end(), [&](const Target& t) {
            return t.Dev == it->Dev && t.Ino == it->Ino;
        });
        if (!wanted) {
            ++it;
            continue;
        }
        kept.push_back(*it);
        it = lock.Dirs.erase(it);
    }
    return kept;
}

// The kept lock of t, moved into lock; false when t was not kept.
bool TakeKept(std::vector<DirectoryLock>& kept, const Target& t, Lock& lock) {
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->Dev == t.Dev && it->Ino == t.Ino) {
            lock.Dirs.push_back(*it);
            kept.erase(it);
            return true;
        }
    return false;
}

Held* FindHeld(const Target& t) {
    for (Held& h : HeldHere())
        if (h.Dev == t.Dev && h.Ino == t.Ino) return &h;
    return nullptr;
}

// Why a directory cannot be locked, as the result tells it.
struct Refusal {
    LockProblem Problem = LockProblem::None;
    HeldDamage Damage = HeldDamage::None;
    int Error = 0;
};

Refusal RefusalFor(int error) {
    switch (error) {
    case ENOTDIR:
        return {LockProblem::NotADirectory, HeldDamage::None, error};
    case EACCES:
    case EPERM:
        return {LockProblem::NotPermitted, HeldDamage::None, error};
    case EROFS:
        return {LockProblem::ReadOnly, HeldDamage::None, error};
    case ENOSPC:
    case EDQUOT:
        return {LockProblem::NoRoom, HeldDamage::None, error};
    default:
        return {LockProblem::HostFailure, HeldDamage::None, error};
    }
}

// The lock file, open for writing, made for every user of the directory when
// it is missing. mode: that of files to make beside it, the users it was made
// for the same.
int OpenLockFile(int dirFd, uint64_t& dev, mode_t& mode, Refusal& why) {
    constexpr int Flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    // There already as a rule: then neither its mode nor the umask is needed.
    int fd = openat(dirFd, LockName, Flags);
    int error = errno;
    if (fd < 0 && error == ENOENT) {
        const mode_t mask = umask(0);
        fd = openat(dirFd, LockName, Flags | O_CREAT, Detail::LockFileMode(dirFd));
        error = errno;
        umask(mask);
    }
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        dev = st.st_dev;
        mode = 0600 | (st.st_mode & 0066);
        return fd;
    }
    if (fd >= 0) close(fd);
    // A link (ELOOP), a directory (EISDIR), a socket (ENXIO) or a FIFO opened.
    if (fd >= 0 || error == ELOOP || error == EISDIR || error == ENXIO)
        why = {LockProblem::LockNotAFile, HeldDamage::None, error};
    else
        why = RefusalFor(error);
    return -1;
}

bool SetLock(int fd, short type) {
    return Host::SetRecordLock(fd, type);
}

enum class Try : uint8_t { Got, Busy, Refused };

// A held file that names nobody, as first seen. Where fcntl locks are kept to
// one client (FUSE), it may be another client's held file caught while it is
// written in place, so it is taken for no holder's only once it has stood as
// it is for SettledDamageMs.
struct DamageWatch {
    bool Watching = false;
    struct stat Seen = {};
    Clock::time_point Since;
};
constexpr int SettledDamageMs = 1000;

bool Settled(int dirFd, DamageWatch& watch) {
    struct stat st;
    if (fstatat(dirFd, HeldName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        watch.Watching = false;
        return false;
    }
    const struct stat& was = watch.Seen;
    const timespec now = Host::ModifiedTime(st), then = Host::ModifiedTime(was);
    const bool same = watch.Watching && st.st_dev == was.st_dev && st.st_ino == was.st_ino &&
                      st.st_size == was.st_size && now.tv_sec == then.tv_sec &&
                      now.tv_nsec == then.tv_nsec;
    if (!same) {
        watch = {true, st, Clock::now()};
        return false;
    }
    return Clock::now() - watch.Since >= std::chrono::milliseconds(SettledDamageMs);
}

// Removes a held file that names nobody, whatever it is; false when it stays.
bool RemoveHeld(int dirFd, const SmallFile& held, Refusal& why) {
    if (unlinkat(dirFd, HeldName, held.Directory ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT)
        return true;
    why = errno == EACCES || errno == EPERM || errno == EROFS
              ? RefusalFor(errno)
              : Refusal{LockProblem::HeldDamaged, held.Damage, errno};
    return false;
}

// Makes .quorvant/held name this process, unless it names a live holder; one
// that names nobody is no holder, as the fcntl lock this process has proves
// (where it shows every holder; elsewhere once it has settled). seen: the held
// file found, when it is Busy for it.
Try TakeHeldFile(int dirFd, bool carried, mode_t mode, Holder& holder, SmallFile& seen,
                 DamageWatch& watch, Refusal& why) {
    const std::string line = OwnLine(carried);
    bool tookOver = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int linkError = Detail::LinkNewFileAt(dirFd, HeldName, line, false, mode);
        if (linkError == 0)
            return !tookOver || ReadLockDirFile(dirFd, HeldName).Bytes == line ? Try::Got
                                                                               : Try::Busy;
        // Opened, not looked up: a shared folder's cached view may still show
        // a held file that is gone, or not yet one that is there.
        const SmallFile present = ReadLockDirFile(dirFd, HeldName);
        if (!present.Present) {
            if (linkError == ENOSPC || linkError == EDQUOT) {
                why = RefusalFor(linkError);
                return Try::Refused;
            }
            // No held file, or a file system without hard links: made in place.
            const int ex =
                openat(dirFd, HeldName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (ex >= 0) {
                fchmod(ex, mode);
                const bool ok =
                    write(ex, line.data(), line.size()) == static_cast<ssize_t>(line.size());
                close(ex);
                if (ok) return Try::Got;
                unlinkat(dirFd, HeldName, 0);
                why = RefusalFor(ENOSPC);
                return Try::Refused;
            }
            // sshfs tells a name that is taken on the server as EPERM.
            if (errno == EEXIST || errno == EPERM) continue;
            why = RefusalFor(errno);
            return Try::Refused;
        }
        SmallFile named = present;
        if (named.Damage == HeldDamage::None) {
            holder = ParseHolder(present.Bytes);
            if (!holder.Parsed) named.Damage = HeldDamage::Garbled;
        }
        if (named.Damage != HeldDamage::None) {
            if (!carried && !Settled(dirFd, watch)) {
                seen = named;
                return Try::Busy;
            }
            if (!RemoveHeld(dirFd, named, why)) return Try::Refused;
            tookOver = true;
            continue;
        }
        if (!Gone(holder, carried)) return Try::Busy;
        // Taken over: of two programs on different clients that judged it at
        // once, the one whose held file is not there when it looks again gives way.
        if (ReadLockDirFile(dirFd, HeldName).Bytes != present.Bytes) continue;
        unlinkat(dirFd, HeldName, 0);
        tookOver = true;
    }
    return Try::Busy;
}

void Release(DirectoryLock& d) {
    std::erase_if(OpenLockDirs(), [&](const OpenLockDir& open) { return open.Fd == d.LockDirFd; });
    if (d.Holds) unlinkat(d.LockDirFd, HeldName, 0);
    if (d.Fd >= 0) close(d.Fd);
    if (d.LockDirFd >= 0) close(d.LockDirFd);
    d.Holds = false;
    d.Fd = -1;
    d.LockDirFd = -1;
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

LockWaitHook& Hook() {
    static LockWaitHook hook = nullptr;
    return hook;
}

// One wait for locks, however many tries and directories it takes.
struct Wait {
    Clock::time_point Start = Clock::now();
    Clock::time_point Deadline;
    int Step = 1;
    std::mt19937 Random;
    bool Seeded = false; // at the first pause: most locks are had at once
    bool Over = false;
    explicit Wait(int ms) : Deadline(Start + std::chrono::milliseconds(std::max(ms, 0))) {}
};

// Pauses before the next try; false once the wait is over, its time run out
// or ended by the hook. Leaves errno as it was.
bool WaitMore(Wait& w) {
    const int error = errno;
    if (!w.Over && Clock::now() < w.Deadline) {
        if (!w.Seeded) w.Random.seed(static_cast<unsigned>(getpid()));
        w.Seeded = true;
        std::uniform_int_distribution<int> jitter(0, 999);
        std::this_thread::sleep_for(std::chrono::microseconds(w.Step * 1000 + jitter(w.Random)));
        w.Step = std::min(w.Step * 2, 16);
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - w.Start);
        if (Hook() && !Hook()(static_cast<int>(waited.count()))) w.Over = true;
    } else {
        w.Over = true;
    }
    errno = error;
    return !w.Over;
}

// The directory's part of the lock, without waiting. Busy tells what the held
// file was seen to say, Refused why the lock cannot be had.
Try TryDirectory(const Target& t, DirectoryLock& d, Holder& holder, SmallFile& seen,
                 DamageWatch& watch, Refusal& why) {
    d.LockDirFd = Detail::OpenLockDirectory(t.HostDir, true);
    if (d.LockDirFd < 0) {
        why = RefusalFor(errno);
        return Try::Refused;
    }
    mode_t mode = 0600;
    d.Fd = OpenLockFile(d.LockDirFd, d.LockDev, mode, why);
    if (d.Fd < 0) return Try::Refused;
    if (!SetLock(d.Fd, F_WRLCK)) {
        const int error = errno;
        if (error != EAGAIN && error != EACCES) {
            why = RefusalFor(error);
            return Try::Refused;
        }
        seen = ReadLockDirFile(d.LockDirFd, HeldName);
        holder = ParseHolder(seen.Bytes);
        if (seen.Present && seen.Damage == HeldDamage::None && !holder.Parsed)
            seen.Damage = HeldDamage::Garbled;
        return Try::Busy;
    }
    d.FileMode = mode;
    const Try held = TakeHeldFile(d.LockDirFd, Carried(d), d.FileMode, holder, seen, watch, why);
    d.Holds = held == Try::Got;
    return held;
}

// The lock file for a reader, who only reads it: -1 when there is none to lock
// by. Not asked whether it is a regular file: where it is none, every writer
// refuses to work, so a read lock of it keeps out all there are.
int OpenReadersLock(int dirFd) {
    return openat(dirFd, LockName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
}

// Waits while the held file names a live writer: on a shared folder, a writer
// on another client shows only by it. locked: this reader has its fcntl lock.
void WaitOutHeldFile(const DirectoryLock& d, bool locked, Wait& wait) {
    for (;;) {
        const SmallFile held = ReadLockDirFile(d.LockDirFd, HeldName);
        if (!held.Present) break;
        const bool carried = Carried(d);
        const Holder holder = ParseHolder(held.Bytes);
        // One that names nobody is no holder where fcntl locks show them
        // all; elsewhere it may be one being written.
        const bool damaged = held.Damage != HeldDamage::None || !holder.Parsed;
        if ((damaged ? carried : Gone(holder, carried && locked)) || !WaitMore(wait)) break;
    }
}

} // namespace

LockClock::time_point WaitEnd(int ms) {
    return LockClock::now() + std::chrono::milliseconds(ms);
}

int MsLeft(LockClock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - LockClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void SetLockWaitHook(LockWaitHook hook) {
    Hook() = hook;
}

Lock::~Lock() {
    Unlock(*this);
}

void Unlock(Lock& lock) {
    Forget(lock);
}

LockResult LockForWriting(Lock& lock, std::initializer_list<std::string_view> names, int waitMs) {
    const std::vector<Target> targets = Targets(names);
    // Held since before: nothing another writer can have done there, nothing written again.
    std::vector<DirectoryLock> kept = KeepHeld(lock, false, targets);
    std::vector<std::pair<dev_t, ino_t>> heldBefore;
    for (const DirectoryLock& d : kept) heldBefore.emplace_back(d.Dev, d.Ino);
    Unlock(lock);
    lock.Shared = false;
    Wait wait(waitMs);
    DamageWatch watch;
    LockResult result;
    for (;;) {
        Holder holder;
        SmallFile seen;
        Refusal why;
        const Target* stopped = nullptr;
        Try outcome = Try::Got;
        for (const Target& t : targets) {
            if (TakeKept(kept, t, lock)) continue;
            DirectoryLock d{t.HostDir, t.Dev, t.Ino};
            d.Counted = true;
            if (Held* h = FindHeld(t)) {
                ++h->Count;
                lock.Dirs.push_back(std::move(d));
                continue;
            }
            outcome = TryDirectory(t, d, holder, seen, watch, why);
            if (outcome != Try::Got) {
                Release(d);
                stopped = &t;
                break;
            }
            HeldHere().push_back({t.Dev, t.Ino, 1});
            NoteLockDir(d);
            Detail::Locked(t.HostDir);
            lock.Dirs.push_back(std::move(d));
        }
        if (!stopped) {
            result.Outcome = LockOutcome::Held;
            result.HeldThrough = !heldBefore.empty();
            for (size_t i = 0; i < targets.size(); ++i) {
                if (std::find(heldBefore.begin(), heldBefore.end(),
                              std::make_pair(targets[i].Dev, targets[i].Ino)) != heldBefore.end())
                    continue; // finished when it was first taken
                int lockDirFd = -1;
                for (const DirectoryLock& d : lock.Dirs)
                    if (d.HostDir == targets[i].HostDir) lockDirFd = d.LockDirFd;
                // Opened by this lock and never listed: one listing tells whether
                // a stopped writer left anything there.
                if (lockDirFd >= 0 && !Detail::LeftBehind(lockDirFd)) continue;
                const uint8_t code = Detail::FinishChanges(targets[i].HostDir, lockDirFd);
                if (code == ResultOk) {
                    if (lockDirFd >= 0) Detail::RemoveLeftAside(lockDirFd);
                    continue;
                }
                Unlock(lock);
                result.Outcome = LockOutcome::Unfinished;
                result.Failure = code;
                result.Directory = targets[i].DosDir;
                break;
            }
            return result;
        }
        // All or none: a program holding one directory never waits for the next.
        for (const DirectoryLock& d : kept) lock.Dirs.push_back(d);
        kept.clear();
        heldBefore.clear();
        Unlock(lock);
        result.Directory = stopped->DosDir;
        result.HostDir = stopped->HostDir;
        if (outcome == Try::Busy && WaitMore(wait)) continue;
        // Held by a program the held file does not name: named by what is wrong with it.
        if (outcome == Try::Busy && seen.Damage != HeldDamage::None)
            why = {LockProblem::HeldDamaged, seen.Damage, 0};
        if (why.Problem != LockProblem::None) {
            result.Outcome = LockOutcome::Unlockable;
            result.Problem = why.Problem;
            result.Damage = why.Damage;
            result.Error = why.Error;
            return result;
        }
        result.Outcome = LockOutcome::Busy;
        if (holder.Parsed) {
            result.HolderPid = holder.Pid;
            result.HolderHost = holder.Host;
        }
        return result;
    }
}

void LockForReading(Lock& lock, std::initializer_list<std::string_view> names, int waitMs) {
    const std::vector<Target> targets = Targets(names);
    // Read-locked since before: held on, so what was read there stays whole.
    std::vector<DirectoryLock> kept = KeepHeld(lock, true, targets);
    Unlock(lock);
    lock.Shared = true;
    Wait wait(waitMs);
    for (int round = 0;; ++round) {
        bool leftBehind = false;
        for (const Target& t : targets) {
            if (TakeKept(kept, t, lock)) {
                // Where fcntl locks stay with one client, a writer of another may have come since.
                const DirectoryLock& d = lock.Dirs.back();
                if (d.LockDirFd >= 0 && !Carried(d)) WaitOutHeldFile(d, false, wait);
                continue;
            }
            // Held for writing by this very program: nothing to wait for.
            if (FindHeld(t)) continue;
            // Looked up afresh from here on, once the writers it waits for are done.
            Detail::Locked(t.HostDir);
            DirectoryLock d{t.HostDir, t.Dev, t.Ino};
            d.LockDirFd = Detail::OpenLockDirectory(t.HostDir, false);
            if (d.LockDirFd < 0) continue; // no lock here to keep writers out by
            d.Fd = OpenReadersLock(d.LockDirFd);
            // The device of its folder, where this program made .quorvant.
            d.LockDev = t.Dev;
            bool locked = d.Fd >= 0 && SetLock(d.Fd, F_RDLCK);
            while (!locked && d.Fd >= 0 && (errno == EAGAIN || errno == EACCES) && WaitMore(wait))
                locked = SetLock(d.Fd, F_RDLCK);
            // One listing, once locked, tells what a stopped writer left there and
            // whether a held file is: a kernel file system's listing is its own
            // word, a shared folder's client may list from its cache.
            const Detail::LockDirListing listed = Detail::ListLockDirectory(d.LockDirFd, HeldName);
            if (round == 0 && listed.Left)
                leftBehind = true;
            else if (!listed.Listed || listed.Named || !Carried(d))
                WaitOutHeldFile(d, locked, wait);
            NoteLockDir(d);
            lock.Dirs.push_back(std::move(d));
        }
        if (!leftBehind) return;
        // Finished (and what it left removed) for the reader when no writer is
        // at work there; else that writer finishes it. The reader's own read
        // locks would keep its writer's lock out: let go first, then had again.
        Unlock(lock);
        Lock finish;
        LockForWriting(finish, names, 0);
    }
}

} // namespace DosFiles

namespace DosFiles {
namespace {

// The current directory's lock directory; Fd -1 when it cannot be had. One
// that a lock of this process holds open is used as it is: the .quorvant
// locked, not one that may have come in its place since.
struct NotesDirectory {
    int Fd = -1;
    bool Owned = false;
    explicit NotesDirectory(bool create) {
        Detail::ResolvedDir here;
        if (Detail::ResolveDirectory(".", here) != ResultOk) return;
        Fd = Detail::HeldLockDirectory(here.HostPath);
        if (Fd >= 0) return;
        Fd = Detail::OpenLockDirectory(here.HostPath, create);
        Owned = true;
    }
    ~NotesDirectory() {
        if (Owned && Fd >= 0) close(Fd);
    }
    NotesDirectory(const NotesDirectory&) = delete;
    NotesDirectory& operator=(const NotesDirectory&) = delete;
};

} // namespace

int Detail::HeldLockDirectory(const std::string& hostDir) {
    for (const OpenLockDir& open : OpenLockDirs())
        if (open.HostDir == hostDir) return open.Fd;
    return -1;
}

namespace {

template <typename Match> bool OnKernelFileSystem(Match matches) {
    for (const OpenLockDir& open : OpenLockDirs())
        if (matches(open)) return Detail::FuseOfDevice(open.Fd, open.Dev) == Host::Fuse::No;
    return false;
}

} // namespace

bool Detail::HeldOnKernelFileSystem(const std::string& hostDir) {
    return OnKernelFileSystem([&](const OpenLockDir& open) { return open.HostDir == hostDir; });
}

bool Detail::HeldOnKernelFileSystem(int lockDirFd) {
    return OnKernelFileSystem([&](const OpenLockDir& open) { return open.Fd == lockDirFd; });
}

mode_t Detail::HeldLockFileMode(int lockDirFd) {
    for (const OpenLockDir& open : OpenLockDirs())
        if (open.Fd == lockDirFd && open.FileMode != 0) return open.FileMode;
    return LockFileMode(lockDirFd);
}

void KeepNote(std::string_view name, std::string_view text) {
    const NotesDirectory dir(true);
    if (dir.Fd < 0) return;
    const std::string file(name);
    // Best effort, as promised: a note not linked is a note not there.
    unlinkat(dir.Fd, file.c_str(), 0);
    Detail::LinkNewFileAt(dir.Fd, file, text, false, Detail::LockFileMode(dir.Fd));
}

std::string ReadNote(std::string_view name) {
    const NotesDirectory dir(false);
    if (dir.Fd < 0) return "";
    const SmallFile note = ReadLockDirFile(dir.Fd, std::string(name).c_str());
    return note.Damage == HeldDamage::None ? note.Bytes : "";
}

void DropNote(std::string_view name) {
    const NotesDirectory dir(false);
    if (dir.Fd < 0) return;
    unlinkat(dir.Fd, std::string(name).c_str(), 0);
}

} // namespace DosFiles
