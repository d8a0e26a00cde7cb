// Whole writes, syncing, and what the layer remembers about open handles.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"
#include "platform/host/directory_names.h"
#include "platform/host/file_creation.h"
#include "platform/host/file_status.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace DosFiles::Detail {
namespace {

std::unordered_set<int>& Written() {
    static std::unordered_set<int> handles;
    return handles;
}

std::unordered_map<int, std::string>& Created() {
    static std::unordered_map<int, std::string> dirs;
    return dirs;
}

} // namespace

bool WriteAllAt(int fd, std::string_view bytes, off_t at) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void NoteWritten(int handle) {
    Written().insert(handle);
}
bool TakeWritten(int handle) {
    return Written().erase(handle) > 0;
}
void NoteCreated(int handle, const std::string& hostDir) {
    Created()[handle] = hostDir;
}

std::string TakeCreated(int handle) {
    const auto it = Created().find(handle);
    if (it == Created().end()) return "";
    std::string dir = std::move(it->second);
    Created().erase(it);
    return dir;
}

void SyncDirectory(const std::string& hostDir) {
    const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd); // best effort: some file systems cannot sync a directory
    close(fd);
}

int FreshStat(int fd, struct stat& st) {
    return Host::StatAfresh(fd, st);
}

namespace {

// Opens of a file whose size the client cannot be brought to tell truly, before giving up.
constexpr int StaleOpens = 5;

// Whether a FUSE file ends at size on the server: a direct read is not cut at
// the size the client holds, so two bytes asked at the last give one. A file
// of size 0 cannot be asked (a direct read there is answered from the cache),
// nor any where direct reads cannot be had.
bool SizeHolds(int fd, off_t size) {
    if (size == 0 || !Host::SetDirectReads(fd, true)) return true;
    char two[2];
    ssize_t got;
    do got = pread(fd, two, sizeof two, size - 1);
    while (got < 0 && errno == EINTR);
    Host::SetDirectReads(fd, false);
    return got == 1;
}

} // namespace

int OpenRegular(const std::string& path, int flags, struct stat& st) {
    for (int opens = 1;; ++opens) {
        const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return -1;
        if (FreshStat(fd, st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            errno = EISDIR;
            return -1;
        }
        // sshfs learns a file's size afresh at an open, unless a write on the
        // mount crossed it; another open usually does. A file opened only to be
        // written is emptied first: its size is not asked (nor can it be read).
        const Host::Fuse kind = FuseOfDevice(fd, st.st_dev);
        const bool fuse = kind == Host::Fuse::Yes;
        // Of the flags F_SETFL changes, the open set only O_NONBLOCK, which the
        // kernel's own file systems pay no heed to for a regular file; a FUSE
        // server (or one not told apart) is handed it, and is spared it.
        if (kind != Host::Fuse::No) fcntl(fd, F_SETFL, 0);
        if ((flags & O_ACCMODE) == O_WRONLY || !fuse || SizeHolds(fd, st.st_size)) return fd;
        close(fd);
        if (opens == StaleOpens) {
            errno = ESTALE;
            return -1;
        }
        usleep(1000 * opens);
    }
}

int OpenAskingLate(const std::string& hostDir, const std::string& path, int flags,
                   struct stat& st) {
    if ((flags & O_ACCMODE) == O_RDONLY && HeldOnKernelFileSystem(hostDir)) {
        const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            st = {};
            st.st_mode = S_IFREG;
            st.st_size = -1;
            return fd;
        }
        // A link (ELOOP, EMLINK or EFTYPE on some systems) is opened as
        // OpenRegular opens one; any failure but a missing name is its to tell.
        if (errno == ENOENT || (flags & O_NOFOLLOW) != 0) return -1;
    }
    return OpenRegular(path, flags, st);
}

uint8_t NotAFileRead(int fd, bool failed) {
    struct stat st;
    if (fstat(fd, &st) != 0) return ResultReadFault;
    if (!S_ISREG(st.st_mode)) return CodeForOpenError(EISDIR);
    return failed ? ResultReadFault : ResultOk;
}

off_t AppendPoint(int fd, off_t size) {
    constexpr off_t Window = 128;
    constexpr char EndMark = 26;
    const off_t from = std::max<off_t>(0, size - Window);
    char tail[Window];
    ssize_t got;
    do got = pread(fd, tail, static_cast<size_t>(size - from), from);
    while (got < 0 && errno == EINTR);
    if (got < 0) return -1;
    // Only the run that ends the file goes: text after a byte 26 is never cut with it.
    while (got > 0 && tail[got - 1] == EndMark) --got;
    return from + got;
}

uint8_t SyncFile(int handle) {
    if (fsync(handle) == 0 || errno == EINVAL || errno == EROFS) return ResultOk;
    return CodeForWriteError(errno);
}

uint8_t WriteWhole(int handle, const char* data, size_t size) {
    struct stat st;
    const off_t start = lseek(handle, 0, SEEK_CUR);
    if (start < 0 || FreshStat(handle, st) != 0) return ResultWriteFault;
    ssize_t done;
    do done = write(handle, data, size);
    while (done < 0 && errno == EINTR);
    if (done == static_cast<ssize_t>(size)) return ResultOk;
    // A regular file takes fewer bytes than asked only when it has no room for more.
    const uint8_t code = done >= 0 ? ResultDiskFull : CodeForWriteError(errno);
    if (ftruncate(handle, st.st_size) == 0) fsync(handle);
    lseek(handle, start, SEEK_SET);
    return code;
}

namespace {

// 0, or the errno of a write or sync that did not take all the bytes.
int WriteAll(int fd, std::string_view bytes, bool sync) {
    ssize_t done;
    do done = write(fd, bytes.data(), bytes.size());
    while (done < 0 && errno == EINTR);
    if (done < 0) return errno;
    if (done != static_cast<ssize_t>(bytes.size())) return ENOSPC;
    return sync && fsync(fd) != 0 ? errno : 0;
}

// A new file of dirFd under a name no one else uses, for a file made whole before it is linked.
int OpenAside(int dirFd, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".quorvant-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        const int fd =
            openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A file holding bytes, made with mode under a name of its own in dirFd (in
// aside, empty when none was made); 0 or errno.
int MakeAside(int dirFd, std::string_view bytes, bool sync, mode_t mode, std::string& aside) {
    const int fd = OpenAside(dirFd, aside);
    if (fd < 0) {
        aside.clear();
        return errno;
    }
    fchmod(fd, mode);
    const int error = WriteAll(fd, bytes, sync);
    close(fd);
    return error;
}

// The process that made a name of OpenAside, or 0 for a name it did not make.
long AsideMaker(std::string_view name) {
    constexpr std::string_view Prefix = ".quorvant-";
    if (name.substr(0, Prefix.size()) != Prefix) return 0;
    name.remove_prefix(Prefix.size());
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
    long pid = 0;
    for (const char c : name.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 1'000'000'000) return 0;
        pid = pid * 10 + (c - '0');
    }
    for (const char c : name.substr(dash + 1))
        if (c < '0' || c > '9') return 0;
    return pid;
}

} // namespace

namespace {

// Whether a name of OpenAside's in a lock directory is its maker's, and that
// maker is gone.
bool LeftByTheGone(const char* name) {
    const long pid = AsideMaker(name);
    // A maker still alive may be making it now, on this machine or, by chance, on another.
    return pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

void RemoveLeftAside(int lockDirFd) {
    std::vector<std::string> left;
    Host::EachNameIn(lockDirFd, true, [&](const char* name) {
        if (LeftByTheGone(name)) left.emplace_back(name);
    });
    for (const std::string& name : left) unlinkat(lockDirFd, name.c_str(), 0);
}

LockDirListing ListLockDirectory(int lockDirFd, const char* watched) {
    LockDirListing listing;
    listing.Listed = Host::EachNameIn(lockDirFd, false, [&](const char* name) {
        listing.Named = listing.Named || std::strcmp(name, watched) == 0;
        listing.Left = listing.Left || IsChangeRecordName(name) || LeftByTheGone(name);
    });
    // Not listed to its end: anything may be there, and is looked for as before.
    listing.Left = listing.Left || !listing.Listed;
    return listing;
}

bool LeftBehind(int lockDirFd) {
    return ListLockDirectory(lockDirFd, "").Left;
}

mode_t UsableMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return (0666 & ~mask) | 0600;
}

void OwnerCanUse(int fd) {
    fchmod(fd, UsableMode());
}

int LinkNewFileAt(int dirFd, const std::string& name, std::string_view bytes, bool sync,
                  mode_t mode, int asideDirFd) {
    int fd = Host::OpenUnnamedFile(dirFd);
    if (fd >= 0) {
        fchmod(fd, mode);
        const int error = WriteAll(fd, bytes, sync);
        const int linkError = error == 0 ? Host::LinkUnnamedFile(fd, dirFd, name.c_str()) : 0;
        close(fd);
        // Named: done. Otherwise, but for a name taken, made again under a name of its own.
        if (error != 0) return error;
        if (linkError == 0 || linkError == EEXIST) return linkError;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    // No unnamed files here (as on sshfs), or no way to name one: a hard link
    // never replaces a name either.
    if (asideDirFd < 0) asideDirFd = dirFd;
    std::string aside;
    int error = MakeAside(asideDirFd, bytes, sync, mode, aside);
    if (error == 0 && linkat(asideDirFd, aside.c_str(), dirFd, name.c_str(), 0) != 0) error = errno;
    if (!aside.empty()) unlinkat(asideDirFd, aside.c_str(), 0);
    return error;
}

int RenameNewFileAt(int asideDirFd, int dirFd, const char* name, std::string_view bytes,
                    mode_t mode) {
    std::string aside;
    int error = MakeAside(asideDirFd, bytes, true, mode, aside);
    if (error == 0 && renameat(asideDirFd, aside.c_str(), dirFd, name) != 0) error = errno;
    if (error != 0 && !aside.empty()) unlinkat(asideDirFd, aside.c_str(), 0);
    return error;
}

int LinkNewFile(const std::string& dir, const std::string& target, std::string_view bytes,
                bool sync) {
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return errno;
    // A name of its own in the lock directory, where the next writer finds it
    // when a crash leaves it behind.
    const int lockDirFd = OpenLockDirectory(dir, false);
    const int error = LinkNewFileAt(dirFd, target.substr(target.rfind('/') + 1), bytes, sync,
                                    UsableMode(), lockDirFd);
    if (lockDirFd >= 0) close(lockDirFd);
    close(dirFd);
    return error;
}

} // namespace DosFiles::Detail
