// Local date and time of day, read afresh at every call.
#pragma once

namespace SystemClock {

void GetDate(int& year, int& month, int& day);
void GetTime(int& hour, int& minute, int& second);
// Seconds since 1970 UTC: no summer time in it, but it goes back with a clock set back.
long long UtcSeconds();

} // namespace SystemClock
