#include "platform/host/record_locks.h"

#include "platform/host/host_config.h"

#include <cerrno>
#include <fcntl.h>

namespace Host {

bool SetRecordLock(int fd, short type) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
#if QUORVANT_HAVE_OFD_LOCKS
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    // A kernel before Linux 3.15 has no open-file-description locks.
    if (errno != EINVAL) return false;
#endif
    return fcntl(fd, F_SETLK, &fl) == 0;
}

} // namespace Host
