#include "projectlog/report_table.h"

#include <algorithm>
#include <numeric>

namespace ProjectLog {

ReportTable StartTable(TableSpec spec) {
    ReportTable table;
    for (const GroupBy by : spec.By) {
        if (by == GroupBy::Module) table.ModuleMask = ~uint64_t{0};
        table.ByProject = table.ByProject || by == GroupBy::Project;
        if (PeriodsOf(by) != Across::None) table.DatePart = PeriodsOf(by);
    }
    table.Dated = table.DatePart != Across::None || spec.Columns != Across::None;
    const auto dayOrNone = [](Across a) { return a == Across::None || a == Across::Day; };
    table.DaysOnly = dayOrNone(table.DatePart) && dayOrNone(spec.Columns);
    if (table.DatePart != Across::None || spec.Columns != Across::None || spec.From != INT64_MIN ||
        spec.To != INT64_MAX)
        table.CutPast = spec.From <= spec.To ? ReportTable::DaySeconds : INT64_MIN;
    table.DaySpan = static_cast<uint64_t>(spec.To) - static_cast<uint64_t>(spec.From);
    table.RowRoom = 4;
    if (spec.Columns == Across::None) {
        table.ColumnsHeld = 1;
        table.Cells.assign(table.RowRoom, 0);
        table.Column = table.Cells.data();
    }
    table.Spec = std::move(spec);
    return table;
}

uint32_t FindProject(ReportTable& t, std::string_view project) {
    const auto [it, added] =
        t.Projects.try_emplace(std::string(project), static_cast<uint32_t>(t.Projects.size()));
    t.TitleAt = project.data();
    t.TitleSize = project.size();
    t.LastProject = it->second;
    return it->second;
}

namespace {

// The day's period; a month's found again from its first and last day, not
// from the calendar each new day, which held the grids well below a report by
// module (docs/BENCHMARKS.md, timesheet rows).
int64_t PeriodOf(ReportTable& t, Across across, int64_t day) {
    if (across != Across::Month) return PeriodIndex(across, day);
    if (day < t.MonthFirst || day > t.MonthLast) {
        t.Month = PeriodIndex(Across::Month, day);
        t.MonthFirst = PeriodStart(Across::Month, t.Month);
        t.MonthLast = PeriodStart(Across::Month, t.Month + 1) - 1;
    }
    return t.Month;
}

} // namespace

void MemoizeDay(ReportTable& t, int64_t day) {
    t.MemoPart = t.DatePart != Across::None ? PeriodOf(t, t.DatePart, day) : 0;
    if (t.Spec.Columns != Across::None) TakeColumn(t, PeriodOf(t, t.Spec.Columns, day));
    // The days the same hold for: the period's, of rows or columns; the day's
    // alone when both are dates.
    t.MemoFirst = day;
    t.MemoSpan = 0;
    if ((t.DatePart == Across::None) == (t.Spec.Columns == Across::None)) return;
    const Across across = t.DatePart != Across::None ? t.DatePart : t.Spec.Columns;
    const int64_t index = t.DatePart != Across::None ? t.MemoPart : t.MemoColumn;
    t.MemoFirst = PeriodStart(across, index);
    t.MemoSpan = static_cast<uint64_t>(PeriodStart(across, index + 1) - 1 - t.MemoFirst);
}

void HoldColumn(ReportTable& t, int64_t column) {
    if (t.ColumnsHeld == 0) {
        t.FirstColumn = column;
        t.ColumnsHeld = 1;
        t.Cells.assign(t.RowRoom, 0);
        return;
    }
    // Half as many columns again as held, or as many as it takes, on the side
    // the column is: days met backwards move no more cells than forwards.
    const int64_t more = std::max(
        t.ColumnsHeld / 2, column < t.FirstColumn ? t.FirstColumn - column
                                                  : column - t.FirstColumn - t.ColumnsHeld + 1);
    if (column < t.FirstColumn) {
        t.Cells.insert(t.Cells.begin(), static_cast<size_t>(more) * t.RowRoom, 0);
        t.FirstColumn -= more;
    } else {
        t.Cells.resize(static_cast<size_t>(t.ColumnsHeld + more) * t.RowRoom, 0);
    }
    t.ColumnsHeld += more;
}

size_t AddRow(ReportTable& t, const SessionRecord& s, std::string_view project, int64_t day) {
    FoldedRow row;
    row.Key = KeyOf(t, s, project, day);
    std::string prefix;
    for (const GroupBy by : t.Spec.By) {
        switch (by) {
        case GroupBy::Module:
            row.Keys.emplace_back(s.Module);
            break;
        case GroupBy::Project:
            row.Keys.emplace_back(project);
            break;
        case GroupBy::Day:
        case GroupBy::Week:
        case GroupBy::Month:
            row.Keys.push_back(PeriodLabel(t.DatePart, t.MemoPart));
            break;
        }
        if (row.Keys.size() == t.Spec.By.size()) break;
        // The subtotal of the rows that share the keys so far.
        prefix += row.Keys.back();
        prefix += '\x1F';
        const auto [sub, made] = t.SubtotalIndex.try_emplace(prefix, t.Subtotals.size());
        if (made) t.Subtotals.emplace_back();
        row.Subtotals.push_back(sub->second);
    }
    const size_t at = t.Rows.size();
    t.Rows.push_back(std::move(row));
    if (t.Rows.size() > t.RowRoom) {
        // Twice the room in every column, the cells held moved to their places.
        const size_t room = t.RowRoom * 2;
        std::vector<int64_t> cells(static_cast<size_t>(t.ColumnsHeld) * room, 0);
        for (size_t c = 0; c < static_cast<size_t>(t.ColumnsHeld); ++c)
            std::copy_n(t.Cells.begin() + static_cast<ptrdiff_t>(c * t.RowRoom), t.RowRoom,
                        cells.begin() + static_cast<ptrdiff_t>(c * room));
        t.Cells = std::move(cells);
        t.RowRoom = room;
        t.Column = t.Cells.data() + static_cast<size_t>(t.MemoColumn - t.FirstColumn) * room;
    }
    const auto place = [&](size_t r) {
        size_t i = HashOfRow(t.Rows[r].Key) >> t.PlaceShift;
        while (t.Places[i].Row != SIZE_MAX) i = (i + 1) & t.PlaceMask;
        t.Places[i] = {t.Rows[r].Key, r};
    };
    if (t.Rows.size() * 2 > t.Places.size()) {
        // Twice the places once half are taken, every row placed again.
        --t.PlaceShift;
        t.Places.assign(t.Places.size() * 2, {});
        t.PlaceMask = t.Places.size() - 1;
        for (size_t r = 0; r < t.Rows.size(); ++r) place(r);
    } else {
        place(at);
    }
    return at;
}

void AddCutSession(ReportTable& t, const SessionRecord& s, std::string_view project,
                   int64_t seconds) {
    ++t.Serial;
    bool counted = false;
    const auto add = [&](int64_t day, int64_t piece) {
        const size_t r = RowOf(t, s, project, day);
        FoldedRow& row = t.Rows[r];
        t.Column[r] += piece;
        if (row.LastSession != t.Serial) {
            row.LastSession = t.Serial;
            ++row.Sessions;
            if (s.Open) ++row.OpenSessions;
            for (const size_t at : row.Subtotals) {
                SubtotalCount& sub = t.Subtotals[at];
                if (sub.LastSession != t.Serial) {
                    sub.LastSession = t.Serial;
                } else {
                    ++sub.Repeats;
                    if (s.Open) ++sub.OpenRepeats;
                }
            }
        }
        counted = true;
    };
    if (t.DatePart == Across::None && t.Spec.Columns == Across::None) {
        // One row takes every piece: only what falls within the days counts.
        int64_t within = 0;
        bool any = false;
        CutAtMidnight(s.StartDay, s.Start, seconds, t.Spec.From, t.Spec.To,
                      [&](int64_t, int64_t piece) {
                          within += piece;
                          any = true;
                      });
        if (any) add(s.StartDay, within);
    } else {
        CutAtMidnight(s.StartDay, s.Start, seconds, t.Spec.From, t.Spec.To, add);
    }
    if (!counted) return;
    ++t.Sessions;
    if (s.Open) ++t.OpenSessions;
}

namespace {

void AddCells(std::vector<int64_t>& into, const std::vector<int64_t>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) into[i] += cells[i];
}

} // namespace

ReportRows RowsOf(const ReportTable& t) {
    ReportRows out;
    out.By = t.Spec.By;
    out.Columns = t.Spec.Columns;
    if (t.Spec.Columns != Across::None) {
        int64_t first = t.FirstMet, last = t.LastMet;
        if (t.Spec.From != INT64_MIN) first = PeriodIndex(t.Spec.Columns, t.Spec.From);
        if (t.Spec.To != INT64_MAX) last = PeriodIndex(t.Spec.Columns, t.Spec.To);
        for (int64_t p = first; p <= last && first != INT64_MAX && last != INT64_MIN; ++p)
            out.Periods.push_back(p);
    }
    const size_t columns = out.Periods.size();
    const auto cellsOf = [&](size_t r) {
        std::vector<int64_t> cells(columns, 0);
        for (size_t i = 0; i < columns; ++i) {
            const auto held = static_cast<uint64_t>(out.Periods[i] - t.FirstColumn);
            if (held < static_cast<uint64_t>(t.ColumnsHeld))
                cells[i] = t.Cells[held * t.RowRoom + r];
        }
        return cells;
    };
    const auto secondsOf = [&](size_t r) {
        int64_t seconds = 0;
        for (size_t c = 0; c < static_cast<size_t>(t.ColumnsHeld); ++c)
            seconds += t.Cells[c * t.RowRoom + r];
        return seconds;
    };

    std::vector<size_t> order(t.Rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return t.Rows[a].Keys < t.Rows[b].Keys; });
    const size_t depth = t.Spec.By.size();
    // The subtotals under way, one for each number of first keys shared, 1 up.
    std::vector<ReportRow> open(depth > 1 ? depth - 1 : 0);
    ReportRow total;
    total.Kind = RowKind::Total;
    total.Cells.assign(columns, 0);
    for (ReportRow& sub : open) {
        sub.Kind = RowKind::Subtotal;
        sub.Cells.assign(columns, 0);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const FoldedRow& row = t.Rows[order[i]];
        ReportRow group;
        group.Keys = row.Keys;
        group.Seconds = secondsOf(order[i]);
        group.Sessions = row.Sessions;
        group.OpenSessions = row.OpenSessions;
        if (columns > 0) group.Cells = cellsOf(order[i]);
        total.Seconds += group.Seconds;
        AddCells(total.Cells, group.Cells);
        for (ReportRow& sub : open) {
            sub.Seconds += group.Seconds;
            sub.Sessions += group.Sessions;
            sub.OpenSessions += group.OpenSessions;
            AddCells(sub.Cells, group.Cells);
        }
        if (depth > 0) out.Rows.push_back(std::move(group)); // without groupings the total says all
        // The keys this row shares with the next, none at the last.
        size_t shared = 0;
        if (i + 1 < order.size()) {
            const std::vector<std::string>& next = t.Rows[order[i + 1]].Keys;
            while (shared < depth && row.Keys[shared] == next[shared]) ++shared;
        }
        for (size_t d = depth - 1; d >= 1 && d < depth && shared < d; --d) {
            ReportRow& sub = open[d - 1];
            sub.Depth = d;
            sub.Keys.assign(row.Keys.begin(), row.Keys.begin() + static_cast<ptrdiff_t>(d));
            const SubtotalCount& count = t.Subtotals[row.Subtotals[d - 1]];
            sub.Sessions -= count.Repeats;
            sub.OpenSessions -= count.OpenRepeats;
            out.Rows.push_back(sub);
            sub.Seconds = sub.Sessions = sub.OpenSessions = 0;
            sub.Cells.assign(columns, 0);
        }
    }
    total.Sessions = t.Sessions;
    total.OpenSessions = t.OpenSessions;
    out.Rows.push_back(std::move(total));
    return out;
}

} // namespace ProjectLog
