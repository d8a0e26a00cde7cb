// Local date and time of day, read afresh at every call.
#pragma once

#include <ctime>

namespace SystemClock {

// The local date and time now, as broken down by the backend linked in: the
// terminal's reads the host clock in the host's zone, the test backend its
// fake clock as UTC.
std::tm LocalNow();

// Read from LocalNow, in one source for both backends.
void GetDate(int& year, int& month, int& day);
void GetTime(int& hour, int& minute, int& second);
// Seconds since 1970 UTC: no summer time in it, but it goes back with a clock set back.
long long UtcSeconds();
// The instants (seconds since 1970 UTC) at which the local clock reads the
// wall-clock time local (its seconds since 1970 as if it were UTC), earlier
// first: two in the hour a change of summer time repeats, else one. A time
// the clock skips gives the instant it names once normalised.
int InstantsOfLocal(long long local, long long (&instants)[2]);

} // namespace SystemClock
