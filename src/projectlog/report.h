// What reports are grouped by and over which days, and how they write a
// duration. Pure.
#pragma once
#include "projectlog/session_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

enum class GroupBy : uint8_t { Module, Day, Week, Month, Project };

struct GroupByName {
    std::string_view Name;
    GroupBy By;
};
constexpr std::array<GroupByName, 5> GroupByNames{{
    {"module", GroupBy::Module},
    {"day", GroupBy::Day},
    {"week", GroupBy::Week},
    {"month", GroupBy::Month},
    {"project", GroupBy::Project},
}};
static_assert(GroupByNames.size() == static_cast<size_t>(GroupBy::Project) + 1);

// The calendar spans --period names, each around the local date today.
enum class Period : uint8_t { Today, Yesterday, Week, LastWeek, Month, LastMonth, Year };

struct PeriodName {
    std::string_view Name;
    Period Span;
};
constexpr std::array<PeriodName, 7> PeriodNames{{
    {"today", Period::Today},
    {"yesterday", Period::Yesterday},
    {"week", Period::Week},
    {"last-week", Period::LastWeek},
    {"month", Period::Month},
    {"last-month", Period::LastMonth},
    {"year", Period::Year},
}};
static_assert(PeriodNames.size() == static_cast<size_t>(Period::Year) + 1);

// Day numbers, both ends included.
struct DayRange {
    int64_t From = 0, To = 0;
    bool operator==(const DayRange& other) const { return From == other.From && To == other.To; }
};
// The whole period that holds, or comes just before, the day today: weeks are
// ISO weeks, Monday to Sunday; months and years are the calendar's.
DayRange PeriodRange(Period period, int64_t today);

// The columns of a grid: none (a table), or one a day, ISO week or month.
enum class Across : uint8_t { None, Day, Week, Month };

struct AcrossName {
    std::string_view Name;
    Across By;
};
constexpr std::array<AcrossName, 3> AcrossNames{{
    {"day", Across::Day},
    {"week", Across::Week},
    {"month", Across::Month},
}};
static_assert(AcrossNames.size() == static_cast<size_t>(Across::Month), "every Across but None");

// The periods a grouping by date counts in; None for module and project.
Across PeriodsOf(GroupBy by);

// A day's period, numbered in time order: the day itself, its ISO week
// (Monday to Sunday), or its month. PeriodStart is the first day of one.
int64_t PeriodIndex(Across across, int64_t day);
int64_t PeriodStart(Across across, int64_t index);
// A period as a report heads it: "2026-12-21", "2026-W52", "2026-12".
std::string PeriodLabel(Across across, int64_t index);

// Where a module's key falls in a table of 2^bits places.
inline size_t PlaceOf(const ModuleKey& key, int bits) {
    return static_cast<size_t>(((key.Low ^ (key.High * 31)) * 0x9E3779B97F4A7C15u) >> (64 - bits));
}

// ElapsedText of seconds, a negative count as none.
std::string DurationText(int64_t seconds);

// How a report writes a duration: hh:mm:ss; hh:mm, to the nearest minute; or
// hours with two decimals, to the nearest hundredth (7.50).
enum class TimeStyle : uint8_t { Seconds, Minutes, Decimal };
std::string TimeText(int64_t seconds, TimeStyle style);

} // namespace ProjectLog
