// report: the sessions of the logs totalled by group, as a table, a grid, CSV or a calendar.
#include "app/cli/cli_text.h"
#include "app/cli/log_reading.h"
#include "app/cli/report_printing.h"
#include "app/cli/subcommand.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "projectlog/report.h"
#include "projectlog/report_table.h"
#include "projectlog/session_record.h"
#include "projectlog/start_time_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Cli {
namespace {

// Turns the command line into one table spec, streams the sessions of each log into a table built
// from it and prints the rows as a calendar, CSV, grid or table. The options are checked first, so
// a bad one ends in a usage error before a log is opened. ReadLook settles grouping and columns,
// ReadRange the days, and --calendar then sets its own grouping over them. One read lock and one
// record of the files read go through all the scans, and the lock is let go before the rows are
// printed. The option helpers return an error text, empty for success.
constexpr int64_t SecondsPerDay = 86400;

// The session ST_TIME.TMP of the current directory holds, with the UTC
// instant noted for its start; not Found when there is none or no instant.
struct NotedSession {
    // While this is false the other fields hold nothing to go by, and OpenSoFar reckons from the
    // clock and the log's own date.
    bool Found = false;
    std::string FileName;
    // Seconds since midnight, as SessionRecord::Start has them, so the two can be compared.
    int32_t Start = 0;
    int64_t StartUtc = 0;
};

NotedSession ReadNotedSession() {
    NotedSession noted;
    // Each check that fails returns the record as it was made, with Found false: trouble with the
    // file is not reported, it just leaves the session to be timed by the clock.
    if (ProjectLog::ProbeStartTimeFile() != ProjectLog::StartTimeState::Present) return noted;
    const ProjectLog::StartTimeRead read = ProjectLog::ReadStartTimeFile();
    if (read.ReadFailure != DosFiles::ResultOk || !read.Record.Found ||
        !ProjectLog::IsTimeText(read.Record.Start))
        return noted;
    const std::optional<int64_t> utc = ProjectLog::ReadSessionNote(read.Record).StartUtc;
    if (!utc) return noted;
    noted = {true, read.Record.FileName, ProjectLog::TimeToSeconds(read.Record.Start), *utc};
    return noted;
}

// Seconds of an open session from its start to now: in real time for the
// session noted here, when it is this one; none for a clock set back.
int64_t OpenSoFar(const ProjectLog::SessionRecord& s, const Log& log, const NotedSession& noted) {
    // The start alone is not enough, since a session of another log may have begun at the same
    // second, so the file must match too. A log on no drive has an empty Path and is timed the
    // other way.
    if (noted.Found && s.Start == noted.Start && !log.Source.Path.empty() &&
        DosFiles::SameFile(noted.FileName, log.Source.Path)) {
        // A difference of two UTC instants is not moved by a change of time zone or summer time
        // between them.
        const int64_t seconds = NowUtc() - noted.StartUtc;
        return seconds > 0 ? seconds : 0;
    }
    int64_t today = 0;
    if (!ProjectLog::DateTextDays(TodayText(), today)) return 0;
    // Across midnight the days make up for the smaller time of day: from 23:30 (84600) to 00:15
    // (900) the next day is 86400 + 900 - 84600 = 2700 seconds.
    const int64_t seconds =
        (today - s.StartDay) * SecondsPerDay + ProjectLog::TimeToSeconds(NowText()) - s.Start;
    return seconds > 0 ? seconds : 0;
}

// The groupings of --by that are dates, as a refusal names them.
std::string DateGroupings() {
    std::vector<ProjectLog::GroupByName> dates;
    for (const ProjectLog::GroupByName& g : ProjectLog::GroupByNames)
        if (ProjectLog::PeriodsOf(g.By) != ProjectLog::Across::None) dates.push_back(g);
    return ChoiceWords(dates);
}

// The groupings of --by, joined by commas; an error text when they cannot be.
std::string ReadGroupings(std::string_view text, std::vector<ProjectLog::GroupBy>& by) {
    by.clear();
    bool dated = false;
    // The test is <= so that the empty name after a last comma is looked up as well: "day," gives
    // "day", then start is 4, the size, and the name is "".
    for (size_t start = 0; start <= text.size();) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view name = text.substr(start, comma - start);
        start = comma + 1;
        const auto* known =
            std::find_if(ProjectLog::GroupByNames.begin(), ProjectLog::GroupByNames.end(),
                         [&](const auto& g) { return g.Name == name; });
        if (known == ProjectLog::GroupByNames.end())
            return "--by takes " + ChoiceWords(ProjectLog::GroupByNames) +
                   ", or several joined by commas";
        if (std::find(by.begin(), by.end(), known->By) != by.end())
            return "--by names " + std::string(name) + " twice";
        const bool date = ProjectLog::PeriodsOf(known->By) != ProjectLog::Across::None;
        // The dates may be split one way at a time: in "day,week" the day sets dated and the week
        // is then refused, while "module,day" passes.
        if (date && dated) return "--by takes one of " + DateGroupings();
        dated = dated || date;
        by.push_back(known->By);
    }
    return "";
}

// What report is asked for beyond its days: an error text when the options
// do not go together.
std::string ReadLook(const Arguments& args, ProjectLog::TableSpec& spec) {
    if (args.Has("--by"))
        if (std::string error = ReadGroupings(args.Value("--by"), spec.By); !error.empty())
            return error;
    if (args.Has("--columns")) {
        const auto* known =
            std::find_if(ProjectLog::AcrossNames.begin(), ProjectLog::AcrossNames.end(),
                         [&](const auto& a) { return a.Name == args.Value("--columns"); });
        if (known == ProjectLog::AcrossNames.end())
            return "--columns takes " + ChoiceWords(ProjectLog::AcrossNames);
        spec.Columns = known->By;
        // This needs spec.By complete, so --by has to be read before --columns.
        for (const ProjectLog::GroupBy by : spec.By)
            if (ProjectLog::PeriodsOf(by) != ProjectLog::Across::None)
                return "--columns cannot go with --by " + DateGroupings() +
                       ": the columns are the dates";
    }
    // The calendar has a grouping, columns and printer of its own. --decimal, --open and the
    // options for the days still go with it.
    if (args.Has("--calendar"))
        for (const std::string_view other : {"--by", "--columns", "--csv", "--chart"})
            if (args.Has(other)) return "--calendar cannot go with " + std::string(other);
    if (args.Has("--chart"))
        for (const std::string_view other : {"--columns", "--csv"})
            if (args.Has(other)) return "--chart cannot go with " + std::string(other);
    return "";
}

// The days of the calendar: those asked for, a year from --from or up to
// --to given alone, or this year.
std::string CalendarDays(const Range& asked, Range& days) {
    days = asked;
    // INT64_MIN and INT64_MAX stand for an end that was not given; with both ends given there is
    // nothing to fill in.
    if (asked.From != INT64_MIN && asked.To != INT64_MAX) return "";
    int year = 0, month = 0, day = 0;
    if (asked.From != INT64_MIN) {
        ProjectLog::DayToDate(asked.From, year, month, day);
        // Both ends count, hence the day taken off: from 2024-03-15 the calendar runs to
        // 2025-03-14.
        days.To = ProjectLog::DateToDay(year + 1, month, day) - 1;
    } else if (asked.To != INT64_MAX) {
        ProjectLog::DayToDate(asked.To, year, month, day);
        days.From = ProjectLog::DateToDay(year - 1, month, day) + 1;
    } else {
        int64_t today = 0;
        if (!ProjectLog::DateTextDays(TodayText(), today))
            return "the clock gives no date: " + TodayText();
        const ProjectLog::DayRange span = ProjectLog::PeriodRange(ProjectLog::Period::Year, today);
        days.From = span.From;
        days.To = span.To;
    }
    return "";
}

} // namespace

int RunReport(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, "report");
    if (!args.Error.empty()) return UsageError("report", args.Error);
    ProjectLog::TableSpec spec;
    if (const std::string error = ReadLook(args, spec); !error.empty())
        return UsageError("report", error);
    Range range;
    if (const std::string error = ReadRange(args, range); !error.empty())
        return UsageError("report", error);
    const bool calendar = args.Has("--calendar");
    if (calendar) {
        // The copy keeps what was asked for unchanged while the result is written into range.
        if (const std::string error = CalendarDays(Range(range), range); !error.empty())
            return UsageError("report", error);
        // Done after ReadLook, which has refused --by and --columns here, so no choice of the user
        // is lost.
        spec.By.clear();
        spec.Columns = ProjectLog::Across::Day;
    }
    spec.From = range.From;
    spec.To = range.To;
    std::vector<Log> logs;
    if (!LogsToRead(args.Words, logs)) return ExitError;

    ProjectLog::ReportTable table = ProjectLog::StartTable(spec);
    const bool countOpen = args.Has("--open");
    const NotedSession noted = countOpen ? ReadNotedSession() : NotedSession{};
    int warnings = 0, read = 0;
    std::vector<std::string> notes;
    ProjectLog::ReadLock lock;
    ProjectLog::FilesRead filesRead;
    for (const Log& log : logs) {
        ProjectLog::StartLog(table);
        const auto add = [&](const ProjectLog::SessionRecord& s, std::string_view title) {
            // Without --open a session still running is added to the table all the same, with 0
            // seconds.
            const int64_t seconds = s.Open ? (countOpen ? OpenSoFar(s, log, noted) : 0) : s.Elapsed;
            ProjectLog::AddSession(table, s, title.empty() ? std::string_view(log.Shown) : title,
                                   seconds);
        };
        const ProjectLog::LogScan scan = ScanLog(log, lock, filesRead, add);
        // PassedOver comes last because it may complain and count a warning, which a file already
        // read or one that is no log must not cause.
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        // One such log ends the run with no report at all, as the rows are printed after the loop.
        if (const std::string problem = ProblemOf(log, scan); !problem.empty()) {
            Complain(problem);
            return ExitError;
        }
        ++read;
        warnings += scan.Warnings;
        if (scan.HasTotal && scan.TotalSeconds != scan.LineSeconds)
            notes.push_back(
                log.Shown + ": time used so far " + ProjectLog::DurationText(scan.TotalSeconds) +
                ", its sessions add up to " + ProjectLog::DurationText(scan.LineSeconds));
    }
    DosFiles::Unlock(lock.Held); // writers wait for no reader of the output
    if (read == 0) return NoLogHere();
    const ProjectLog::ReportRows rows = ProjectLog::RowsOf(table);
    using ProjectLog::TimeStyle;
    const bool decimal = args.Has("--decimal");
    // --decimal wins over the rest. Otherwise the columns decide, for CSV too: --csv with
    // --columns gives minutes, --csv alone seconds.
    const TimeStyle style = decimal ? TimeStyle::Decimal
                            : calendar || spec.Columns != ProjectLog::Across::None
                                ? TimeStyle::Minutes
                                : TimeStyle::Seconds;
    // The calendar is tested first, since its spec has day columns and would otherwise go to
    // PrintGrid.
    if (calendar)
        PrintCalendar(rows, range.From, range.To, style);
    else if (args.Has("--csv"))
        PrintCsv(rows, style);
    else if (spec.Columns != ProjectLog::Across::None)
        PrintGrid(rows, style);
    else
        PrintTable(rows, style, args.Has("--chart"));
    // A CSV takes nothing but its records: the notes go with the warnings.
    for (const std::string& note : notes) {
        if (args.Has("--csv"))
            Complain(note);
        else
            std::printf("Note: %s\n", note.c_str());
    }
    return WarnedOr(warnings);
}

} // namespace Cli
