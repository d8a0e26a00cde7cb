// The date and time in the top-right corner, and the date and time texts that
// the project logs use too.
#pragma once
#include "screen/text_format.h"

#include <string>
#include <string_view>

namespace Screen {

// "MAR 7, 1988": month, blank, day, comma, blank, year. Reads the clock afresh.
std::string DateText();
// "09:05:07", 24-hour clock. Reads the clock afresh.
std::string TimeText();
// Pure forms of the two, for given values.
std::string FormatDate(int year, int month, int day);
std::string FormatTime(int hour, int minute, int second);

// Forgets what was shown, so that the next update draws date and time.
void ForgetShownClock();
// Draws the time when its text has changed, and then the date when it has changed.
// The caller's window and cursor are left as they were.
void UpdateClock();

} // namespace Screen
