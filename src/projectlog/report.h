// Totals of sessions by group, folded one session at a time. Pure: the caller
// reads the logs and prints the result.
#pragma once
#include "projectlog/session_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

struct GroupTotal {
    std::string Key;
    int64_t Seconds = 0;
    int64_t Sessions = 0;
    int64_t OpenSessions = 0;
};

// Where a key falls in a table of 2^bits places.
inline size_t PlaceOf(const ModuleKey& key, int bits) {
    return static_cast<size_t>(((key.Low ^ (key.High * 31)) * 0x9E3779B97F4A7C15u) >> (64 - bits));
}

struct ReportTotals {
    GroupBy By = GroupBy::Module;
    std::vector<GroupTotal> Groups; // in the order they were first met
    std::unordered_map<std::string, size_t> Index;
    int64_t Seconds = 0;
    int64_t Sessions = 0;
    // The groups sessions went to lately, found again without making a key:
    // a module's by its key, a date's by its day number (the day before, then
    // the days met), a project's when it is that of the session before.
    struct RecentModule {
        ModuleKey Key;
        size_t Group = SIZE_MAX;
    };
    std::array<RecentModule, 64> Modules{};
    struct RecentDay {
        int64_t Day = INT64_MIN;
        size_t Group = 0;
    };
    std::array<RecentDay, 4096> Days{}; // eleven years of days, each in its own place
    int64_t LastDay = INT64_MIN;
    size_t LastGroup = SIZE_MAX;
};

// The group key of a session: its module, start day, ISO week, month or project.
std::string GroupKey(GroupBy by, const SessionRecord& session, std::string_view project);
// The group of a session, made the first time its key is met, and kept among
// those met lately.
size_t FindGroup(ReportTotals& totals, const SessionRecord& session, std::string_view project);
// Adds one session of seconds (0 for an open session not counted) to its
// group. Inline, as it is asked once a line: the group is mostly where the
// sessions before left it, and is looked for only when not (a call each
// line held a report by module at 2.8 GB/s, against 3.2).
inline void AddSession(ReportTotals& totals, const SessionRecord& session, std::string_view project,
                       int64_t seconds) {
    size_t found = SIZE_MAX;
    if (totals.By == GroupBy::Module) {
        const ReportTotals::RecentModule& recent = totals.Modules[PlaceOf(session.Key, 6)];
        if (recent.Key == session.Key) found = recent.Group;
    } else if (totals.By != GroupBy::Project && session.StartDay == totals.LastDay) {
        found = totals.LastGroup;
    }
    GroupTotal& group =
        totals.Groups[found != SIZE_MAX ? found : FindGroup(totals, session, project)];
    group.Seconds += seconds;
    ++group.Sessions;
    if (session.Open) ++group.OpenSessions;
    totals.Seconds += seconds;
    ++totals.Sessions;
}

// The groups sorted by key: dates in time order, names alphabetically.
std::vector<GroupTotal> SortedGroups(const ReportTotals& totals);
// hh:mm:ss, as many hour digits as needed, at least two.
std::string DurationText(int64_t seconds);

} // namespace ProjectLog
