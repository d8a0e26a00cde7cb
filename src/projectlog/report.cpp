#include "projectlog/report.h"

#include "projectlog/log_format.h"

#include <charconv>

namespace ProjectLog {
namespace {

// Division that rounds down, for days before 1970.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

Across PeriodsOf(GroupBy by) {
    switch (by) {
    case GroupBy::Day:
        return Across::Day;
    case GroupBy::Week:
        return Across::Week;
    case GroupBy::Month:
        return Across::Month;
    case GroupBy::Module:
    case GroupBy::Project:
        break;
    }
    return Across::None;
}

int64_t PeriodIndex(Across across, int64_t day) {
    switch (across) {
    case Across::Week:
        return FloorDiv(day + 3, 7); // 1 January 1970 was a Thursday: day -3 a Monday
    case Across::Month: {
        int year = 0, month = 0, dayOfMonth = 0;
        DayToDate(day, year, month, dayOfMonth);
        return int64_t{year} * 12 + month - 1;
    }
    case Across::None:
    case Across::Day:
        break;
    }
    return day;
}

int64_t PeriodStart(Across across, int64_t index) {
    switch (across) {
    case Across::Week:
        return index * 7 - 3;
    case Across::Month:
        return DateToDay(static_cast<int>(FloorDiv(index, 12)),
                         static_cast<int>(index - FloorDiv(index, 12) * 12) + 1, 1);
    case Across::None:
    case Across::Day:
        break;
    }
    return index;
}

std::string PeriodLabel(Across across, int64_t index) {
    switch (across) {
    case Across::Week:
        return IsoWeek(PeriodStart(across, index));
    case Across::Month:
        return IsoDate(PeriodStart(across, index)).substr(0, 7);
    case Across::None:
    case Across::Day:
        break;
    }
    return IsoDate(index);
}

DayRange PeriodRange(Period period, int64_t today) {
    const int64_t monday = today - ((today + 3) % 7 + 7) % 7; // 1 January 1970 was a Thursday
    int year = 0, month = 0, day = 0;
    DayToDate(today, year, month, day);
    const int64_t firstOfMonth = DateToDay(year, month, 1);
    switch (period) {
    case Period::Today:
        return {today, today};
    case Period::Yesterday:
        return {today - 1, today - 1};
    case Period::Week:
        return {monday, monday + 6};
    case Period::LastWeek:
        return {monday - 7, monday - 1};
    case Period::Month:
        return {firstOfMonth, DateToDay(year, month + 1, 1) - 1};
    case Period::LastMonth:
        return {DateToDay(year, month - 1, 1), firstOfMonth - 1};
    case Period::Year:
        break;
    }
    return {DateToDay(year, 1, 1), DateToDay(year + 1, 1, 1) - 1};
}

std::string DurationText(int64_t seconds) {
    return ElapsedText(seconds < 0 ? 0 : seconds);
}

std::string TimeText(int64_t seconds, TimeStyle style) {
    if (seconds < 0) seconds = 0;
    // Written by hand, not by snprintf: a grid makes one for each of its cells.
    char text[32];
    char* end = text;
    const auto whole = [&](int64_t n) { end = std::to_chars(end, text + sizeof text, n).ptr; };
    const auto twoDigits = [&](int64_t n) {
        *end++ = static_cast<char>('0' + n / 10);
        *end++ = static_cast<char>('0' + n % 10);
    };
    switch (style) {
    case TimeStyle::Minutes: {
        const int64_t minutes = (seconds + 30) / 60; // half a minute counts up
        if (minutes < 600) *end++ = '0';             // two digits of hours at least
        whole(minutes / 60);
        *end++ = ':';
        twoDigits(minutes % 60);
        return std::string(text, end);
    }
    case TimeStyle::Decimal: {
        const int64_t hundredths = (seconds * 100 + 1800) / 3600; // 18 seconds count up
        whole(hundredths / 100);
        *end++ = '.';
        twoDigits(hundredths % 100);
        return std::string(text, end);
    }
    case TimeStyle::Seconds:
        break;
    }
    return DurationText(seconds);
}

} // namespace ProjectLog
