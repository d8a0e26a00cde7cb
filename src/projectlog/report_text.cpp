#include "projectlog/report_text.h"

#include <algorithm>
#include <array>

namespace ProjectLog {
namespace {

constexpr std::string_view TotalWord = "Total";
constexpr std::string_view Separator = "  ";

constexpr std::array<std::string_view, 7> WeekdayNames{"Mon", "Tue", "Wed", "Thu",
                                                       "Fri", "Sat", "Sun"};
static_assert(WeekdayNames.size() == 7, "a name for each day of the week, Monday first");

std::string Left(std::string_view text, size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string Right(std::string_view text, size_t width) {
    std::string out(text.size() < width ? width - text.size() : 0, ' ');
    return out.append(text);
}

std::string WithoutTrailingBlanks(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string SessionsText(const ReportRow& row) {
    std::string text = std::to_string(row.Sessions);
    if (row.Kind != RowKind::Total && row.OpenSessions > 0)
        text += " (" + std::to_string(row.OpenSessions) + " open)";
    return text;
}

std::string CellText(int64_t seconds, TimeStyle style) {
    return seconds > 0 ? TimeText(seconds, style) : "";
}

// The key columns' widths: each as wide as its heading and its widest text.
std::vector<size_t> KeyWidths(const ReportRows& rows) {
    std::vector<size_t> widths;
    for (const GroupBy by : rows.By) widths.push_back(HeadingOf(by).size());
    for (const ReportRow& row : rows.Rows) {
        const std::vector<std::string> cells = KeyCells(rows, row);
        for (size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
    }
    return widths;
}

// The key columns of a line, each left-aligned in its width, two blanks apart.
std::string KeysPart(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += Separator;
        out += Left(cells[i], widths[i]);
    }
    return out;
}

size_t Weekday(int64_t day) {
    return static_cast<size_t>(((day + 3) % 7 + 7) % 7); // 1 January 1970 was a Thursday
}

} // namespace

std::string_view HeadingOf(GroupBy by) {
    switch (by) {
    case GroupBy::Module:
        return "Module";
    case GroupBy::Day:
        return "Day";
    case GroupBy::Week:
        return "Week";
    case GroupBy::Month:
        return "Month";
    case GroupBy::Project:
        break;
    }
    return "Project";
}

std::vector<std::string> KeyCells(const ReportRows& rows, const ReportRow& row) {
    std::vector<std::string> cells(rows.By.size());
    switch (row.Kind) {
    case RowKind::Group:
        for (size_t i = 0; i < cells.size() && i < row.Keys.size(); ++i) cells[i] = row.Keys[i];
        break;
    case RowKind::Subtotal:
        for (size_t i = 0; i < row.Depth && i < cells.size(); ++i) cells[i] = row.Keys[i];
        if (row.Depth < cells.size()) cells[row.Depth] = TotalWord;
        break;
    case RowKind::Total:
        if (!cells.empty()) cells[0] = TotalWord;
        break;
    }
    return cells;
}

std::vector<std::string> TableLines(const ReportRows& rows, TimeStyle style) {
    const std::vector<size_t> keyWidths = KeyWidths(rows);
    std::vector<std::string> times, sessions;
    size_t timeWidth = 4, countWidth = 8; // "Time", "Sessions"
    for (const ReportRow& row : rows.Rows) {
        times.push_back(TimeText(row.Seconds, style));
        sessions.push_back(SessionsText(row));
        timeWidth = std::max(timeWidth, times.back().size());
        countWidth = std::max(countWidth, sessions.back().size());
    }
    std::vector<std::string> headings;
    for (const GroupBy by : rows.By) headings.emplace_back(HeadingOf(by));
    const auto line = [&](const std::vector<std::string>& keys, std::string_view time,
                          std::string_view count) {
        std::string text = KeysPart(keys, keyWidths);
        if (!keys.empty()) text += Separator;
        return text + Right(time, timeWidth) + std::string(Separator) + Right(count, countWidth);
    };
    std::vector<std::string> lines{line(headings, "Time", "Sessions")};
    for (size_t i = 0; i < rows.Rows.size(); ++i)
        lines.push_back(line(KeyCells(rows, rows.Rows[i]), times[i], sessions[i]));
    return lines;
}

std::vector<std::string> GridLines(const ReportRows& rows, TimeStyle style, size_t width) {
    const std::vector<size_t> keyWidths = KeyWidths(rows);
    std::vector<std::string> headings;
    for (const GroupBy by : rows.By) headings.emplace_back(HeadingOf(by));
    const bool days = rows.Columns == Across::Day;
    // The columns in turn, the periods and then Total: heading, weekday, cells.
    struct Column {
        std::string Heading, Weekday;
        std::vector<std::string> Cells;
        size_t Width = 0;
    };
    std::vector<Column> columns;
    for (size_t p = 0; p <= rows.Periods.size(); ++p) {
        Column column;
        const bool total = p == rows.Periods.size();
        if (total) {
            column.Heading = TotalWord;
        } else if (days) {
            column.Heading = PeriodLabel(Across::Day, rows.Periods[p]).substr(5); // MM-DD
            column.Weekday = WeekdayNames[Weekday(rows.Periods[p])];
        } else {
            column.Heading = PeriodLabel(rows.Columns, rows.Periods[p]);
        }
        column.Width = column.Heading.size();
        for (const ReportRow& row : rows.Rows) {
            column.Cells.push_back(total ? TimeText(row.Seconds, style)
                                         : CellText(row.Cells[p], style));
            column.Width = std::max(column.Width, column.Cells.back().size());
        }
        columns.push_back(std::move(column));
    }
    std::vector<std::string> keys;
    for (const ReportRow& row : rows.Rows) keys.push_back(KeysPart(KeyCells(rows, row), keyWidths));
    const std::string headingKeys = KeysPart(headings, keyWidths);
    const std::string blankKeys(headingKeys.size(), ' ');

    std::vector<std::string> lines;
    for (size_t first = 0; first < columns.size();) {
        // As many columns as fit, one at least.
        size_t end = first, used = headingKeys.size();
        while (end < columns.size() &&
               (end == first || used + Separator.size() + columns[end].Width <= width))
            used += Separator.size() + columns[end++].Width;
        if (!lines.empty()) lines.emplace_back();
        // Each cell put straight on the line: a grid of days has a great many.
        const auto cellsLine = [&](const std::string& lead, auto&& text) {
            std::string line = lead;
            for (size_t c = first; c < end; ++c) {
                if (c != first || !lead.empty()) line += Separator;
                const std::string& cell = text(columns[c]);
                if (cell.size() < columns[c].Width)
                    line.append(columns[c].Width - cell.size(), ' ');
                line += cell;
            }
            lines.push_back(WithoutTrailingBlanks(std::move(line)));
        };
        if (days)
            cellsLine(blankKeys, [](const Column& c) -> const std::string& { return c.Weekday; });
        cellsLine(headingKeys, [](const Column& c) -> const std::string& { return c.Heading; });
        for (size_t r = 0; r < rows.Rows.size(); ++r)
            cellsLine(keys[r], [r](const Column& c) -> const std::string& { return c.Cells[r]; });
        first = end;
    }
    return lines;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> CsvRecords(const ReportRows& rows, TimeStyle style) {
    const auto record = [](const std::vector<std::string>& fields) {
        std::string text;
        for (size_t i = 0; i < fields.size(); ++i) text += (i > 0 ? "," : "") + CsvField(fields[i]);
        return text;
    };
    std::vector<std::string> heading;
    for (const GroupBy by : rows.By) heading.emplace_back(HeadingOf(by));
    for (const int64_t p : rows.Periods) heading.push_back(PeriodLabel(rows.Columns, p));
    heading.emplace_back(TotalWord);
    std::vector<std::string> records{record(heading)};
    for (const ReportRow& row : rows.Rows) {
        std::vector<std::string> fields = KeyCells(rows, row);
        for (size_t p = 0; p < rows.Periods.size(); ++p)
            fields.push_back(CellText(row.Cells[p], style));
        fields.push_back(TimeText(row.Seconds, style));
        records.push_back(record(fields));
    }
    return records;
}

} // namespace ProjectLog
