#include "projectlog/report.h"

#include <algorithm>

namespace ProjectLog {

std::string GroupKey(GroupBy by, const SessionRecord& session, std::string_view project) {
    switch (by) {
    case GroupBy::Module:
        return std::string(session.Module);
    case GroupBy::Day:
        return IsoDate(session.StartDay);
    case GroupBy::Week:
        return IsoWeek(session.StartDay);
    case GroupBy::Month:
        return IsoDate(session.StartDay).substr(0, 7);
    case GroupBy::Project:
        break;
    }
    return std::string(project);
}

namespace {

// The group of a key, made the first time it is met.
size_t GroupOf(ReportTotals& totals, std::string key) {
    auto [it, added] = totals.Index.try_emplace(key, totals.Groups.size());
    if (added) totals.Groups.push_back({std::move(key), 0, 0, 0});
    return it->second;
}

} // namespace

size_t FindGroup(ReportTotals& totals, const SessionRecord& session, std::string_view project) {
    switch (totals.By) {
    case GroupBy::Module: {
        ReportTotals::RecentModule& recent = totals.Modules[PlaceOf(session.Key, 6)];
        if (recent.Group == SIZE_MAX || !(recent.Key == session.Key))
            recent = {session.Key, GroupOf(totals, std::string(session.Module))};
        return recent.Group;
    }
    case GroupBy::Project:
        if (totals.LastGroup == SIZE_MAX || totals.Groups[totals.LastGroup].Key != project)
            totals.LastGroup = GroupOf(totals, std::string(project));
        return totals.LastGroup;
    case GroupBy::Day:
    case GroupBy::Week:
    case GroupBy::Month:
        break;
    }
    if (session.StartDay != totals.LastDay) {
        ReportTotals::RecentDay& recent =
            totals.Days[static_cast<uint64_t>(session.StartDay) % totals.Days.size()];
        if (recent.Day != session.StartDay)
            recent = {session.StartDay, GroupOf(totals, GroupKey(totals.By, session, project))};
        totals.LastDay = session.StartDay;
        totals.LastGroup = recent.Group;
    }
    return totals.LastGroup;
}

std::vector<GroupTotal> SortedGroups(const ReportTotals& totals) {
    std::vector<GroupTotal> groups = totals.Groups;
    std::sort(groups.begin(), groups.end(),
              [](const GroupTotal& a, const GroupTotal& b) { return a.Key < b.Key; });
    return groups;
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
    if (seconds < 0) seconds = 0;
    const int64_t h = seconds / 3600;
    const int m = static_cast<int>(seconds / 60 % 60), s = static_cast<int>(seconds % 60);
    std::string text = (h < 10 ? "0" : "") + std::to_string(h) + ":";
    text += static_cast<char>('0' + m / 10);
    text += static_cast<char>('0' + m % 10);
    text += ':';
    text += static_cast<char>('0' + s / 10);
    text += static_cast<char>('0' + s % 10);
    return text;
}

} // namespace ProjectLog
