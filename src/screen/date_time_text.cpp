#include "screen/date_time_text.h"

#include "platform/console/clock.h"
#include "screen/text_format.h"

namespace Screen {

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

int64_t UtcSeconds() {
    return SystemClock::UtcSeconds();
}

int InstantsOfLocal(int64_t local, int64_t (&instants)[2]) {
    long long found[2] = {};
    const int count = SystemClock::InstantsOfLocal(local, found);
    for (int i = 0; i < count; ++i) instants[i] = found[i];
    return count;
}

} // namespace Screen
