// The days of a period as a calendar, as a contribution graph draws them: a
// column a week, Monday on top, the months named above the week their first
// day falls in, each day shaded in five steps by its time. Pure: the caller
// draws the shades.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ProjectLog {

// The labels of the days, one a row, Monday first, each as wide as LabelWidth.
constexpr size_t CalendarLabelWidth = 4;
constexpr std::array<const char*, 7> CalendarDayLabels{"Mon ", "Tue ", "Wed ", "Thu ",
                                                       "Fri ", "Sat ", "Sun "};
static_assert(CalendarDayLabels.size() == 7, "a label for each day of the week, Monday first");

constexpr int8_t OutsideShade = -1; // a day of the first or last week outside the period

struct CalendarBlock {
    // The month labels ("Jan"), each over the cells of the week that holds its
    // first day, or of the block's first week for a month begun before it;
    // column 0 is the first cell's, after the day labels.
    std::string Months;
    std::array<std::vector<int8_t>, 7> Shades; // Monday first: a shade 0 to 4 a week
};

struct Calendar {
    size_t CellWidth = 1;              // characters a day: 2 where the whole period fits so
    std::vector<CalendarBlock> Blocks; // as many weeks each as fit the width
    // The most seconds each shade stands for: shade 0 no time, shade k up to
    // k steps of a quarter of the busiest day's time, rounded up to a quarter
    // hour: a busiest day of 7:10 makes steps of 2:00, shade 4 up to 8:00.
    std::array<int64_t, 5> UpTo{};
    int64_t Seconds = 0, DaysWorked = 0;
};

// The calendar of the days from to to, seconds[i] being the time of day from
// + i, in blocks of at most width characters with the day labels.
Calendar CalendarOf(int64_t from, int64_t to, const std::vector<int64_t>& seconds, size_t width);

} // namespace ProjectLog
