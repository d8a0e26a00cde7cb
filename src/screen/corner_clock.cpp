#include "screen/corner_clock.h"

#include "platform/console/clock.h"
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

std::string FormatDate(int year, int month, int day) {
    const std::string_view name = (month >= 1 && month <= 12) ? MonthNames[month - 1] : "???";
    return Cut80(std::string(name) + " " + NumberText(day, 1) + ", " + NumberText(year, 1));
}

std::string FormatTime(int hour, int minute, int second) {
    return FitText(
        TwoDigitText(hour, 1) + ":" + TwoDigitText(minute, 1) + ":" + TwoDigitText(second, 1), 8);
}

std::string DateText() {
    int y = 0, m = 0, d = 0;
    SystemClock::GetDate(y, m, d);
    return FormatDate(y, m, d);
}

std::string TimeText() {
    int h = 0, m = 0, s = 0;
    SystemClock::GetTime(h, m, s);
    return FormatTime(h, m, s);
}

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
