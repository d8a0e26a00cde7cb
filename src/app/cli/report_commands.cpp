// report and export: every session line of the logs, read as a stream.
#include "app/cli/cli_text.h"
#include "app/cli/export_writer.h"
#include "app/cli/report_printing.h"
#include "app/cli/subcommand.h"
#include "app/outcome_messages.h"
#include "commands/commands.h"
#include "platform/console/standard_output.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "projectlog/added_session.h"
#include "projectlog/log_format.h"
#include "projectlog/log_scan.h"
#include "projectlog/overlaps.h"
#include "projectlog/report.h"
#include "projectlog/report_table.h"
#include "projectlog/session_record.h"
#include "projectlog/start_time_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Cli {
namespace {

// Runs report, export and check over one way of reading: LogsToRead resolves the names given or
// lists the directory, ScanLog hands the sessions of a log to a callback, and PassedOver and
// ProblemOf sort out the reads that failed. The callback adds sessions to a table for report,
// writes them as CSV or JSON for export, and for check looks for sessions out of time order,
// before the sum is compared with the log's running total, which --fix can set right. Options are
// checked before a log is opened. Warnings about lines go to stderr, and a run that had warnings
// but otherwise succeeded returns ExitSkipped.
constexpr int64_t SecondsPerDay = 86400;
constexpr std::string_view EndMarkWarning = "an end-of-file mark (^Z) with text after it";

struct Log {
    std::string Shown; // how the command line names it
    // Its Path is the DOS name in code page 437, which is why it goes through FromCp437 before it
    // is shown. It is empty for a log that lies on no drive and is reached by its host path.
    ProjectLog::LogSource Source;
};

void Warn(const std::string& shown, long long line, std::string_view what) {
    // The view is copied into a string because %s needs a terminating zero, which a string_view
    // does not promise.
    std::fprintf(stderr, "quorvant: %s:%lld: %s\n", shown.c_str(), line, std::string(what).c_str());
}

// Out of the loop that reads the lines, which seldom calls it.
[[gnu::noinline, gnu::cold]] void WarnOfLine(const std::string& shown, ProjectLog::LineWarning kind,
                                             long long line, const ProjectLog::SessionRecord& s) {
    using ProjectLog::LineWarning;
    // There is no default, so a compiler that checks switches over an enum can point here when a
    // kind is added.
    switch (kind) {
    case LineWarning::NotASession:
        Warn(shown, line, "not a session line");
        return;
    case LineWarning::NeverEnded:
        Warn(shown, line, "a session that was never ended");
        return;
    case LineWarning::EndMarkInside:
        Warn(shown, line, EndMarkWarning);
        return;
    case LineWarning::Disagrees:
        Warn(shown, line,
             "its elapsed time " + ProjectLog::DurationText(s.Elapsed) +
                 " does not match its start " + ProjectLog::SecondsToTime(s.Start) +
                 " and finish " + ProjectLog::SecondsToTime(s.Finish));
        return;
    }
}

// Reads the log, giving each session to `each` and naming on stderr, as
// FILE:LINE, each line it warns of.
template <typename Each>
ProjectLog::LogScan ScanLog(const Log& log, ProjectLog::ReadLock& lock, ProjectLog::FilesRead& read,
                            Each&& each) {
    // The lock and the record of files read belong to the caller, so they can outlast one log and
    // serve the next; what is added here is the shown name in front of each warning.
    return ProjectLog::ScanLog(
        log.Source, lock, read, each,
        [&](ProjectLog::LineWarning kind, long long line, const ProjectLog::SessionRecord& s) {
            WarnOfLine(log.Shown, kind, line, s);
        });
}

// What stopped the log from being read, or nothing.
std::string ProblemOf(const Log& log, const ProjectLog::LogScan& scan) {
    // A bad name is told as a file that cannot be found; other failures are told with their code.
    if (scan.OpenFailure == DosFiles::ResultBadName)
        return Commands::Message(Commands::MessageId::CannotFind, {log.Shown}).Whole();
    // A log that did not open was not read, so its open failure goes first and the read failure
    // counts when there is none. Zero in both means the log was read.
    const uint8_t code = scan.OpenFailure != 0 ? scan.OpenFailure : scan.ReadFailure;
    if (code == 0) return "";
    return Commands::Shell(Commands::ShellId::CannotRead, {log.Shown, std::to_string(code)});
}

struct Range {
    // Both ends belong to the range, and the defaults take in every day, so an end that is not
    // given sets no limit.
    int64_t From = INT64_MIN, To = INT64_MAX;
    bool Holds(int64_t day) const { return day >= From && day <= To; }
};

// --period, or --from and --to; an error text when they are no dates or do
// not go together.
std::string ReadRange(const Arguments& args, Range& range) {
    if (args.Has("--period")) {
        if (args.Has("--from") || args.Has("--to")) return "--period cannot go with --from or --to";
        std::string names;
        // One loop both looks for the period and gathers the names for the refusal. A match
        // returns at once, so the list is used when it has run through all of them.
        for (const ProjectLog::PeriodName& p : ProjectLog::PeriodNames) {
            if (p.Name != args.Value("--period")) {
                // The address tells the last entry, which is joined by "or": three names A, B and
                // C come out as "A, B or C".
                const bool last = &p == &ProjectLog::PeriodNames.back();
                names += (names.empty() ? "" : last ? " or " : ", ") + std::string(p.Name);
                continue;
            }
            int64_t today = 0;
            if (!ProjectLog::DateTextDays(TodayText(), today))
                return "the clock gives no date: " + TodayText();
            const ProjectLog::DayRange span = ProjectLog::PeriodRange(p.Span, today);
            range.From = span.From;
            range.To = span.To;
            return "";
        }
        return "--period takes " + names;
    }
    // An option that is missing leaves its end at the default, so --from alone runs on without
    // limit.
    if (args.Has("--from") && !ParseIsoDate(args.Value("--from"), range.From))
        return "--from takes a date YYYY-MM-DD";
    if (args.Has("--to") && !ParseIsoDate(args.Value("--to"), range.To))
        return "--to takes a date YYYY-MM-DD";
    // This can only be true with both dates given, because a default end lies beyond any date. The
    // same date twice is allowed and means that one day.
    if (range.From > range.To)
        return "--from " + args.Value("--from") + " comes after --to " + args.Value("--to");
    return "";
}

// The session ST_TIME.TMP of the current directory holds, with the UTC
// instant noted for its start; not Found when there is none or no instant.
struct NotedSession {
    // Set together with the other fields, once all the checks have passed, so a reader need test
    // nothing else.
    bool Found = false;
    std::string FileName;
    int32_t Start = 0;
    // In seconds on the same count as NowUtc, from which it is subtracted.
    int64_t StartUtc = 0;
};

NotedSession ReadNotedSession() {
    NotedSession noted;
    if (ProjectLog::ProbeStartTimeFile() != ProjectLog::StartTimeState::Present) return noted;
    const ProjectLog::StartTimeRead read = ProjectLog::ReadStartTimeFile();
    // The text of the start is checked here because TimeToSeconds is given it further down.
    if (read.ReadFailure != DosFiles::ResultOk || !read.Record.Found ||
        !ProjectLog::IsTimeText(read.Record.Start))
        return noted;
    const std::optional<int64_t> utc = ProjectLog::ReadSessionNote(read.Record).StartUtc;
    // A record without a UTC instant is of no use here: its time of day alone says no more than
    // the log's own line.
    if (!utc) return noted;
    noted = {true, read.Record.FileName, ProjectLog::TimeToSeconds(read.Record.Start), *utc};
    return noted;
}

// Seconds of an open session from its start to now: in real time for the
// session noted here, when it is this one; none for a clock set back.
int64_t OpenSoFar(const ProjectLog::SessionRecord& s, const Log& log, const NotedSession& noted) {
    // Start and file must both match the note. With an empty Path there is no DOS name to compare,
    // so such a log falls through to the reckoning by date.
    if (noted.Found && s.Start == noted.Start && !log.Source.Path.empty() &&
        DosFiles::SameFile(noted.FileName, log.Source.Path)) {
        // Taken from UTC, so an hour put forward or back on the local clock does not change it: a
        // start at 1000 and a present of 4600 give 3600 seconds.
        const int64_t seconds = NowUtc() - noted.StartUtc;
        return seconds > 0 ? seconds : 0;
    }
    int64_t today = 0;
    // Without a date the days since the start are unknown, and the session counts for nothing
    // rather than for a guess.
    if (!ProjectLog::DateTextDays(TodayText(), today)) return 0;
    // A start at 22:00 (79200) read at 01:00 (3600) on the next day gives 86400 + 3600 - 79200 =
    // 10800 seconds, three hours.
    const int64_t seconds =
        (today - s.StartDay) * SecondsPerDay + ProjectLog::TimeToSeconds(NowText()) - s.Start;
    return seconds > 0 ? seconds : 0;
}

// The logs named, resolved; false after naming the first that cannot be.
bool ResolveLogs(const std::vector<std::string>& words, std::vector<Log>& logs) {
    const std::vector<LogName> names = ResolveLogNames(words);
    // Relies on one result for each word, in the same order, as the shown name of a log on no
    // drive is taken from the word itself.
    for (size_t i = 0; i < words.size(); ++i) {
        const LogName& name = names[i];
        // A resolved log has one of the two paths; with neither, Problem holds the reason. Logs
        // already added stay in the list, and the callers give up on false.
        if (name.Path.empty() && name.OffDrive.empty()) {
            Complain(name.Problem);
            return false;
        }
        // By its DOS name, as every subcommand names a log; one on no drive by its host path.
        logs.push_back({name.Path.empty() ? SafeHost(words[i]) : FromCp437(name.Path),
                        {name.Path, name.OffDrive, false, name.At}});
    }
    return true;
}

// Every file of the current directory, by its DOS name, in the search's order;
// false after saying why the directory cannot be searched.
bool ListDirectory(std::vector<Log>& logs) {
    DosFiles::SearchRecord entry;
    entry.Brief = true;
    int status = DosFiles::FindFirst("*.*", 0, entry);
    std::string at = DosFiles::CurrentHostDirectory();
    // The host path of a file is made by joining, so the directory must end in one slash: "/work"
    // becomes "/work/" and "/" stays. The test for empty comes first because back() needs a
    // character.
    if (at.empty() || at.back() != '/') at += '/';
    for (; status == 0; status = DosFiles::FindNext(entry)) {
        std::string path = DosFiles::FullName(entry.Name);
        if (path.empty()) continue;
        // Without a host name, or with a DOS path over the limit, At stays empty and the file is
        // left to be reached by its DOS name.
        const bool opens = !entry.Host.empty() && path.size() <= DosFiles::MaxPathLength;
        // Made before path is moved from in the next statement.
        std::string shown = FromCp437(path);
        logs.push_back(
            {std::move(shown), {std::move(path), "", true, opens ? at + entry.Host : ""}});
    }
    DosFiles::TakeResultCode();
    // Running out of files is the normal end, for a directory with none as well; the list is then
    // empty and the command ends in NoLogHere. Another status means the search broke off, perhaps
    // with part of the list already made.
    if (status == DosFiles::SearchNoMoreFiles) return true;
    const std::string dir = FromCp437(DosFiles::CurrentDirectory(0));
    Complain(status == DosFiles::ResultNameTooLong
                 ? Commands::Message(Commands::MessageId::NameTooLong, {dir}).Whole()
                 : Commands::Shell(Commands::ShellId::CannotSearch, {dir, std::to_string(status)}));
    return false;
}

// The logs named, or with none named those of the current directory.
bool LogsToRead(const std::vector<std::string>& words, std::vector<Log>& logs) {
    return words.empty() ? ListDirectory(logs) : ResolveLogs(words, logs);
}

int NoLogHere() {
    // Complains and gives the exit code in one, so that a command can return the call itself.
    Complain(
        Commands::Shell(Commands::ShellId::NoLogHere, {FromCp437(DosFiles::CurrentDirectory(0))}));
    return ExitError;
}

// What to do with a log that could not be read: a file found in the
// directory that could not be opened is passed over, named unless it is gone;
// anything else ends the command.
bool PassedOver(const Log& log, const ProjectLog::LogScan& scan, int& warnings) {
    // A log named on the command line is not let off, nor is one that opened and then failed in
    // reading: both go on to ProblemOf.
    if (!log.Source.Listed || scan.OpenFailure == 0) return false;
    // A bad name here means that the file went away between the listing and the opening, which is
    // no cause for a warning.
    if (scan.OpenFailure != DosFiles::ResultBadName) {
        Complain(Commands::Shell(Commands::ShellId::PassedOver, {ProblemOf(log, scan)}));
        ++warnings;
    }
    return true;
}

int WarnedOr(int warnings) {
    return warnings > 0 ? ExitSkipped : ExitOk;
}

// The groupings of --by, joined by commas; an error text when they cannot be.
std::string ReadGroupings(std::string_view text, std::vector<ProjectLog::GroupBy>& by) {
    by.clear();
    bool dated = false;
    for (size_t start = 0; start <= text.size();) {
        // find gives npos after the last comma, and min brings it down to the size. In
        // "module,day" the second name runs from 7 to 10, start becomes 11 and the loop ends.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view name = text.substr(start, comma - start);
        start = comma + 1;
        const auto* known =
            std::find_if(ProjectLog::GroupByNames.begin(), ProjectLog::GroupByNames.end(),
                         [&](const auto& g) { return g.Name == name; });
        if (known == ProjectLog::GroupByNames.end())
            return "--by takes module, day, week, month or project, or several joined by commas";
        // The grouping found is compared, not the text, against those taken so far.
        if (std::find(by.begin(), by.end(), known->By) != by.end())
            return "--by names " + std::string(name) + " twice";
        // Groupings that are not dates give Across::None and may be joined freely; of the others
        // one is allowed.
        const bool date = ProjectLog::PeriodsOf(known->By) != ProjectLog::Across::None;
        if (date && dated) return "--by takes one of day, week and month";
        dated = dated || date;
        by.push_back(known->By);
    }
    return "";
}

// What report is asked for beyond its days: an error text when the options
// do not go together.
std::string ReadLook(const Arguments& args, ProjectLog::TableSpec& spec) {
    // Read before --columns, whose check goes through spec.By. Without --by the spec keeps the
    // grouping it was made with.
    if (args.Has("--by"))
        if (std::string error = ReadGroupings(args.Value("--by"), spec.By); !error.empty())
            return error;
    if (args.Has("--columns")) {
        const auto* known =
            std::find_if(ProjectLog::AcrossNames.begin(), ProjectLog::AcrossNames.end(),
                         [&](const auto& a) { return a.Name == args.Value("--columns"); });
        if (known == ProjectLog::AcrossNames.end()) return "--columns takes day, week or month";
        spec.Columns = known->By;
        for (const ProjectLog::GroupBy by : spec.By)
            if (ProjectLog::PeriodsOf(by) != ProjectLog::Across::None)
                return "--columns cannot go with --by day, week or month: the columns are the "
                       "dates";
    }
    if (args.Has("--calendar"))
        for (const std::string_view other : {"--by", "--columns", "--csv", "--chart"})
            if (args.Has(other)) return "--calendar cannot go with " + std::string(other);
    // The chart is drawn by PrintTable, and --columns and --csv each lead to another printer.
    if (args.Has("--chart"))
        for (const std::string_view other : {"--columns", "--csv"})
            if (args.Has(other)) return "--chart cannot go with " + std::string(other);
    return "";
}

// The days of the calendar: those asked for, a year from --from or up to
// --to given alone, or this year.
std::string CalendarDays(const Range& asked, Range& days) {
    days = asked;
    // Two given ends are kept as they are, even if they span more or less than a year.
    if (asked.From != INT64_MIN && asked.To != INT64_MAX) return "";
    int year = 0, month = 0, day = 0;
    if (asked.From != INT64_MIN) {
        ProjectLog::DayToDate(asked.From, year, month, day);
        days.To = ProjectLog::DateToDay(year + 1, month, day) - 1;
    } else if (asked.To != INT64_MAX) {
        ProjectLog::DayToDate(asked.To, year, month, day);
        // One day is added because both ends count: up to 2024-03-14 the calendar starts on
        // 2023-03-15.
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
    // The flag tells whether the option takes a value, as read later with args.Value; those with
    // false are just present or not.
    const Arguments args = ParseArguments(argv, {{"--by", true},
                                                 {"--columns", true},
                                                 {"--from", true},
                                                 {"--to", true},
                                                 {"--period", true},
                                                 {"--open", false},
                                                 {"--chart", false},
                                                 {"--csv", false},
                                                 {"--decimal", false},
                                                 {"--calendar", false}});
    if (!args.Error.empty()) return UsageError("report", args.Error);
    ProjectLog::TableSpec spec;
    if (const std::string error = ReadLook(args, spec); !error.empty())
        return UsageError("report", error);
    Range range;
    if (const std::string error = ReadRange(args, range); !error.empty())
        return UsageError("report", error);
    const bool calendar = args.Has("--calendar");
    if (calendar) {
        // CalendarDays reads asked after it has begun to write days, so it is given a copy and not
        // the same object twice.
        if (const std::string error = CalendarDays(Range(range), range); !error.empty())
            return UsageError("report", error);
        spec.By.clear();
        spec.Columns = ProjectLog::Across::Day;
    }
    // The spec takes the range after the calendar has filled in its missing ends, so table and
    // printer work on the same days.
    spec.From = range.From;
    spec.To = range.To;
    std::vector<Log> logs;
    if (!LogsToRead(args.Words, logs)) return ExitError;

    ProjectLog::ReportTable table = ProjectLog::StartTable(spec);
    const bool countOpen = args.Has("--open");
    // Read once, before the logs, and just for --open; otherwise the empty record is enough, as
    // OpenSoFar is not called.
    const NotedSession noted = countOpen ? ReadNotedSession() : NotedSession{};
    int warnings = 0, read = 0;
    std::vector<std::string> notes;
    ProjectLog::ReadLock lock;
    ProjectLog::FilesRead filesRead;
    for (const Log& log : logs) {
        ProjectLog::StartLog(table);
        const auto add = [&](const ProjectLog::SessionRecord& s, std::string_view title) {
            // An open session has no elapsed time of its own to add: it counts up to now with
            // --open and as 0 without.
            const int64_t seconds = s.Open ? (countOpen ? OpenSoFar(s, log, noted) : 0) : s.Elapsed;
            ProjectLog::AddSession(table, s, title.empty() ? std::string_view(log.Shown) : title,
                                   seconds);
        };
        const ProjectLog::LogScan scan = ScanLog(log, lock, filesRead, add);
        // None of these count as read, so a directory of other files ends in NoLogHere. The order
        // matters, as PassedOver may complain and add a warning.
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        if (const std::string problem = ProblemOf(log, scan); !problem.empty()) {
            Complain(problem);
            return ExitError;
        }
        ++read;
        warnings += scan.Warnings;
        // Compared only where the log has a total. The notes are kept until the report has been
        // printed, so they follow it, and they do not change the exit code.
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
    // The columns settle the unit even for CSV: --csv --columns day gives minutes, and --decimal
    // overrides both.
    const TimeStyle style = decimal ? TimeStyle::Decimal
                            : calendar || spec.Columns != ProjectLog::Across::None
                                ? TimeStyle::Minutes
                                : TimeStyle::Seconds;
    // Order decides here: a calendar also has columns, and CSV may have them, so both are tested
    // before the grid.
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

int RunExport(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, {{"--csv", false},
                                                 {"--json", false},
                                                 {"--from", true},
                                                 {"--to", true},
                                                 {"--period", true}});
    if (!args.Error.empty()) return UsageError("export", args.Error);
    const bool csv = args.Has("--csv"), json = args.Has("--json");
    // Equal when neither or both are given, so one test refuses the two cases.
    if (csv == json) return UsageError("export", "choose one of --csv and --json");
    Range range;
    if (const std::string error = ReadRange(args, range); !error.empty())
        return UsageError("export", error);
    std::vector<Log> logs;
    if (!LogsToRead(args.Words, logs)) return ExitError;

    ExportWriter writer;
    writer.Csv = csv;
    // Held back with the records until a log has been read: with none there is no output.
    writer.Append(csv ? "project,log,path,module,start,finish,elapsed_seconds,open\r\n" : "[");
    int warnings = 0, read = 0;
    ProjectLog::ReadLock lock;
    ProjectLog::FilesRead filesRead;
    for (const Log& log : logs) {
        const ProjectLog::LogSource& source = log.Source;
        // The host path is the one known from the listing or the resolving if there is one, then
        // that of a log on no drive, and otherwise it is worked out from the DOS path.
        writer.StartLog(FromCp437(source.Path),
                        SafeHost(!source.At.empty()    ? source.At
                                 : source.Host.empty() ? DosFiles::HostPathOf(source.Path)
                                                       : source.Host));
        const auto write = [&](const ProjectLog::SessionRecord& s, std::string_view title) {
            // The day a session started decides: one from 23:00 to 01:00 belongs to the first day.
            // Sessions left out do not touch the count of logs read, so a range without sessions
            // is still a success.
            if (range.Holds(s.StartDay)) writer.Write(s, title);
        };
        const ProjectLog::LogScan scan = ScanLog(log, lock, filesRead, write);
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        if (const std::string problem = ProblemOf(log, scan); !problem.empty()) {
            // What has been written goes out before the complaint, and fflush empties the buffer
            // of stdout so that the two keep their order on a terminal.
            writer.Flush();
            std::fflush(stdout);
            Complain(problem);
            return ExitError;
        }
        ++read;
        warnings += scan.Warnings;
    }
    DosFiles::Unlock(lock.Held); // writers wait for no reader of the output
    if (read == 0) return NoLogHere();
    // With no record written the bracket closes at once, giving []; otherwise it goes on a line of
    // its own after the last record.
    if (json) writer.Append(writer.First ? "]\n" : "\n]\n");
    writer.Flush();
    return WarnedOr(warnings);
}

int RunCheck(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, {{"--fix", false}});
    if (!args.Error.empty()) return UsageError("check", args.Error);
    std::vector<Log> logs;
    if (!LogsToRead(args.Words, logs)) return ExitError;
    // Kept apart because a log in trouble does not stop the run: the others are still checked, and
    // the flags choose the exit code at the end.
    bool failed = false, refused = false;
    int warnings = 0, read = 0;
    ProjectLog::FilesRead filesRead;
    // One wait for the run: its reads' locks, and with --fix its writes' too.
    const auto readEnd = DosFiles::WaitEnd(DosFiles::ReadWaitMs);
    // Both ends are fixed moments set before the first log, so time spent waiting for one log is
    // gone for those after it.
    const auto fixEnd = DosFiles::WaitEnd(DosFiles::LockWaitMs);
    for (const Log& log : logs) {
        const std::string& path = log.Source.Path;
        // Its length before the lines are summed: a fix is made only to the log they were read
        // from.
        long long size = -1;
        // A log on no drive has no DOS name to open and keeps the size of -1; it is refused before
        // a fix could use it.
        if (!path.empty()) {
            DosFiles::RecordFile file;
            DosFiles::Assign(file, path);
            // A record length of 1 makes FileSize count bytes.
            DosFiles::ResetReadOnly(file, 1);
            size = DosFiles::FileSize(file);
            DosFiles::Close(file);
            DosFiles::TakeResultCode();
        }
        // The lowest value, so the first session cannot count as out of order.
        int64_t reach = INT64_MIN; // the latest finish of the sessions before
        bool outOfOrder = false;
        const ProjectLog::LogScan scan = [&] {
            ProjectLog::ReadLock lock; // let go before a fix, which takes the directory for writing
            // The wait for reading ends at whichever moment comes first.
            lock.WaitEnd = std::min(readEnd, fixEnd);
            // Read by its DOS name, as the fix finds the file it writes.
            Log byName = log;
            if (!path.empty()) byName.Source.At.clear();
            // Logs are kept in time order, each session after the one before: only
            // one that is not needs the spans of all its lines, read again then.
            return ScanLog(byName, lock, filesRead,
                           [&](const ProjectLog::SessionRecord& s, std::string_view) {
                               // An open session has no finish, so it neither moves reach nor is
                               // held against it.
                               if (s.Open) return;
                               const ProjectLog::TimeSpan span = ProjectLog::SpanOf(s);
                               // After 10:00 to 11:00 a start at 10:30 sets the flag and one at
                               // 11:00 does not. The flag is no proof of an overlap, as 08:00 to
                               // 09:00 coming next sets it too; OverlapsAmong decides that.
                               outOfOrder = outOfOrder || span.From < reach;
                               reach = std::max(reach, span.To);
                           });
        }();
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        if (const std::string problem = ProblemOf(log, scan); !problem.empty()) {
            Complain(problem);
            // Unlike report and export, check goes on to the next log here.
            failed = true;
            continue;
        }
        ++read;
        warnings += scan.Warnings;
        if (outOfOrder) {
            // A lock of its own, since that of the scan ended with the lambda; it ends with this
            // block and so is gone before a fix.
            ProjectLog::ReadLock lock;
            lock.WaitEnd = std::min(readEnd, fixEnd);
            if (!path.empty()) ProjectLog::LockDirectoryOf(lock, path);
            uint8_t failure = 0;
            std::vector<ProjectLog::SpanEntry> spans =
                ProjectLog::SpansOfLog(path, log.Source.Host, failure);
            // The warning stands at one line of the pair and names the other by its number.
            for (const ProjectLog::LineOverlap& o : ProjectLog::OverlapsAmong(spans)) {
                Warn(log.Shown, o.Line,
                     Commands::Shell(Commands::ShellId::OverlapsLine, {std::to_string(o.Other)}));
                ++warnings;
            }
        }
        const bool fix = args.Has("--fix");
        const std::string sum = ProjectLog::TotalOf(scan.LineSeconds).Text;
        // With --fix, a skipped line is refused even where the total agrees: the sum lacks it.
        if (scan.HasTotal && scan.TotalSeconds == scan.LineSeconds &&
            !(fix && !scan.Skipped.empty())) {
            std::printf("%s: time used so far %s, as its sessions add up\n", log.Shown.c_str(),
                        sum.c_str());
            continue;
        }
        using ProjectLog::TotalLineState;
        // Says what the log holds now: a total that was read, one that is there but not in the
        // form, quoted as it stands, or none. The success message of a fix uses it as well, as the
        // state before.
        const std::string told =
            scan.TotalState == TotalLineState::Read
                ? "time used so far " + ProjectLog::TotalOf(scan.TotalSeconds).Text
            : scan.TotalState == TotalLineState::Damaged
                ? "time used so far \"" + FromCp437(scan.TotalText) + "\" is not in hhh:mm:ss"
                : "no time used so far in hhh:mm:ss";
        // Prints but does not count: the branch without --fix adds the warning itself, and a
        // refused fix is told by its own exit code.
        const auto warnTotal = [&] {
            Warn(log.Shown, 2, told + ", its sessions add up to " + sum);
        };
        // A missing or damaged total comes here too, not just one that differs.
        if (!fix) {
            warnTotal();
            ++warnings;
            continue;
        }
        // The fix finds its file by DOS name, which this log lacks, so it is refused before the
        // call.
        if (path.empty()) {
            Complain(Commands::Shell(Commands::ShellId::CannotFixOffDrive, {log.Shown}));
            refused = true;
            continue;
        }
        // The wait it is given is what remains until fixEnd, not a fresh one for each log.
        const ProjectLog::FixResult result = ProjectLog::FixRunningTotal(
            path, {scan.LineSeconds, size, static_cast<int>(scan.Skipped.size())},
            DosFiles::MsLeft(fixEnd));
        using ProjectLog::FixOutcome;
        switch (result.Outcome) {
        case FixOutcome::Fixed:
        case FixOutcome::TotalClamped:
            std::printf("%s: %s, now set to %s\n", log.Shown.c_str(), told.c_str(),
                        result.Total.c_str());
            // This continues the loop over the logs and so skips the refusal below the switch; the
            // cases that end in break reach it.
            continue;
        case FixOutcome::LinesSkipped: {
            std::string lines;
            // Names each skipped line in full, as in "A.LOG:5, A.LOG:9", so that it can be found
            // like a warning.
            for (const long long number : scan.Skipped)
                lines += (lines.empty() ? "" : ", ") + log.Shown + ":" + std::to_string(number);
            Complain(Commands::Shell(Commands::ShellId::CannotFixSkipped, {log.Shown, lines}));
            break;
        }
        case FixOutcome::NotALog:
            // Tells the difference first, which has not been printed yet with --fix, and then why
            // it stays.
            warnTotal();
            Complain(App::LogCheckText({ProjectLog::LogCheck::NotALog, 0}, path,
                                       Commands::EndSessionCommand));
            break;
        case FixOutcome::OpenLine:
            Complain(Commands::Shell(Commands::ShellId::CannotFixWhileOpen, {log.Shown}));
            break;
        case FixOutcome::Changed:
            Complain(Commands::Shell(Commands::ShellId::CannotFixChanged, {log.Shown}));
            break;
        case FixOutcome::Busy:
            Complain(App::BusyText(result.Lock));
            break;
        case FixOutcome::Failed:
            Complain(App::LogCheckText({ProjectLog::LogCheck::Unusable, result.Failure}, path,
                                       Commands::EndSessionCommand));
            break;
        }
        // Reached from the outcomes that left the log as it was.
        refused = true;
    }
    // The gravest result wins: a log that could not be read, then no log at all, then a refused
    // fix, then warnings. With failed tested first, a run whose one log was unreadable does not
    // also complain that there is none.
    if (failed) return ExitError;
    if (read == 0) return NoLogHere();
    if (refused) return ExitRefused;
    return WarnedOr(warnings);
}

} // namespace Cli
