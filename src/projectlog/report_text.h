// A report's rows as text: a table, a grid cut into blocks of columns that
// fit a width, or CSV records. Pure: the texts are the logs' code page 437, a
// byte a column; the caller converts and prints them.
#pragma once
#include "projectlog/report.h"
#include "projectlog/report_table.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ProjectLog {

// The heading of a grouping's column: "Module", "Day", "Week", "Month", "Project".
std::string_view HeadingOf(GroupBy by);

// The texts of a row's key columns: a group's keys; a subtotal's shared keys,
// then "Total", then blanks; the total's "Total", then blanks.
std::vector<std::string> KeyCells(const ReportRows& rows, const ReportRow& row);

// The table: a line of headings, then a line for each row in turn: the keys
// left-aligned, the time and the sessions right-aligned, two blanks apart.
std::vector<std::string> TableLines(const ReportRows& rows, TimeStyle style);

// The grid: headings (for days, a line of weekdays over the dates MM-DD),
// then a line a row; a column a period, a cell blank where it has no time,
// then the Total column. Columns that do not fit width go on in further
// blocks, a blank line between, each with the key columns again and the
// Total column in the last. No line ends in a blank.
std::vector<std::string> GridLines(const ReportRows& rows, TimeStyle style, size_t width);

// The same rows as CSV records (RFC 4180), each without its line end: the
// headings of the key columns, then the periods ("2026-12-21", "2026-W52",
// "2026-12"), then Total; a record a row, a period without time empty.
std::vector<std::string> CsvRecords(const ReportRows& rows, TimeStyle style);

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text);

} // namespace ProjectLog
