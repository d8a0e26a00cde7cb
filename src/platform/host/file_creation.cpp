#include "platform/host/file_creation.h"

#include "platform/host/host_config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Host {

int OpenUnnamedFile(int dirFd) {
#if QUORVANT_HAVE_O_TMPFILE
    return openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)dirFd;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

int LinkUnnamedFile(int fd, int dirFd, const char* name) {
#if QUORVANT_HAVE_O_TMPFILE && QUORVANT_HAVE_PROC_FS
    // linkat(AT_EMPTY_PATH) would need CAP_DAC_READ_SEARCH; the /proc link needs only /proc.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), dirFd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
#else
    (void)fd;
    (void)dirFd;
    (void)name;
    return EOPNOTSUPP;
#endif
}

int OpenSpoolFile(const char* dir) {
#if QUORVANT_HAVE_O_TMPFILE
    if (const int fd = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); fd >= 0) return fd;
#endif
#if QUORVANT_HAVE_MEMFD_CREATE
    if (const int fd = memfd_create("quorvant-lpt1", MFD_CLOEXEC); fd >= 0) return fd;
#endif
    // Named for a moment only; in /tmp when dir takes no file.
    for (const std::string& in : {std::string(dir), std::string("/tmp")}) {
        std::string path = in + "/quorvant-lpt1-XXXXXX";
        const int fd = mkstemp(path.data());
        if (fd < 0) continue;
        unlink(path.c_str());
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        return fd;
    }
    return -1;
}

int RenameNoReplace(const char* from, const char* to, bool directory) {
#if QUORVANT_HAVE_RENAMEAT2
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    if (directory) {
        // No link for a directory: rename once nothing stands under the new
        // name. Another program could make an empty directory there in the
        // moment between, and only that would be replaced; never a file.
        struct stat st;
        if (lstat(to, &st) == 0) return EEXIST;
        if (errno != ENOENT) return errno;
        return rename(from, to) == 0 ? 0 : errno;
    }
    if (link(from, to) != 0) return errno;
    if (unlink(from) != 0) {
        const int error = errno;
        unlink(to);
        return error;
    }
    return 0;
}

} // namespace Host
