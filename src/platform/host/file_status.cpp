#include "platform/host/file_status.h"

#include "platform/host/host_config.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#if QUORVANT_HAVE_STATFS_F_TYPE
#include <sys/vfs.h>
#elif QUORVANT_HAVE_STATFS_F_FSTYPENAME
#include <sys/mount.h>
#include <sys/param.h>
#endif
#if QUORVANT_HAVE_STATX_SYNC
#include <sys/sysmacros.h>
#endif

namespace Host {

int StatAfresh(int fd, struct stat& st) {
#if QUORVANT_HAVE_STATX_SYNC
    struct statx sx;
    if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &sx) != 0)
        return errno == ENOSYS || errno == EINVAL ? fstat(fd, &st) : -1;
    st = {};
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = static_cast<ino_t>(sx.stx_ino);
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = static_cast<off_t>(sx.stx_size);
    st.st_blksize = static_cast<blksize_t>(sx.stx_blksize);
    st.st_blocks = static_cast<blkcnt_t>(sx.stx_blocks);
    st.st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
    st.st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
    st.st_ctim = {sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
    return 0;
#else
    return fstat(fd, &st);
#endif
}

timespec ModifiedTime(const struct stat& st) {
#if QUORVANT_HAVE_ST_MTIM
    return st.st_mtim;
#elif QUORVANT_HAVE_ST_MTIMESPEC
    return st.st_mtimespec;
#else
    return {st.st_mtime, 0};
#endif
}

Fuse FuseOf(int fd) {
#if QUORVANT_HAVE_STATFS_F_TYPE
    // Linux's number for FUSE, which <linux/magic.h> leaves out.
    constexpr long FuseMagic = 0x65735546;
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0) return Fuse::Unknown;
    return fs.f_type == FuseMagic ? Fuse::Yes : Fuse::No;
#elif QUORVANT_HAVE_STATFS_F_FSTYPENAME
    // "fusefs" on FreeBSD, "macfuse" or "osxfuse" on macOS, "fuse" on OpenBSD.
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0) return Fuse::Unknown;
    return std::strstr(fs.f_fstypename, "fuse") != nullptr ? Fuse::Yes : Fuse::No;
#else
    (void)fd;
    return Fuse::Unknown;
#endif
}

bool SetDirectReads(int fd, bool on) {
#if QUORVANT_HAVE_O_DIRECT
    return fcntl(fd, F_SETFL, on ? O_DIRECT : 0) == 0;
#else
    (void)fd;
    (void)on;
    return false;
#endif
}

} // namespace Host
