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
inline uint64_t HashOfRow(const RowKey& key) {
    return ((key.Module.Low ^ (key.Module.High * 31)) + key.Rest * 0xBF58476D1CE4E5B9u) *
           0x9E3779B97F4A7C15u;
}

// A row's seconds are in the table's cells, under its number.
struct FoldedRow {
    RowKey Key;
    std::vector<std::string> Keys; // a text for each grouping, code page 437
    int64_t Sessions = 0, OpenSessions = 0;
    int64_t LastSession = -1;      // of a session cut in pieces, the last counted: counted once
    std::vector<size_t> Subtotals; // the subtotals it goes into, sharing its first 1, 2... keys
};

// The sessions cut in pieces that a subtotal's rows count more than once: its
// sessions are its rows' less these. Counted so, a session within its day
// does nothing for the subtotals, which took a tenth of a report by two
// groupings when each session was counted in them.
struct SubtotalCount {
    int64_t Repeats = 0, OpenRepeats = 0, LastSession = -1;
};

struct ReportTable {
    static constexpr int64_t DaySeconds = 86400;
    ReportTable() = default;
    // Moved, Column still points into Cells; a copy's would not.
    ReportTable(ReportTable&&) = default;
    ReportTable& operator=(ReportTable&&) = default;
    TableSpec Spec;
    // Made from Spec by StartTable, for the loop: what a row's key holds.
    uint64_t ModuleMask = 0; // all ones when rows are by module
    bool ByProject = false;
    Across DatePart = Across::None;
    bool Dated = false;    // a row's key or column depends on the day
    bool DaysOnly = false; // and on nothing but the day: no week or month to work out
    // A session that passes this many seconds into its start day is cut in
    // pieces: a day when pieces may go to rows of their own or fall out of the
    // days, else never. Below any start when no day is counted.
    int64_t CutPast = INT64_MAX;
    uint64_t DaySpan = UINT64_MAX; // Spec.To less Spec.From, unsigned: the days counted after From
    std::vector<FoldedRow> Rows;   // in the order they were met
    // The rows by their keys, in places found from the key's hash and on: at
    // most half of them taken. A table of its own, as a map (made of lists)
    // took a third of the time a line costs when days each made a row.
    struct RowPlace {
        RowKey Key;
        size_t Row = SIZE_MAX;
    };
    std::vector<RowPlace> Places = std::vector<RowPlace>(64);
    int PlaceShift = 64 - 6; // a hash's top bits are its place
    size_t PlaceMask = 64 - 1;
    // Projects by number; the log's, found again by where its title is held.
    std::unordered_map<std::string, uint32_t> Projects;
    const char* TitleAt = nullptr;
    size_t TitleSize = 0;
    uint32_t LastProject = UINT32_MAX;
    size_t LastRow = SIZE_MAX; // the row a piece went to last
    // The day the last piece fell on: its period as a row's key, and its
    // column, which hold for the period's days, from MemoFirst to MemoSpan
    // after it. Worked out again for each new day of a week, the period cost
    // a grid by weeks 3% of its instructions.
    int64_t MemoDay = INT64_MIN, MemoPart = 0, MemoColumn = 0;
    int64_t MemoFirst = INT64_MIN;
    uint64_t MemoSpan = 0;
    // The rows' seconds: a grid's columns from FirstColumn on, one column for
    // a table without them, each column the cells of every row side by side
    // (RowRoom of them). A piece's cell is then found from its row's number
    // alone in Column, the cells of MemoColumn, found when the day changes:
    // kept apart for each row and found again on every line, the cells held
    // the grids below a table's rate (docs/BENCHMARKS.md, timesheet rows).
    std::vector<int64_t> Cells;
    size_t RowRoom = 0;
    int64_t FirstColumn = 0, ColumnsHeld = 0;
    int64_t* Column = nullptr;
    int64_t FirstMet = INT64_MAX, LastMet = INT64_MIN;                // the columns pieces went to
    int64_t Month = 0, MonthFirst = INT64_MAX, MonthLast = INT64_MIN; // the month met last
    std::unordered_map<std::string, size_t> SubtotalIndex;
    std::vector<SubtotalCount> Subtotals;
    int64_t Sessions = 0, OpenSessions = 0;
    int64_t Serial = 0; // the sessions cut in pieces so far, each counted once a row
};

ReportTable StartTable(TableSpec spec);

// The sessions that follow are another log's: its project is looked up again
// at its first session, and then known by where its title is held, which must
// stay there until the next StartLog. Compared as text on every line, the
// title cost a report by project a tenth of its rate.
inline void StartLog(ReportTable& table) {
    table.TitleAt = nullptr;
    table.TitleSize = 0;
}

// Apart from the loop that adds a session, which seldom needs them.
[[gnu::noinline]] size_t AddRow(ReportTable& table, const SessionRecord& s,
                                std::string_view project, int64_t day);
[[gnu::noinline]] uint32_t FindProject(ReportTable& table, std::string_view project);
[[gnu::noinline]] void MemoizeDay(ReportTable& table, int64_t day);
[[gnu::noinline]] void HoldColumn(ReportTable& table, int64_t column);
[[gnu::noinline]] void AddCutSession(ReportTable& table, const SessionRecord& s,
                                     std::string_view project, int64_t seconds);

// The grid's pieces go to column from now on, until the day changes.
inline void TakeColumn(ReportTable& t, int64_t column) {
    t.MemoColumn = column;
    if (column < t.FirstMet) t.FirstMet = column;
    if (column > t.LastMet) t.LastMet = column;
    const auto held = static_cast<uint64_t>(column - t.FirstColumn);
    if (held >= static_cast<uint64_t>(t.ColumnsHeld)) [[unlikely]]
        HoldColumn(t, column);
    t.Column = t.Cells.data() + static_cast<size_t>(column - t.FirstColumn) * t.RowRoom;
}

// The key of the row of the session's piece worked on day.
inline RowKey KeyOf(ReportTable& t, const SessionRecord& s, std::string_view project, int64_t day) {
    RowKey key;
    key.Module = {s.Key.Low & t.ModuleMask, s.Key.High & t.ModuleMask};
    if (t.ByProject) {
        const bool same = project.data() == t.TitleAt && project.size() == t.TitleSize;
        key.Rest = uint64_t{same ? t.LastProject : FindProject(t, project)} << 32;
    }
    if (t.Dated) {
        if (day != t.MemoDay) {
            t.MemoDay = day;
            // A day is its own period: only weeks and months are worked out.
            if (t.DaysOnly) {
                t.MemoPart = t.DatePart == Across::Day ? day : 0;
                if (t.Spec.Columns == Across::Day) TakeColumn(t, day);
            } else if (static_cast<uint64_t>(day) - static_cast<uint64_t>(t.MemoFirst) >
                       t.MemoSpan) {
                MemoizeDay(t, day);
            }
        }
        key.Rest |= static_cast<uint32_t>(t.MemoPart);
    }
    return key;
}

// The number of the row of the session's piece worked on day, made when it
// is new. The key is made again for a new row, never handed on: its address
// taken, it went through the stack on every line.
inline size_t RowOf(ReportTable& t, const SessionRecord& s, std::string_view project, int64_t day) {
    const RowKey key = KeyOf(t, s, project, day);
    // Rows not by module mostly take the sessions of a day, or a log, in a run,
    // and days come in time order: the next day's row was made after this
    // one's. Looked up, a day's first piece waited on memory for its place.
    if (t.ModuleMask == 0 && t.LastRow != SIZE_MAX) {
        if (key.Rest == t.Rows[t.LastRow].Key.Rest) return t.LastRow;
        if (t.LastRow + 1 < t.Rows.size() && key.Rest == t.Rows[t.LastRow + 1].Key.Rest)
            return ++t.LastRow;
    }
    const ReportTable::RowPlace* places = t.Places.data();
    for (size_t at = HashOfRow(key) >> t.PlaceShift;; at = (at + 1) & t.PlaceMask) {
        const ReportTable::RowPlace& place = places[at];
        if (place.Key.Module.Low == key.Module.Low && place.Key.Module.High == key.Module.High &&
            place.Key.Rest == key.Rest && place.Row != SIZE_MAX) [[likely]]
            return t.LastRow = place.Row;
        if (place.Row == SIZE_MAX) return t.LastRow = AddRow(t, s, project, day);
    }
}

// Adds a session of seconds from its start (0 for an open session not
// counted) to the rows of the days it was worked within the days counted.
// Inline, as it is asked once a line: a session within its day goes whole to
// one row, counted there without asking whether it was.
inline void AddSession(ReportTable& t, const SessionRecord& s, std::string_view project,
                       int64_t seconds) {
    if (s.Start + seconds > t.CutPast) [[unlikely]] {
        AddCutSession(t, s, project, seconds);
        return;
    }
    // One comparison for both ends: a day before Spec.From wraps round past DaySpan.
    if (static_cast<uint64_t>(s.StartDay) - static_cast<uint64_t>(t.Spec.From) > t.DaySpan) return;
    const size_t r = RowOf(t, s, project, s.StartDay);
    FoldedRow& row = t.Rows[r];
    ++row.Sessions;
    if (s.Open) ++row.OpenSessions;
    t.Column[r] += seconds;
    ++t.Sessions;
    if (s.Open) ++t.OpenSessions;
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
    // first keys, their subtotal, the deeper first; the total last, and
    // alone when there are no groupings.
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
