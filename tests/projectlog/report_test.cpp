// The days a report's --period names, around the day today.
#include "projectlog/log_format.h"
#include "projectlog/report.h"

#include <gtest/gtest.h>

namespace {

using namespace ProjectLog;

int64_t Day(const char* date) {
    int64_t day = 0;
    EXPECT_TRUE(DateTextDays(date, day)) << date;
    return day;
}

TEST(ReportTest, PeriodsAroundToday) {
    struct Case {
        const char* Today;
        Period Span;
        const char* From;
        const char* To;
    };
    const Case cases[] = {
        {"JAN 1, 2026", Period::Today, "2026-01-01", "2026-01-01"},
        {"JAN 1, 2026", Period::Yesterday, "2025-12-31", "2025-12-31"},
        {"MAR 1, 2024", Period::Yesterday, "2024-02-29", "2024-02-29"},
        {"MAR 1, 2100", Period::Yesterday, "2100-02-28", "2100-02-28"},
        // ISO weeks run Monday to Sunday across the turn of the year.
        {"JAN 1, 2026", Period::Week, "2025-12-29", "2026-01-04"},
        {"JAN 1, 2026", Period::LastWeek, "2025-12-22", "2025-12-28"},
        {"DEC 27, 2026", Period::Week, "2026-12-21", "2026-12-27"},
        {"DEC 28, 2026", Period::Week, "2026-12-28", "2027-01-03"},
        {"DEC 31, 2026", Period::Week, "2026-12-28", "2027-01-03"},
        {"JAN 3, 2027", Period::Week, "2026-12-28", "2027-01-03"},
        {"JAN 4, 2027", Period::Week, "2027-01-04", "2027-01-10"},
        {"JAN 4, 2027", Period::LastWeek, "2026-12-28", "2027-01-03"},
        {"DEC 31, 1969", Period::Week, "1969-12-29", "1970-01-04"},
        {"FEB 10, 2024", Period::Month, "2024-02-01", "2024-02-29"},
        {"FEB 10, 2100", Period::Month, "2100-02-01", "2100-02-28"},
        {"FEB 29, 2000", Period::Month, "2000-02-01", "2000-02-29"},
        {"DEC 31, 2026", Period::Month, "2026-12-01", "2026-12-31"},
        {"JAN 15, 2026", Period::LastMonth, "2025-12-01", "2025-12-31"},
        {"MAR 31, 2024", Period::LastMonth, "2024-02-01", "2024-02-29"},
        {"FEB 29, 2024", Period::Year, "2024-01-01", "2024-12-31"},
        // The calendar's year, not the ISO week-numbering year.
        {"DEC 31, 2026", Period::Year, "2026-01-01", "2026-12-31"},
        {"JAN 1, 2027", Period::Year, "2027-01-01", "2027-12-31"},
    };
    for (const Case& c : cases) {
        const DayRange range = PeriodRange(c.Span, Day(c.Today));
        EXPECT_EQ(IsoDate(range.From), c.From) << c.Today << " " << static_cast<int>(c.Span);
        EXPECT_EQ(IsoDate(range.To), c.To) << c.Today << " " << static_cast<int>(c.Span);
    }
    for (int64_t day = -800000; day <= 800000; day += 37) {
        int y = 0, m = 0, d = 0;
        DayToDate(day, y, m, d);
        ASSERT_EQ(DateToDay(y, m, d), day) << IsoDate(day);
    }
}

} // namespace
