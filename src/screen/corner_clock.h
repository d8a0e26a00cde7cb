// The date and time in the top-right corner.
#pragma once
#include "screen/date_time_text.h"

#include <string>
#include <string_view>

namespace Screen {

// Forgets what was shown, so that the next update draws date and time.
void ForgetShownClock();
// Draws the time when its text has changed, and then the date when it has changed.
// The caller's window and cursor are left as they were.
void UpdateClock();

} // namespace Screen
