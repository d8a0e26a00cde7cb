// Planned changes, their record in .quorvant/changes, and carrying out a record
// left by a program that was stopped. See dos_changes.h for the promise.
//
// The order that makes it whole: (1) the record of each folder is written
// under no name, linked in as .quorvant/changes and put on disk; (2) the
// changes are made; (3) every file whose bytes changed is put on disk; (4) the
// records are removed. Stopped before (1) is done, no record and no change;
// after it, the record is there until (4), so whoever comes next makes the
// changes again, and since each change says what the file holds after it, not
// what to add, twice is the same as once. Names made, moved or removed need no
// sync of their folder: a file system keeps such changes in the order they
// were made, so one that lost them lost the record's removal after them too.
#include "platform/dos/dos_changes.h"

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"
#include "platform/host/file_creation.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace DosFiles {
namespace {

constexpr const char* RecordName = "/.quorvant/changes";
constexpr const char* RecordTitle = "QUORVANT CHANGES 1";
// A whole file kept in a record to be brought back: ST_TIME.TMP and notes are far smaller.
constexpr size_t WholeLimit = 4096;
// What a record may hold: a cut half-line or an added line is short.
constexpr size_t RecordLimit = 1 << 20;

void Plan(Changes& c, uint8_t code) {
    if (c.Failure == ResultOk) c.Failure = code;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A regular file, never through a link, its size as the file system has it now.
int OpenFile(const std::string& path, int flags, struct stat& st) {
    return Detail::OpenRegular(path, flags | O_NOFOLLOW, st);
}

int OpenFile(const std::string& path, int flags) {
    struct stat st;
    return OpenFile(path, flags, st);
}

bool ReadAll(int fd, char* into, size_t size, off_t at) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, into + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAt(int fd, std::string& out, off_t at, size_t size) {
    out.assign(size, '\0');
    return ReadAll(fd, out.data(), size, at);
}

constexpr const char* RecordFileName = "changes";
constexpr const char* SpareFileName = "replacing";

// The .quorvant of the folders a run of changes touches, each opened once,
// never through a link.
struct LockDirs {
    std::map<std::string, int> Open;
    LockDirs() = default;
    LockDirs(const LockDirs&) = delete;
    LockDirs& operator=(const LockDirs&) = delete;
    ~LockDirs() {
        for (const auto& d : Open) close(d.second);
    }
    // -1 with errno set when it cannot be had.
    int Of(const std::string& folder) {
        const auto it = Open.find(folder);
        if (it != Open.end()) return it->second;
        // The very .quorvant the writer's lock holds, not one come in its place.
        if (const int held = Detail::HeldLockDirectory(folder); held >= 0) return held;
        const int fd = Detail::OpenLockDirectory(folder, true);
        if (fd >= 0) Open[folder] = fd;
        return fd;
    }
};

// The whole of a small file; false when it is not there or is too big to keep.
bool ReadWholeAt(int dirFd, const std::string& name, std::string& text, int& error) {
    const int fd =
        openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    bool ok = Detail::FreshStat(fd, st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<size_t>(st.st_size) <= WholeLimit;
    ok = ok && ReadAt(fd, text, 0, static_cast<size_t>(st.st_size));
    close(fd);
    error = ok ? 0 : EFBIG;
    return ok;
}

// Whether a name of dirFd that a link found taken is none on the server:
// opened, not looked up, as a shared folder's client may show a name from
// its cache that another client has removed since.
bool GoneOnServer(int dirFd, const char* name) {
    const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) close(fd);
    return fd < 0 && errno == ENOENT;
}

// A small file of the folder itself (its last name never followed).
bool ReadWhole(const std::string& path, std::string& text, int& error) {
    return ReadWholeAt(AT_FDCWD, path, text, error);
}

// An existing regular file of a name, resolved and open for writing, opened
// once a plan; null with the code planned.
const PlannedFile* OpenPlanned(Changes& c, std::string_view name, std::string& dir) {
    if (c.Failure != ResultOk) return nullptr;
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(name, where, false)) return Plan(c, code), nullptr;
    const std::string named = Detail::JoinHost(where.Dir.HostPath, where.Dos);
    dir = where.Dir.HostPath;
    for (const PlannedFile& f : c.Open)
        if (f.Named == named) return &f;
    // Opened as OpenByDosName opens it, so the lookup after it costs nothing.
    struct stat st;
    uint8_t code = ResultOk;
    const int fd = Detail::OpenByDosName(name, O_RDWR | O_NOFOLLOW, st, code);
    if (fd < 0) return Plan(c, code), nullptr;
    if ((st.st_mode & 0222) == 0) {
        close(fd);
        return Plan(c, ResultAccessDenied), nullptr;
    }
    if (Detail::ResolveFile(name, where) != ResultOk || !where.Found) {
        close(fd);
        return Plan(c, ResultBadName), nullptr;
    }
    // Another name of a file open already: the one descriptor writes for both.
    for (const PlannedFile& f : c.Open)
        if (f.Path == where.HostPath) {
            close(fd);
            return &f;
        }
    c.Open.push_back({where.HostPath, fd, static_cast<int64_t>(st.st_size), named});
    return &c.Open.back();
}

void AddPut(Changes& c, const PlannedFile& f, const std::string& dir, off_t at,
            std::string_view bytes, bool ends) {
    PlannedChange p;
    p.What = PlannedChange::Kind::Put;
    p.Path = f.Path;
    p.Dir = dir;
    p.At = at;
    p.Ends = ends;
    p.Bytes = std::string(bytes);
    const off_t size = static_cast<off_t>(f.Size);
    const off_t oldEnd = ends ? size : std::min<off_t>(size, at + bytes.size());
    if (oldEnd > at && !ReadAt(f.Fd, p.Old, at, static_cast<size_t>(oldEnd - at)))
        return Plan(c, ResultReadFault);
    p.Reversible = p.Old.size() <= RecordLimit / 4;
    c.Steps.push_back(std::move(p));
}

// ---- The record ---------------------------------------------------------------

std::string Hex(std::string_view bytes) {
    if (bytes.empty()) return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool Unhex(std::string_view text, std::string& out) {
    out.clear();
    if (text == "-") return true;
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char ch = text[k];
            const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                          : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                                   : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        out += static_cast<char>(v);
    }
    return true;
}

// A path as the record of dir keeps it: from dir, so a folder copied or
// moved with its record is finished where it is now.
std::string Kept(const std::string& dir, const std::string& path) {
    return path.substr(dir.size() + 1);
}

// Only what lies in its own folder is recorded there; a rename to another
// folder is made on its own, before the rest.
bool Recordable(const PlannedChange& s) {
    return s.What != PlannedChange::Kind::Rename || ParentOf(s.To) == s.Dir;
}

// The path a record found in dir means: a name of dir or of its .quorvant,
// never anything outside; empty for any other.
std::string Meant(const std::string& dir, const std::string& kept) {
    const std::string_view name =
        kept.compare(0, 10, ".quorvant/") == 0 ? std::string_view(kept).substr(10) : kept;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
        return "";
    return dir + "/" + kept;
}

std::string RecordOf(const std::string& dir, std::vector<const PlannedChange*> steps) {
    std::string text = std::string(RecordTitle) + "\n";
    std::vector<PlannedChange> kept;
    kept.reserve(steps.size());
    for (const PlannedChange*& s : steps) {
        kept.push_back(*s);
        kept.back().Path = Kept(dir, s->Path);
        if (!s->To.empty()) kept.back().To = Kept(dir, s->To);
        s = &kept.back();
    }
    for (const PlannedChange* s : steps) {
        switch (s->What) {
        case PlannedChange::Kind::Put:
            text += "P " + std::to_string(s->At) + " " + (s->Ends ? "1 " : "0 ") + Hex(s->Path) +
                    " " + Hex(s->Bytes) + " " + Hex(s->Old) + "\n";
            break;
        case PlannedChange::Kind::Whole:
            text += std::string("W ") + (s->Present ? "1" : "0") + (s->WasPresent ? "1" : "0") +
                    (s->Reversible ? "1" : "0") + (s->Hint ? "1 " : "0 ") + Hex(s->Path) + " " +
                    Hex(s->Bytes) + " " + Hex(s->Old) + "\n";
            break;
        case PlannedChange::Kind::Rename:
            text += "R " + Hex(s->Path) + " " + Hex(s->To) + "\n";
            break;
        }
    }
    return text + "E " + std::to_string(steps.size()) + "\n";
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// False for anything but a whole record as RecordOf writes it.
bool ParseRecord(const std::string& dir, std::string_view text, std::vector<PlannedChange>& steps) {
    steps.clear();
    size_t at = 0;
    bool titled = false;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return false;
        const std::vector<std::string_view> w = Words(text.substr(at, end - at));
        at = end + 1;
        if (!titled) {
            if (text.substr(0, end) != RecordTitle) return false;
            titled = true;
            continue;
        }
        if (w.empty()) return false;
        PlannedChange s;
        if (w[0] == "E" && w.size() == 2)
            return at == text.size() && w[1] == std::to_string(steps.size());
        if (w[0] == "P" && w.size() == 6) {
            s.What = PlannedChange::Kind::Put;
            s.At = std::atoll(std::string(w[1]).c_str());
            s.Ends = w[2] == "1";
            if (!Unhex(w[3], s.Path) || !Unhex(w[4], s.Bytes) || !Unhex(w[5], s.Old)) return false;
        } else if (w[0] == "W" && w.size() == 5 && w[1].size() == 4) {
            s.What = PlannedChange::Kind::Whole;
            s.Present = w[1][0] == '1';
            s.WasPresent = w[1][1] == '1';
            s.Reversible = w[1][2] == '1';
            s.Hint = w[1][3] == '1';
            if (!Unhex(w[2], s.Path) || !Unhex(w[3], s.Bytes) || !Unhex(w[4], s.Old)) return false;
        } else if (w[0] == "R" && w.size() == 3) {
            s.What = PlannedChange::Kind::Rename;
            if (!Unhex(w[1], s.Path) || !Unhex(w[2], s.To)) return false;
        } else {
            return false;
        }
        s.Path = Meant(dir, s.Path);
        if (s.What == PlannedChange::Kind::Rename) s.To = Meant(dir, s.To);
        if (s.Path.empty() || (s.What == PlannedChange::Kind::Rename && s.To.empty())) return false;
        s.Dir = dir;
        steps.push_back(std::move(s));
    }
    return false;
}

// ---- Making a change, and undoing it ----------------------------------------------

// What a run of changes has to put on disk at its end, before its record
// goes: the files whose bytes changed. A name made, moved or removed needs no
// sync of its directory: the file systems keep such changes in the order they
// were made, so one that lost them lost the record's removal after them too,
// and the record makes them again.
struct ToSync {
    std::map<std::string, int> Files; // open for writing
    LockDirs Locks;
    ~ToSync() {
        for (const auto& f : Files) close(f.second);
    }
    int Open(const std::string& path) {
        const auto it = Files.find(path);
        if (it != Files.end()) return it->second;
        const int fd = OpenFile(path, O_WRONLY);
        if (fd >= 0) Files[path] = fd;
        return fd;
    }
    // 0, or the errno of a file that could not be put on disk.
    int Sync() {
        int error = 0;
        for (const auto& f : Files)
            if (fsync(f.second) != 0 && errno != EINVAL && errno != EROFS && error == 0)
                error = errno;
        return error;
    }
};

// Where the system renames by a link and an unlink, a stop between the two
// leaves both names on the one file: made again, the old name goes.
int RenameNoReplace(const std::string& from, const std::string& to) {
    const int error = Host::RenameNoReplace(from.c_str(), to.c_str(), false);
    struct stat a, b;
    if (error == EEXIST && lstat(from.c_str(), &a) == 0 && lstat(to.c_str(), &b) == 0 &&
        S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return unlink(from.c_str()) == 0 ? 0 : errno;
    return error;
}

// Sets a small file to hold text, or removes it; 0 or errno. A file of the
// folder is named by its path, one of .quorvant from that directory.
int SetWhole(const PlannedChange& s, bool present, std::string_view text, bool neverOver,
             ToSync& sync) {
    const std::string parent = ParentOf(s.Path);
    const bool inLockDir = parent == s.Dir + "/.quorvant";
    const int dir = inLockDir ? sync.Locks.Of(s.Dir) : AT_FDCWD;
    if (dir == -1) return errno;
    const std::string name = inLockDir ? s.Path.substr(parent.size() + 1) : s.Path;
    if (!present) {
        // Without a flag unlinkat never removes a directory: looked at only when it fails.
        if (unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT) return 0;
        const int error = errno;
        struct stat st;
        if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            return EISDIR;
        return error;
    }
    std::string now;
    int error = 0;
    if (ReadWholeAt(dir, name, now, error) && now == text) return 0;
    const int lockDir = sync.Locks.Of(s.Dir);
    if (lockDir < 0) return errno;
    const mode_t mode = inLockDir ? Detail::HeldLockFileMode(lockDir) : Detail::UsableMode();
    if (error == ENOENT) {
        error = inLockDir ? Detail::LinkNewFileAt(lockDir, name, text, !s.Hint, mode)
                          : Detail::LinkNewFile(parent, s.Path, text, true);
        if (error != EEXIST) return error;
        if (ReadWholeAt(dir, name, now, error) && now == text) return 0;
    }
    if (neverOver) return EEXIST;
    // Made under a name of its own in the lock directory (a fixed one may be a
    // name a shared folder's client still shows from its cache), then put in
    // place in one rename, which replaces a link itself, never what it points to.
    return Detail::RenameNewFileAt(lockDir, dir, name.c_str(), text, mode);
}

// Puts bytes at the change's place, the file then ending after them when the change ends it.
int PutAt(const PlannedChange& s, std::string_view bytes, ToSync& sync) {
    const int fd = sync.Open(s.Path);
    if (fd < 0) return errno;
    if (!Detail::WriteAllAt(fd, bytes, s.At)) return errno;
    if (s.Ends && ftruncate(fd, s.At + static_cast<off_t>(bytes.size())) != 0) return errno;
    return 0;
}

// Makes one change; 0 or errno. Again makes a change that may have been made before.
int Make(const PlannedChange& s, bool again, ToSync& sync) {
    switch (s.What) {
    case PlannedChange::Kind::Put:
        return PutAt(s, s.Bytes, sync);
    case PlannedChange::Kind::Whole:
        return SetWhole(s, s.Present, s.Bytes, !s.WasPresent && !again && !s.Hint, sync);
    case PlannedChange::Kind::Rename: {
        const int error = RenameNoReplace(s.Path, s.To);
        struct stat st;
        // Made before: the old name is gone and the new one is there.
        if (again && error == ENOENT && lstat(s.To.c_str(), &st) == 0) return 0;
        return error;
    }
    }
    return EINVAL;
}

int Undo(const PlannedChange& s, ToSync& sync) {
    switch (s.What) {
    case PlannedChange::Kind::Put:
        return PutAt(s, s.Old, sync);
    case PlannedChange::Kind::Whole:
        // A hint undone is a hint gone: its absence misleads nobody.
        if (s.Hint) return SetWhole(s, false, {}, false, sync), 0;
        if (!s.Reversible) return EPERM;
        return SetWhole(s, s.WasPresent, s.Old, false, sync);
    case PlannedChange::Kind::Rename: {
        const int error = RenameNoReplace(s.To, s.Path);
        return error == ENOENT ? 0 : error;
    }
    }
    return EINVAL;
}

bool CanUndo(const PlannedChange& s) {
    return s.Reversible || s.Hint;
}

// Makes the steps; on a failure undoes those made, when it can. 0 or errno.
int Run(const std::vector<const PlannedChange*>& steps, bool again, ToSync& sync) {
    size_t made = 0;
    int error = 0;
    for (; made < steps.size(); ++made)
        if ((error = Make(*steps[made], again, sync)) != 0) break;
    if (error == 0) return sync.Sync();
    // Undone in reverse; a failed put too, as a short write may have left part of it.
    const bool partly = made < steps.size() && steps[made]->What == PlannedChange::Kind::Put;
    bool undone = true;
    for (size_t i = made + (partly ? 1 : 0); i-- > 0;)
        undone = (CanUndo(*steps[i]) && Undo(*steps[i], sync) == 0) && undone;
    sync.Sync();
    return undone ? error : -error;
}

uint8_t CodeFor(int error) {
    if (error < 0) error = -error;
    if (error == ENOSPC || error == EDQUOT) return ResultDiskFull;
    if (error == EEXIST) return ResultBadName;
    return Detail::CodeForOpenError(error);
}

void RemoveRecord(const std::string& hostDir, LockDirs& locks) {
    const int lockDir = locks.Of(hostDir);
    if (lockDir >= 0) unlinkat(lockDir, RecordFileName, 0);
}

// The record linked in as .quorvant/changes, made whole and put on disk first;
// 0 or errno.
int LinkRecord(int lockDir, std::string_view text, mode_t mode) {
    int fd = Host::OpenUnnamedFile(lockDir);
    if (fd >= 0) {
        fchmod(fd, mode);
        const int error = Detail::WriteAllAt(fd, text, 0) ? 0 : errno;
        const int linkError = error == 0 ? Host::LinkUnnamedFile(fd, lockDir, RecordFileName) : 0;
        const int syncError =
            error == 0 && linkError == 0 && fsync(fd) != 0 && errno != EINVAL ? errno : 0;
        close(fd);
        if (error != 0 || syncError != 0) return error != 0 ? error : syncError;
        if (linkError == 0 || linkError == EEXIST) return linkError;
    }
    // No unnamed files here, or no way to name one (no /proc): made under the
    // spare name, which only the lock's holder uses.
    unlinkat(lockDir, SpareFileName, 0);
    fd = openat(lockDir, SpareFileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    fchmod(fd, mode);
    int error = Detail::WriteAllAt(fd, text, 0) ? (fsync(fd) == 0 ? 0 : errno) : errno;
    close(fd);
    if (error == 0 && linkat(lockDir, SpareFileName, lockDir, RecordFileName, 0) != 0)
        error = errno;
    unlinkat(lockDir, SpareFileName, 0);
    if (error == 0) fsync(lockDir);
    return error;
}

// Links the record in whole, then puts it on disk: one sync covers its bytes
// and, on the journalling file systems, its name too. 0 or errno.
int PutRecord(const std::string& dir, std::string_view text, LockDirs& locks) {
    const int lockDir = locks.Of(dir);
    if (lockDir < 0) return errno;
    const mode_t mode = Detail::HeldLockFileMode(lockDir);
    int error = LinkRecord(lockDir, text, mode);
    // A record a shared folder's client still shows from its cache, that a
    // writer of another client removed: a link fails on the client alone, a
    // rename is the server's to judge. The lock keeps every other writer out.
    if (error == EEXIST && GoneOnServer(lockDir, RecordFileName)) {
        error = Detail::RenameNewFileAt(lockDir, lockDir, RecordFileName, text, mode);
        if (error == 0) fsync(lockDir);
    }
    return error;
}

// A single change that is whole by itself needs no record.
bool WholeByItself(const std::vector<const PlannedChange*>& steps) {
    if (steps.size() != 1) return false;
    const PlannedChange& s = *steps.front();
    return s.What != PlannedChange::Kind::Put || (!s.Ends && s.Bytes.size() <= 512);
}

} // namespace

const PlannedFile* PlanFile(Changes& c, std::string_view name) {
    std::string dir;
    return OpenPlanned(c, name, dir);
}

bool ReadPlanned(const PlannedFile& file, long long at, char* into, size_t count) {
    return ReadAll(file.Fd, into, count, static_cast<off_t>(at));
}

void PlanAppend(Changes& c, std::string_view name, std::string_view text) {
    std::string dir;
    const PlannedFile* f = OpenPlanned(c, name, dir);
    if (f == nullptr) return;
    const off_t end = Detail::AppendPoint(f->Fd, static_cast<off_t>(f->Size));
    if (end < 0) return Plan(c, ResultReadFault);
    AddPut(c, *f, dir, end, text, true);
}

void PlanOverwrite(Changes& c, std::string_view name, long long at, std::string_view bytes) {
    std::string dir;
    if (const PlannedFile* f = OpenPlanned(c, name, dir)) AddPut(c, *f, dir, at, bytes, false);
}

void PlanReplaceFrom(Changes& c, std::string_view name, long long at, std::string_view bytes) {
    std::string dir;
    const PlannedFile* f = OpenPlanned(c, name, dir);
    if (f == nullptr) return;
    if (at > f->Size) return Plan(c, ResultReadFault);
    AddPut(c, *f, dir, at, bytes, true);
}

void PlanCut(Changes& c, std::string_view name, long long size) {
    std::string dir;
    if (const PlannedFile* f = OpenPlanned(c, name, dir)) AddPut(c, *f, dir, size, {}, true);
}

void PlanWhole(Changes& c, std::string_view name, bool present, std::string_view bytes,
               const std::string* old) {
    if (c.Failure != ResultOk) return;
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(name, where)) return Plan(c, code);
    PlannedChange s;
    s.What = PlannedChange::Kind::Whole;
    s.Path = where.HostPath;
    s.Dir = where.Dir.HostPath;
    s.Present = present;
    s.Bytes = std::string(bytes);
    int error = 0;
    s.WasPresent = where.Found;
    if (where.Found && old != nullptr && old->size() <= WholeLimit) {
        s.Old = *old;
    } else if (where.Found && !ReadWhole(s.Path, s.Old, error)) {
        // Not a small regular file: it may be removed (a link as the link), never brought back.
        s.Reversible = false;
        s.Old.clear();
    }
    if (!present && !where.Found) return;
    c.Steps.push_back(std::move(s));
}

void PlanErase(Changes& c, std::string_view name) {
    if (c.Failure != ResultOk) return;
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(name, where)) return Plan(c, code);
    if (!where.Found) return Plan(c, ResultBadName);
    PlannedChange s;
    s.What = PlannedChange::Kind::Whole;
    s.Path = where.HostPath;
    s.Dir = where.Dir.HostPath;
    s.WasPresent = true;
    s.Reversible = false;
    c.Steps.push_back(std::move(s));
}

void PlanRename(Changes& c, std::string_view from, std::string_view to) {
    if (c.Failure != ResultOk) return;
    Detail::ResolvedFile a, b;
    if (const uint8_t code = Detail::ResolveFile(from, a)) return Plan(c, code);
    if (!a.Found) return Plan(c, ResultBadName);
    // A new name whose directory is missing is not a name that is taken.
    if (const uint8_t code = Detail::ResolveFile(to, b))
        return Plan(c, code == ResultBadName ? ResultPathNotFound : code);
    if (b.Dir.Drive != a.Dir.Drive) return Plan(c, ResultNotSameDevice);
    if (b.Found) return Plan(c, ResultBadName);
    PlannedChange s;
    s.What = PlannedChange::Kind::Rename;
    s.Path = a.HostPath;
    s.To = b.HostPath;
    s.Dir = a.Dir.HostPath;
    c.Steps.push_back(std::move(s));
}

void PlanNote(Changes& c, std::string_view name, bool keep, std::string_view text) {
    if (c.Failure != ResultOk) return;
    Detail::ResolvedDir here;
    if (Detail::ResolveDirectory(".", here) != ResultOk) return; // no note is kept there
    PlannedChange s;
    s.What = PlannedChange::Kind::Whole;
    s.Path = here.HostPath + "/.quorvant/" + std::string(name);
    s.Dir = here.HostPath;
    s.Present = keep;
    s.Bytes = std::string(text);
    // A hint: made over whatever stands there, and undone by its removal.
    s.Hint = true;
    c.Steps.push_back(std::move(s));
}

Changes::~Changes() {
    for (const PlannedFile& f : Open)
        if (f.Fd >= 0) close(f.Fd);
}

Changes& Changes::operator=(Changes&& other) noexcept {
    if (this == &other) return *this;
    for (const PlannedFile& f : Open)
        if (f.Fd >= 0) close(f.Fd);
    Steps = std::move(other.Steps);
    Failure = other.Failure;
    Open = std::move(other.Open);
    other.Open.clear();
    return *this;
}

uint8_t Commit(Changes& c) {
    if (c.Failure != ResultOk) return c.Failure;
    if (c.Steps.empty()) return ResultOk;
    std::vector<const PlannedChange*> all;
    for (const PlannedChange& s : c.Steps) all.push_back(&s);
    // What cannot be brought back goes last, so a failure before it can be undone.
    std::stable_partition(all.begin(), all.end(),
                          [](const PlannedChange* s) { return s->Reversible; });
    std::vector<std::string> dirs;
    for (const PlannedChange* s : all)
        if (std::find(dirs.begin(), dirs.end(), s->Dir) == dirs.end()) dirs.push_back(s->Dir);

    std::vector<std::string> recorded;
    uint8_t code = ResultOk;
    ToSync sync;
    // Written through as the plan opened them: each a file a put goes to.
    for (PlannedFile& f : c.Open) sync.Files.emplace(f.Path, f.Fd);
    c.Open.clear();
    for (auto it = all.begin(); it != all.end();) {
        if (Recordable(**it)) {
            ++it;
            continue;
        }
        ToSync alone;
        if (const int error = Run({*it}, false, alone)) return CodeFor(error);
        Detail::Touched(ParentOf((*it)->Path));
        Detail::Touched(ParentOf((*it)->To));
        Detail::SyncDirectory(ParentOf((*it)->Path));
        Detail::SyncDirectory(ParentOf((*it)->To));
        it = all.erase(it);
    }
    if (all.empty()) return ResultOk;
    if (!WholeByItself(all)) {
        for (const std::string& dir : dirs) {
            std::vector<const PlannedChange*> mine;
            for (const PlannedChange* s : all)
                if (s->Dir == dir) mine.push_back(s);
            const std::string record = RecordOf(dir, mine);
            // One too large would be taken for a damaged one: nothing is begun.
            if (record.size() > RecordLimit) {
                code = ResultWriteFault;
                break;
            }
            if (const int error = PutRecord(dir, record, sync.Locks)) {
                code = CodeFor(error);
                break;
            }
            recorded.push_back(dir);
        }
    }
    int error = 0;
    if (code == ResultOk) {
        error = Run(all, false, sync);
        code = error == 0 ? ResultOk : CodeFor(error);
    }
    // A change stopped half made and not undone stays recorded, for the next program to finish.
    if (error >= 0)
        for (const std::string& dir : recorded) RemoveRecord(dir, sync.Locks);
    for (const PlannedChange* s : all) {
        if (s->What == PlannedChange::Kind::Put) continue;
        Detail::Touched(ParentOf(s->Path));
        if (!s->To.empty()) Detail::Touched(ParentOf(s->To));
        // With no record to make it again, the name's change is put on disk now.
        if (recorded.empty() && code == ResultOk) {
            Detail::SyncDirectory(ParentOf(s->Path));
            if (!s->To.empty() && ParentOf(s->To) != ParentOf(s->Path))
                Detail::SyncDirectory(ParentOf(s->To));
        }
    }
    return code;
}

namespace Detail {

uint8_t FinishChanges(const std::string& hostDir, int lockDirFd) {
    ToSync sync;
    // The caller's stays the caller's: one of this process's locks holds it open.
    const bool held = lockDirFd >= 0 && HeldLockDirectory(hostDir) == lockDirFd;
    const int lockDir = held             ? lockDirFd
                        : lockDirFd >= 0 ? dup(lockDirFd)
                                         : OpenLockDirectory(hostDir, false);
    if (lockDir < 0) return ResultOk; // nothing left unfinished
    if (!held) sync.Locks.Open[hostDir] = lockDir;
    // Left by a program stopped between making it and putting it in place.
    unlinkat(lockDir, SpareFileName, 0);
    const int fd =
        openat(lockDir, RecordFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ResultOk;
    struct stat st;
    std::string text;
    const bool read = FreshStat(fd, st) == 0 && S_ISREG(st.st_mode) &&
                      static_cast<size_t>(st.st_size) <= RecordLimit &&
                      ReadAt(fd, text, 0, static_cast<size_t>(st.st_size));
    close(fd);
    std::vector<PlannedChange> steps;
    if (!read || !ParseRecord(hostDir, text, steps)) {
        // Not whole: its bytes never reached the disk, and no change is made before they do.
        unlinkat(lockDir, RecordFileName, 0);
        return ResultOk;
    }
    std::vector<const PlannedChange*> all;
    for (const PlannedChange& s : steps) all.push_back(&s);
    const int error = Run(all, true, sync);
    if (error < 0) return CodeFor(error);
    unlinkat(lockDir, RecordFileName, 0);
    Touched(hostDir);
    for (const PlannedChange& s : steps)
        if (s.What != PlannedChange::Kind::Put) {
            Touched(ParentOf(s.Path));
            if (!s.To.empty()) Touched(ParentOf(s.To));
        }
    return ResultOk;
}

bool IsChangeRecordName(std::string_view name) {
    return name == RecordFileName || name == SpareFileName;
}

} // namespace Detail
} // namespace DosFiles
