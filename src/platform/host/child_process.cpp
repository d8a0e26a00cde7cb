#include "platform/host/child_process.h"

#include "platform/host/host_config.h"

#include <sys/resource.h>
#include <unistd.h>

namespace Host {
namespace {

// Far above any descriptor this program opens; a limit set higher (a million,
// in some containers) would cost a child as many calls.
constexpr long CloseBound = 65536;

} // namespace

void CloseDescriptorsFrom(int first) {
#if QUORVANT_HAVE_CLOSE_RANGE
    // Linux before 5.9 answers ENOSYS.
    if (close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
#endif
    struct rlimit limit = {};
    long last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                    ? static_cast<long>(limit.rlim_cur)
                    : CloseBound;
    if (last > CloseBound) last = CloseBound;
    for (long fd = first; fd < last; ++fd) close(static_cast<int>(fd));
}

short OwnSessionFlag(posix_spawnattr_t& attr) {
#if QUORVANT_HAVE_SPAWN_SETSID
    (void)attr;
    return POSIX_SPAWN_SETSID;
#else
    posix_spawnattr_setpgroup(&attr, 0);
    return POSIX_SPAWN_SETPGROUP;
#endif
}

} // namespace Host
