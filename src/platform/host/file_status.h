// What is known of a file beyond fstat: its status as the file system has it
// now (Linux's statx with AT_STATX_FORCE_SYNC), its time of change to the
// nanosecond, whether it lies on FUSE (statfs), and reads past a FUSE
// client's cache (O_DIRECT).
#pragma once
#include "platform/host/host_config.h"

#include <cstdint>
#include <ctime>
#include <sys/stat.h>

namespace Host {

// fstat as the file system has it now, not as its client last learnt it,
// where the system can ask so (a shared folder's client, sshfs say, may answer
// from a cache); elsewhere fstat. 0, or -1 with errno set.
int StatAfresh(int fd, struct stat& st);

// When the file was last changed, to the nanosecond where the system tells.
timespec ModifiedTime(const struct stat& st);
// How much later than ModifiedTime the change may have been: 0 where the
// system tells nanoseconds, else (whole seconds) a second less a nanosecond.
constexpr long long ModifiedTimeSlackNs() {
    return QUORVANT_HAVE_ST_MTIM || QUORVANT_HAVE_ST_MTIMESPEC ? 0 : 999'999'999;
}

enum class Fuse : uint8_t {
    No,
    Yes,     // a FUSE file system (sshfs): its client keeps fcntl locks to itself
    Unknown, // the system does not tell a file system's type
};
// Whether the file or directory open as fd lies on a FUSE file system.
Fuse FuseOf(int fd);

// Reads of fd that go to the file system, past its client's cache, while on
// (O_DIRECT); false when the system or the file system cannot, and nothing changed.
bool SetDirectReads(int fd, bool on);

} // namespace Host
