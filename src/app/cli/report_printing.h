// How report shows its rows on standard output: a table (with a bar a group
// for --chart), a grid as wide as the terminal, CSV, or a calendar of days.
#pragma once
#include "projectlog/report.h"
#include "projectlog/report_table.h"

#include <cstdint>

namespace Cli {

void PrintTable(const ProjectLog::ReportRows& rows, ProjectLog::TimeStyle style, bool chart);
// Blocks of columns as wide as the terminal (80 columns when it is none).
void PrintGrid(const ProjectLog::ReportRows& rows, ProjectLog::TimeStyle style);
// CSV records, each ended by CR LF.
void PrintCsv(const ProjectLog::ReportRows& rows, ProjectLog::TimeStyle style);
// The days from to to of the one row of a grid by day that covers them: each
// shaded in the terminal's colours, or with the characters " ░▒▓█" (" .:+#"
// where the locale is not UTF-8); then the legend and the total.
void PrintCalendar(const ProjectLog::ReportRows& rows, int64_t from, int64_t to,
                   ProjectLog::TimeStyle style);

} // namespace Cli
