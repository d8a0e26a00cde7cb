// The hidden directory .quorvant of a folder, where its lock and notes live:
// reached from the folder without following a link, and made for the folder's
// whole team.
#include "platform/dos/dos_internal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DosFiles::Detail {
namespace {

constexpr const char* LockDirName = ".quorvant";

// The folder itself. A folder whose own name is a link to a directory is the
// user's doing, as any link above it is; only what lies below is never followed.
int OpenFolder(const std::string& hostDir) {
    const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ELOOP) return fd;
    return open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int OpenIn(int folder) {
    const int fd = openat(folder, LockDirName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A link, followed by nothing, says ELOOP; a file or a FIFO, ENOTDIR.
    if (fd < 0 && errno == ELOOP) errno = ENOTDIR;
    return fd;
}

} // namespace

int OpenLockDirectory(const std::string& hostDir, bool create) {
    // In one call when it is there, or missing and not to be made: the folder's
    // path is followed as OpenFolder follows it, a link in the place of
    // .quorvant is not. Anything else is told as the folder's open tells it.
    const int direct = open(JoinHost(hostDir, LockDirName).c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (direct >= 0 || (errno == ENOENT && !create)) return direct;
    const int folder = OpenFolder(hostDir);
    if (folder < 0) return -1;
    int fd = OpenIn(folder);
    if (fd < 0 && errno == ENOENT && create) {
        struct stat st;
        if (fstat(folder, &st) == 0) {
            // The umask set aside, so the folder's group and others get what they have there.
            const mode_t mask = umask(0);
            const int made = mkdirat(folder, LockDirName, 0700 | (st.st_mode & 0077));
            const int error = errno;
            umask(mask);
            if (made == 0) Touched(hostDir);
            errno = error;
            if (made == 0 || error == EEXIST) fd = OpenIn(folder);
        }
    }
    const int error = errno;
    close(folder);
    errno = error;
    return fd;
}

mode_t LockFileMode(int lockDirFd) {
    struct stat st;
    if (fstat(lockDirFd, &st) != 0) return 0600;
    return 0600 | (st.st_mode & 0066);
}

} // namespace DosFiles::Detail
