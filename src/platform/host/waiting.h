// What the console waits with: a pipe its signal handlers wake it by (Linux's
// pipe2), and a sleep to an instant of the monotonic clock (clock_nanosleep,
// which macOS lacks).
#pragma once
#include <ctime>

namespace Host {

// A pipe whose two ends are non-blocking and closed on exec: 0, or -1 with errno set.
int OpenNonBlockingPipe(int fds[2]);

// Sleeps until CLOCK_MONOTONIC reads `until`, whatever signals come meanwhile.
void SleepUntil(const timespec& until);

} // namespace Host
