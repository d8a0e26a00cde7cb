#include "platform/host/waiting.h"

#include "platform/host/host_config.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Host {
namespace {

bool Later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

int OpenNonBlockingPipe(int fds[2]) {
#if QUORVANT_HAVE_PIPE2
    // Linux before 2.6.27 answers ENOSYS.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) return 0;
    if (errno != ENOSYS) return -1;
#endif
    if (pipe(fds) != 0) return -1;
    for (int i = 0; i < 2; ++i) {
        const int flags = fcntl(fds[i], F_GETFL);
        if (flags < 0 || fcntl(fds[i], F_SETFL, flags | O_NONBLOCK) != 0 ||
            fcntl(fds[i], F_SETFD, FD_CLOEXEC) != 0) {
            const int error = errno;
            close(fds[0]);
            close(fds[1]);
            errno = error;
            return -1;
        }
    }
    return 0;
}

void SleepUntil(const timespec& until) {
#if QUORVANT_HAVE_CLOCK_NANOSLEEP
    int error;
    while ((error = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr)) == EINTR) {
    }
    // Anything else (a clock it does not take): the spans below.
    if (error == 0) return;
#endif
    // nanosleep counts a span, not to an instant: measured again after each wake.
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (!Later(until, now)) return;
        timespec left{until.tv_sec - now.tv_sec, until.tv_nsec - now.tv_nsec};
        if (left.tv_nsec < 0) {
            left.tv_nsec += 1000000000;
            --left.tv_sec;
        }
        nanosleep(&left, nullptr);
    }
}

} // namespace Host
