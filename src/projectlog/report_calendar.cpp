#include "projectlog/report_calendar.h"

#include "projectlog/session_record.h"

#include <algorithm>

namespace ProjectLog {
namespace {

constexpr std::array<const char*, 12> MonthLabels{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
static_assert(MonthLabels.size() == 12, "a label for each month, January first");
constexpr size_t MonthLabelWidth = 3;

int64_t MondayOf(int64_t day) {
    return day - ((day + 3) % 7 + 7) % 7; // 1 January 1970 was a Thursday
}

int MonthOf(int64_t day, int& dayOfMonth) {
    int year = 0, month = 0;
    DayToDate(day, year, month, dayOfMonth);
    return month;
}

// The month labels of the weeks from first on, count of them, beginning on monday.
std::string MonthLine(int64_t monday, size_t count, int64_t from, int64_t to, size_t cellWidth) {
    struct Label {
        size_t At;
        int Month;
        bool Carried; // the month the block begins in, not one begun in it
    };
    std::vector<Label> labels;
    for (size_t week = 0; week < count; ++week) {
        for (int64_t day = monday + static_cast<int64_t>(week) * 7, i = 0; i < 7; ++i, ++day) {
            if (day < from || day > to) continue;
            int dayOfMonth = 0;
            const int month = MonthOf(day, dayOfMonth);
            if (dayOfMonth == 1 || labels.empty())
                labels.push_back({week * cellWidth, month, dayOfMonth != 1});
        }
    }
    std::string line;
    for (size_t i = 0; i < labels.size(); ++i) {
        const Label& l = labels[i];
        // A month begun before the block gives way to one begun in it.
        if (l.Carried && i + 1 < labels.size() && labels[i + 1].At < l.At + MonthLabelWidth + 1)
            continue;
        if (!line.empty() && l.At < line.size() + 1) continue;
        line.append(l.At - line.size(), ' ');
        line += MonthLabels[static_cast<size_t>(l.Month - 1)];
    }
    return line;
}

} // namespace

Calendar CalendarOf(int64_t from, int64_t to, const std::vector<int64_t>& seconds, size_t width) {
    Calendar calendar;
    const int64_t firstMonday = MondayOf(from);
    const auto weeks = static_cast<size_t>((MondayOf(to) - firstMonday) / 7 + 1);
    const size_t room = width > CalendarLabelWidth ? width - CalendarLabelWidth : 1;
    calendar.CellWidth = weeks * 2 <= room ? 2 : 1;
    const size_t perBlock = std::max<size_t>(1, room / calendar.CellWidth);

    int64_t busiest = 0;
    for (const int64_t s : seconds) {
        busiest = std::max(busiest, s);
        calendar.Seconds += s;
        if (s > 0) ++calendar.DaysWorked;
    }
    // A step is a quarter of the busiest day, up to the next quarter hour, so
    // that the legend reads in round times.
    constexpr int64_t QuarterHour = 900;
    const int64_t step =
        std::max<int64_t>(1, (busiest + 4 * QuarterHour - 1) / (4 * QuarterHour)) * QuarterHour;
    for (size_t k = 1; k < calendar.UpTo.size(); ++k)
        calendar.UpTo[k] = step * static_cast<int64_t>(k);
    const auto shadeOf = [&](int64_t s) -> int8_t {
        if (s <= 0) return 0;
        return static_cast<int8_t>(std::min<int64_t>(4, (s + step - 1) / step));
    };

    for (size_t first = 0; first < weeks; first += perBlock) {
        const size_t count = std::min(perBlock, weeks - first);
        const int64_t monday = firstMonday + static_cast<int64_t>(first) * 7;
        CalendarBlock block;
        block.Months = MonthLine(monday, count, from, to, calendar.CellWidth);
        for (size_t weekday = 0; weekday < 7; ++weekday) {
            for (size_t week = 0; week < count; ++week) {
                const int64_t day =
                    monday + static_cast<int64_t>(week) * 7 + static_cast<int64_t>(weekday);
                const bool inside = day >= from && day <= to;
                block.Shades[weekday].push_back(
                    inside ? shadeOf(seconds[static_cast<size_t>(day - from)]) : OutsideShade);
            }
        }
        calendar.Blocks.push_back(std::move(block));
    }
    return calendar;
}

} // namespace ProjectLog
