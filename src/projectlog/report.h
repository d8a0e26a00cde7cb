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

struct GroupTotal {
    std::string Key;
    int64_t Seconds = 0;
    int64_t Sessions = 0;
    int64_t OpenSessions = 0;
};

struct ReportTotals {
    GroupBy By = GroupBy::Module;
    std::vector<GroupTotal> Groups; // in the order they were first met
    std::unordered_map<std::string, size_t> Index;
    int64_t Seconds = 0;
    int64_t Sessions = 0;
    // The group of the session before, which the next one nearly always shares.
    size_t LastGroup = SIZE_MAX;
    int64_t LastDay = 0;
};

// The group key of a session: its module, start day, ISO week, month or project.
std::string GroupKey(GroupBy by, const SessionRecord& session, std::string_view project);
// Adds one session of seconds (0 for an open session not counted) to its group.
void AddSession(ReportTotals& totals, const SessionRecord& session, std::string_view project,
                int64_t seconds);
// The groups sorted by key: dates in time order, names alphabetically.
std::vector<GroupTotal> SortedGroups(const ReportTotals& totals);
// hh:mm:ss, as many hour digits as needed, at least two.
std::string DurationText(int64_t seconds);

} // namespace ProjectLog
