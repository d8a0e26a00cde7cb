// Sessions folded into the rows of a report: by one grouping or several
// (project, then module), each session's time cut at every midnight it passes,
// so that it counts on the days it was worked and only within the days asked
// for, and for a grid into one cell a day, ISO week or month. Pure: a session
// in, the rows out; the caller reads the logs and prints them.
#pragma once
#include "projectlog/report.h"
#include "projectlog/session_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ProjectLog {

struct TableSpec {
    std::vector<GroupBy> By{GroupBy::Module}; // the rows' keys in order; none: one row
    Across Columns = Across::None;            // a grid's columns
    int64_t From = INT64_MIN, To = INT64_MAX; // the days counted, both included
};

// What tells a row from another: the parts of a key its groupings use, the
// others zero.
struct RowKey {
    ModuleKey Module;
    uint64_t Rest = 0; // the project's number in the high half, the period's in the low
    bool operator==(const RowKey& other) const {
        return Module == other.Module && Rest == other.Rest;
    }
};
inline size_t PlaceOfRow(const RowKey& key, int bits) {
    const uint64_t mixed =
        key.Module.Low ^ (key.Module.High * 31) ^ (key.Rest * 0xBF58476D1CE4E5B9u);
    return static_cast<size_t>((mixed * 0x9E3779B97F4A7C15u) >> (64 - bits));
}
struct RowKeyHash {
    size_t operator()(const RowKey& key) const { return PlaceOfRow(key, 64 - 1); }
};

struct FoldedRow {
    RowKey Key;
    std::vector<std::string> Keys; // a text for each grouping, code page 437
    int64_t Seconds = 0, Sessions = 0, OpenSessions = 0;
    int64_t LastSession = -1;      // the last session counted, once however many pieces it gave
    std::vector<size_t> Subtotals; // the subtotals it goes into, sharing its first 1, 2... keys
    int64_t CellBase = 0;          // the column of Cells[0]
    std::vector<int64_t> Cells;    // seconds, a grid's columns from CellBase on
};

// A subtotal's sessions, each counted once, however many of its rows it gave time to.
struct SubtotalCount {
    int64_t Sessions = 0, OpenSessions = 0, LastSession = -1;
};

struct ReportTable {
    static constexpr int64_t DaySeconds = 86400;
    TableSpec Spec;
    // Made from Spec by StartTable, for the loop: what a row's key holds.
    bool ByModule = false, ByProject = false;
    Across DatePart = Across::None;
    bool Cut = false; // a session's pieces may go to rows of their own, or fall out of the days
    std::vector<FoldedRow> Rows; // in the order they were met
    std::unordered_map<RowKey, size_t, RowKeyHash> Index;
    // The rows pieces went to lately, found again by their keys.
    struct RecentRow {
        RowKey Key;
        size_t Row = SIZE_MAX;
    };
    std::array<RecentRow, 256> Recent{};
    // Projects by number; the one of the session before, by its title.
    std::unordered_map<std::string, uint32_t> Projects;
    std::string LastTitle;
    uint32_t LastProject = UINT32_MAX;
    // The day the last piece fell on: its period as a row's key, and its column.
    int64_t MemoDay = INT64_MIN, MemoPart = 0, MemoColumn = 0;
    std::unordered_map<std::string, size_t> SubtotalIndex;
    std::vector<SubtotalCount> Subtotals;
    int64_t Seconds = 0, Sessions = 0, OpenSessions = 0;
    int64_t Serial = 0; // sessions given so far
};

ReportTable StartTable(TableSpec spec);

// Apart from the loop that adds a session, which seldom needs them.
[[gnu::noinline]] size_t FindRow(ReportTable& table, const RowKey& key, const SessionRecord& s,
                                 std::string_view project);
[[gnu::noinline]] uint32_t FindProject(ReportTable& table, std::string_view project);
[[gnu::noinline]] void MemoizeDay(ReportTable& table, int64_t day);
[[gnu::noinline]] void GrowCells(FoldedRow& row, int64_t column, int64_t seconds);
[[gnu::noinline]] void CountInSubtotals(ReportTable& table, const FoldedRow& row, bool open);
[[gnu::noinline]] void AddCutSession(ReportTable& table, const SessionRecord& s,
                                     std::string_view project, int64_t seconds);

// Adds seconds of the session, all worked on day, to its row.
inline void AddPiece(ReportTable& t, const SessionRecord& s, std::string_view project, int64_t day,
                     int64_t seconds) {
    RowKey key;
    if (t.ByModule) key.Module = s.Key;
    if (t.ByProject) {
        const bool same = project.size() == t.LastTitle.size() &&
                          std::char_traits<char>::compare(project.data(), t.LastTitle.data(),
                                                          project.size()) == 0;
        key.Rest =
            uint64_t{same && t.LastProject != UINT32_MAX ? t.LastProject : FindProject(t, project)}
            << 32;
    }
    if (t.DatePart != Across::None || t.Spec.Columns != Across::None) {
        if (day != t.MemoDay) MemoizeDay(t, day);
        key.Rest |= static_cast<uint32_t>(t.MemoPart);
    }
    ReportTable::RecentRow& recent = t.Recent[PlaceOfRow(key, 8)];
    const size_t at =
        recent.Row != SIZE_MAX && recent.Key == key ? recent.Row : FindRow(t, key, s, project);
    FoldedRow& row = t.Rows[at];
    row.Seconds += seconds;
    t.Seconds += seconds;
    if (row.LastSession != t.Serial) {
        row.LastSession = t.Serial;
        ++row.Sessions;
        if (s.Open) ++row.OpenSessions;
        if (!row.Subtotals.empty()) CountInSubtotals(t, row, s.Open);
    }
    if (t.Spec.Columns != Across::None) {
        const uint64_t place = static_cast<uint64_t>(t.MemoColumn - row.CellBase);
        if (place < row.Cells.size())
            row.Cells[place] += seconds;
        else
            GrowCells(row, t.MemoColumn, seconds);
    }
}

// Adds a session of seconds from its start (0 for an open session not
// counted) to the rows of the days it was worked within the days counted.
// Inline, as it is asked once a line: a session within its day goes to one
// row, mostly one found again among those met lately.
inline void AddSession(ReportTable& t, const SessionRecord& s, std::string_view project,
                       int64_t seconds) {
    ++t.Serial;
    if (!t.Cut || s.Start + seconds <= ReportTable::DaySeconds) [[likely]] {
        if (s.StartDay < t.Spec.From || s.StartDay > t.Spec.To) return;
        AddPiece(t, s, project, s.StartDay, seconds);
        ++t.Sessions;
        if (s.Open) ++t.OpenSessions;
        return;
    }
    AddCutSession(t, s, project, seconds);
}

enum class RowKind : uint8_t { Group, Subtotal, Total };

struct ReportRow {
    RowKind Kind = RowKind::Group;
    size_t Depth = 0;              // a subtotal's: how many first keys its groups share
    std::vector<std::string> Keys; // a group's texts; of a subtotal the first Depth
    int64_t Seconds = 0, Sessions = 0, OpenSessions = 0;
    std::vector<int64_t> Cells; // a grid's seconds, one a column
};

struct ReportRows {
    std::vector<GroupBy> By;
    Across Columns = Across::None;
    std::vector<int64_t> Periods; // a grid's columns, periods in time order
    // The groups sorted by their keys (dates in time order, names by their
    // bytes); with two groupings or more, after the groups that share their
    // first keys, their subtotal, the deeper first; the total last.
    std::vector<ReportRow> Rows;
};

// A grid's columns are every period of the days counted; where those are
// open, from the first to the last period that has time.
ReportRows RowsOf(const ReportTable& table);

// The days that seconds from start (seconds into startDay) reach, each with
// the seconds worked on it, within from to to: each(day, seconds) in time order.
template <typename Each>
void CutAtMidnight(int64_t startDay, int64_t start, int64_t seconds, int64_t from, int64_t to,
                   Each&& each) {
    constexpr int64_t D = ReportTable::DaySeconds;
    int64_t day = startDay, left = seconds, into = start;
    if (day < from) { // straight to the first day counted
        const int64_t skipped = (from - day) * D - into;
        if (skipped >= left) return;
        left -= skipped;
        day = from;
        into = 0;
    }
    for (; left > 0 && day <= to; ++day, into = 0) {
        const int64_t piece = left < D - into ? left : D - into;
        each(day, piece);
        left -= piece;
    }
}

} // namespace ProjectLog
