#include "app/cli/report_printing.h"

#include "app/cli/cli_text.h"
#include "platform/console/standard_output.h"
#include "projectlog/report_calendar.h"
#include "projectlog/report_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace Cli {
namespace {

void PrintLine(const std::string& cp437) {
    std::printf("%s\n", FromCp437(cp437).c_str());
}

std::string Bar(int64_t seconds, int64_t most, int width, bool utf8) {
    if (most <= 0 || width <= 0) return "";
    const int64_t eighths = seconds * width * 8 / most;
    std::string bar;
    if (!utf8) return std::string(static_cast<size_t>(eighths / 8), '#');
    static constexpr const char* Parts[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
    for (int64_t i = 0; i < eighths / 8; ++i) bar += "█";
    return bar + Parts[eighths % 8];
}

// The characters of the five steps, from none to the most.
constexpr std::array<const char*, 5> ShadeGlyphs{" ", "░", "▒", "▓", "█"};
constexpr std::array<const char*, 5> AsciiShadeGlyphs{" ", ".", ":", "+", "#"};
static_assert(ShadeGlyphs.size() == AsciiShadeGlyphs.size(), "a character for each step");

std::string WithoutTrailingBlanks(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

} // namespace

void PrintTable(const ProjectLog::ReportRows& rows, ProjectLog::TimeStyle style, bool chart) {
    const std::vector<std::string> lines = ProjectLog::TableLines(rows, style);
    int64_t most = 0;
    for (const ProjectLog::ReportRow& row : rows.Rows)
        if (row.Kind == ProjectLog::RowKind::Group) most = std::max(most, row.Seconds);
    const bool colour = chart && StandardOutput::IsTerminal() && !StandardOutput::NoColourAsked();
    const bool utf8 = StandardOutput::Utf8();
    const int barWidth = StandardOutput::Columns() - static_cast<int>(lines.front().size()) - 3;
    PrintLine(lines.front());
    for (size_t i = 0; i < rows.Rows.size(); ++i) {
        std::string line = FromCp437(lines[i + 1]);
        if (chart && rows.Rows[i].Kind == ProjectLog::RowKind::Group) {
            const std::string bar = Bar(rows.Rows[i].Seconds, most, barWidth, utf8);
            line += "  " + (colour ? "\x1b[36m" + bar + "\x1b[0m" : bar);
        }
        std::printf("%s\n", line.c_str());
    }
}

void PrintGrid(const ProjectLog::ReportRows& rows, ProjectLog::TimeStyle style) {
    const int columns = StandardOutput::Columns();
    for (const std::string& line :
         ProjectLog::GridLines(rows, style, static_cast<size_t>(columns > 0 ? columns : 80)))
        PrintLine(line);
}

void PrintCsv(const ProjectLog::ReportRows& rows, ProjectLog::TimeStyle style) {
    for (const std::string& record : ProjectLog::CsvRecords(rows, style))
        std::printf("%s\r\n", FromCp437(record).c_str());
}

void PrintCalendar(const ProjectLog::ReportRows& rows, int64_t from, int64_t to,
                   ProjectLog::TimeStyle style) {
    const std::vector<int64_t>& days = rows.Rows.back().Cells;
    const int width = StandardOutput::Columns();
    const ProjectLog::Calendar calendar =
        ProjectLog::CalendarOf(from, to, days, static_cast<size_t>(width > 0 ? width : 80));
    const StandardOutput::Shades shades = StandardOutput::TerminalShades();
    const bool colour = !shades.End.empty();
    const std::array<const char*, 5>& glyphs =
        StandardOutput::Utf8() ? ShadeGlyphs : AsciiShadeGlyphs;
    const auto cell = [&](int8_t shade) {
        if (shade == ProjectLog::OutsideShade) return std::string(calendar.CellWidth, ' ');
        const auto step = static_cast<size_t>(shade);
        std::string text;
        for (size_t i = 0; i < calendar.CellWidth; ++i)
            text += colour && shades.Background ? " " : glyphs[step];
        return colour ? shades.Start[step] + text + shades.End : text;
    };
    const std::string indent(ProjectLog::CalendarLabelWidth, ' ');
    for (size_t b = 0; b < calendar.Blocks.size(); ++b) {
        const ProjectLog::CalendarBlock& block = calendar.Blocks[b];
        if (b > 0) std::printf("\n");
        std::printf("%s\n", WithoutTrailingBlanks(indent + block.Months).c_str());
        for (size_t weekday = 0; weekday < 7; ++weekday) {
            std::string line = ProjectLog::CalendarDayLabels[weekday];
            for (const int8_t shade : block.Shades[weekday]) line += cell(shade);
            std::printf("%s\n", WithoutTrailingBlanks(line).c_str());
        }
    }
    std::string legend = indent + cell(0) + " no time";
    // Without a day of time the steps would stand for nothing.
    for (size_t k = 1; k < calendar.UpTo.size() && calendar.Seconds > 0; ++k)
        legend += "  " + cell(static_cast<int8_t>(k)) + " up to " +
                  ProjectLog::TimeText(calendar.UpTo[k], style);
    std::printf("%s\n", legend.c_str());
    std::printf("%sTotal %s on %lld %s, %s to %s\n", indent.c_str(),
                ProjectLog::TimeText(calendar.Seconds, style).c_str(),
                static_cast<long long>(calendar.DaysWorked),
                calendar.DaysWorked == 1 ? "day" : "days", ProjectLog::IsoDate(from).c_str(),
                ProjectLog::IsoDate(to).c_str());
}

} // namespace Cli
