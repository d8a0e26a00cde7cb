#include "screen/corner_clock.h"

#include "screen/text_format.h"
#include "screen/text_output.h"
#include "screen/windows.h"

namespace Screen {
namespace {

std::string LastShownDate;
std::string LastShownTime;

void DrawClockTime() {
    const SavedPlace place = SavePlace();
    SelectWindow(Window(ClockWindow));
    WriteAt(LastShownTime, 2, 6, 2);
    RestorePlace(place);
}

void DrawClockDate() {
    const SavedPlace place = SavePlace();
    LastShownDate = DateText().substr(0, 12);
    const WindowSpec clock = Window(ClockWindow);
    SelectWindow(clock);
    WriteAt(FitText("", clock.Width - 2), 2, 1, 1);
    WriteAt(LastShownDate, 15, clock.Width - static_cast<int>(LastShownDate.size()), 1);
    RestorePlace(place);
}

} // namespace

void ForgetShownClock() {
    LastShownDate.clear();
    LastShownTime.clear();
}

void UpdateClock() {
    const std::string t = TimeText();
    if (t == LastShownTime) return;
    LastShownTime = t;
    DrawClockTime();
    if (DateText() != LastShownDate) DrawClockDate();
}

} // namespace Screen
