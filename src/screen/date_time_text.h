// The date and time texts of the screen and the project logs.
#pragma once
#include <cstdint>
#include <string>

namespace Screen {

// "MAR 7, 1988": month, blank, day, comma, blank, year. Reads the clock afresh.
std::string DateText();
// "09:05:07", 24-hour clock. Reads the clock afresh.
std::string TimeText();
// The clock's instant, seconds since 1970 UTC, read afresh.
int64_t UtcSeconds();
// The instants (seconds since 1970 UTC) at which the local clock reads the
// wall-clock moment local (seconds since 1970 as if the zone were UTC), earlier
// first: two in the hour that a change of summer time repeats, else one.
int InstantsOfLocal(int64_t local, int64_t (&instants)[2]);
// Pure forms of the two, for given values.
std::string FormatDate(int year, int month, int day);
std::string FormatTime(int hour, int minute, int second);

} // namespace Screen
