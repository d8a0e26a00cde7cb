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
// Pure forms of the two, for given values.
std::string FormatDate(int year, int month, int day);
std::string FormatTime(int hour, int minute, int second);

} // namespace Screen
