#include "platform/host/directory_names.h"

#include "platform/host/host_config.h"

#include <cerrno>
#include <cstddef>
#include <dirent.h>
#include <unistd.h>

namespace Host {

bool EachNameIn(int dirFd, bool rewind, const std::function<void(const char* name)>& visit) {
    if (rewind && lseek(dirFd, 0, SEEK_SET) < 0) return false;
#if QUORVANT_HAVE_GETDENTS64
    // Read into the caller's descriptor: readdir's copy of it cost five calls more.
    alignas(dirent64) char buffer[8192];
    for (;;) {
        const ssize_t got = getdents64(dirFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            visit(entry->d_name);
            at += entry->d_reclen;
        }
    }
#else
    const int listed = dup(dirFd);
    if (listed < 0) return false;
    DIR* dir = fdopendir(listed);
    if (dir == nullptr) {
        const int error = errno;
        close(listed);
        errno = error;
        return false;
    }
    // errno set before each readdir: visit may leave it set, and the end of the
    // listing leaves it as it was.
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr) break;
        visit(entry->d_name);
    }
    const int error = errno;
    closedir(dir);
    errno = error;
    return error == 0;
#endif
}

} // namespace Host
