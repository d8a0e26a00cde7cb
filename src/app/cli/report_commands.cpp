// report and export: every session line of the logs, read as a stream.
#include "app/cli/cli_text.h"
#include "app/cli/export_writer.h"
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

constexpr int64_t SecondsPerDay = 86400;
constexpr std::string_view EndMarkWarning = "an end-of-file mark (^Z) with text after it";

struct Log {
    std::string Shown; // how the command line names it
    ProjectLog::LogSource Source;
};

void Warn(const std::string& shown, long long line, std::string_view what) {
    std::fprintf(stderr, "quorvant: %s:%lld: %s\n", shown.c_str(), line, std::string(what).c_str());
}

// Out of the loop that reads the lines, which seldom calls it.
[[gnu::noinline, gnu::cold]] void WarnOfLine(const std::string& shown, ProjectLog::LineWarning kind,
                                             long long line, const ProjectLog::SessionRecord& s) {
    using ProjectLog::LineWarning;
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
    return ProjectLog::ScanLog(
        log.Source, lock, read, each,
        [&](ProjectLog::LineWarning kind, long long line, const ProjectLog::SessionRecord& s) {
            WarnOfLine(log.Shown, kind, line, s);
        });
}

// What stopped the log from being read, or nothing.
std::string ProblemOf(const Log& log, const ProjectLog::LogScan& scan) {
    if (scan.OpenFailure == DosFiles::ResultBadName)
        return Commands::Message(Commands::MessageId::CannotFind, {log.Shown}).Whole();
    const uint8_t code = scan.OpenFailure != 0 ? scan.OpenFailure : scan.ReadFailure;
    if (code == 0) return "";
    return Commands::Shell(Commands::ShellId::CannotRead, {log.Shown, std::to_string(code)});
}

struct Range {
    int64_t From = INT64_MIN, To = INT64_MAX;
    bool Holds(int64_t day) const { return day >= From && day <= To; }
};

// --period, or --from and --to; an error text when they are no dates or do
// not go together.
std::string ReadRange(const Arguments& args, Range& range) {
    if (args.Has("--period")) {
        if (args.Has("--from") || args.Has("--to")) return "--period cannot go with --from or --to";
        std::string names;
        for (const ProjectLog::PeriodName& p : ProjectLog::PeriodNames) {
            if (p.Name != args.Value("--period")) {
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
    if (args.Has("--from") && !ParseIsoDate(args.Value("--from"), range.From))
        return "--from takes a date YYYY-MM-DD";
    if (args.Has("--to") && !ParseIsoDate(args.Value("--to"), range.To))
        return "--to takes a date YYYY-MM-DD";
    if (range.From > range.To)
        return "--from " + args.Value("--from") + " comes after --to " + args.Value("--to");
    return "";
}

// The session ST_TIME.TMP of the current directory holds, with the UTC
// instant noted for its start; not Found when there is none or no instant.
struct NotedSession {
    bool Found = false;
    std::string FileName;
    int32_t Start = 0;
    int64_t StartUtc = 0;
};

NotedSession ReadNotedSession() {
    NotedSession noted;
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
    if (noted.Found && s.Start == noted.Start && !log.Source.Path.empty() &&
        DosFiles::SameFile(noted.FileName, log.Source.Path)) {
        const int64_t seconds = NowUtc() - noted.StartUtc;
        return seconds > 0 ? seconds : 0;
    }
    int64_t today = 0;
    if (!ProjectLog::DateTextDays(TodayText(), today)) return 0;
    const int64_t seconds =
        (today - s.StartDay) * SecondsPerDay + ProjectLog::TimeToSeconds(NowText()) - s.Start;
    return seconds > 0 ? seconds : 0;
}

// The logs named, resolved; false after naming the first that cannot be.
bool ResolveLogs(const std::vector<std::string>& words, std::vector<Log>& logs) {
    const std::vector<LogName> names = ResolveLogNames(words);
    for (size_t i = 0; i < words.size(); ++i) {
        const LogName& name = names[i];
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
    if (at.empty() || at.back() != '/') at += '/';
    for (; status == 0; status = DosFiles::FindNext(entry)) {
        std::string path = DosFiles::FullName(entry.Name);
        if (path.empty()) continue;
        const bool opens = !entry.Host.empty() && path.size() <= DosFiles::MaxPathLength;
        std::string shown = FromCp437(path);
        logs.push_back(
            {std::move(shown), {std::move(path), "", true, opens ? at + entry.Host : ""}});
    }
    DosFiles::TakeResultCode();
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
    Complain(
        Commands::Shell(Commands::ShellId::NoLogHere, {FromCp437(DosFiles::CurrentDirectory(0))}));
    return ExitError;
}

// What to do with a log that could not be read: a file found in the
// directory that could not be opened is passed over, named unless it is gone;
// anything else ends the command.
bool PassedOver(const Log& log, const ProjectLog::LogScan& scan, int& warnings) {
    if (!log.Source.Listed || scan.OpenFailure == 0) return false;
    if (scan.OpenFailure != DosFiles::ResultBadName) {
        Complain(Commands::Shell(Commands::ShellId::PassedOver, {ProblemOf(log, scan)}));
        ++warnings;
    }
    return true;
}

// Characters on screen, not bytes: a UTF-8 key takes one column a character.
size_t Columns(const std::string& text) {
    size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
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

void PrintReport(const ProjectLog::ReportTotals& totals, std::string_view heading, bool chart) {
    const std::vector<ProjectLog::GroupTotal> groups = ProjectLog::SortedGroups(totals);
    struct Row {
        std::string Key, Time, Sessions;
        int64_t Seconds;
    };
    std::vector<Row> rows;
    size_t keyWidth = std::max<size_t>(heading.size(), 5), timeWidth = 8, countWidth = 8;
    int64_t most = 0;
    for (const auto& g : groups) {
        std::string sessions = std::to_string(g.Sessions);
        if (g.OpenSessions > 0) sessions += " (" + std::to_string(g.OpenSessions) + " open)";
        rows.push_back(
            {FromCp437(g.Key), ProjectLog::DurationText(g.Seconds), sessions, g.Seconds});
        most = std::max(most, g.Seconds);
    }
    rows.push_back(
        {"Total", ProjectLog::DurationText(totals.Seconds), std::to_string(totals.Sessions), -1});
    for (const Row& r : rows) {
        keyWidth = std::max(keyWidth, Columns(r.Key));
        timeWidth = std::max(timeWidth, r.Time.size());
        countWidth = std::max(countWidth, r.Sessions.size());
    }
    const bool colour = chart && StandardOutput::IsTerminal() && !StandardOutput::NoColourAsked();
    const bool utf8 = StandardOutput::Utf8();
    const int barWidth =
        StandardOutput::Columns() - static_cast<int>(keyWidth + timeWidth + countWidth + 6) - 1;
    const auto left = [](const std::string& t, size_t w) {
        return t + std::string(w > Columns(t) ? w - Columns(t) : 0, ' ');
    };
    const auto right = [](const std::string& t, size_t w) {
        return std::string(w > t.size() ? w - t.size() : 0, ' ') + t;
    };
    std::printf("%s  %s  %s\n", left(std::string(heading), keyWidth).c_str(),
                right("Time", timeWidth).c_str(), right("Sessions", countWidth).c_str());
    for (const Row& r : rows) {
        std::string line = left(r.Key, keyWidth) + "  " + right(r.Time, timeWidth) + "  " +
                           right(r.Sessions, countWidth);
        if (chart && r.Seconds >= 0) {
            const std::string bar = Bar(r.Seconds, most, barWidth, utf8);
            line += "  " + (colour ? "\x1b[36m" + bar + "\x1b[0m" : bar);
        }
        std::printf("%s\n", line.c_str());
    }
}

int WarnedOr(int warnings) {
    return warnings > 0 ? ExitSkipped : ExitOk;
}

} // namespace

int RunReport(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, {{"--by", true},
                                                 {"--from", true},
                                                 {"--to", true},
                                                 {"--period", true},
                                                 {"--open", false},
                                                 {"--chart", false}});
    if (!args.Error.empty()) return UsageError("report", args.Error);
    ProjectLog::ReportTotals totals;
    std::string heading = "Module";
    if (args.Has("--by")) {
        bool known = false;
        for (const auto& g : ProjectLog::GroupByNames) {
            if (g.Name == args.Value("--by")) {
                totals.By = g.By;
                known = true;
            }
        }
        if (!known) return UsageError("report", "--by takes module, day, week, month or project");
        heading = args.Value("--by");
        heading[0] = static_cast<char>(heading[0] - 'a' + 'A');
    }
    Range range;
    if (const std::string error = ReadRange(args, range); !error.empty())
        return UsageError("report", error);
    std::vector<Log> logs;
    if (!LogsToRead(args.Words, logs)) return ExitError;

    const bool countOpen = args.Has("--open");
    const NotedSession noted = countOpen ? ReadNotedSession() : NotedSession{};
    int warnings = 0, read = 0;
    std::vector<std::string> notes;
    ProjectLog::ReadLock lock;
    ProjectLog::FilesRead filesRead;
    for (const Log& log : logs) {
        const auto add = [&](const ProjectLog::SessionRecord& s, std::string_view title) {
            if (!range.Holds(s.StartDay)) return;
            const int64_t seconds = s.Open ? (countOpen ? OpenSoFar(s, log, noted) : 0) : s.Elapsed;
            ProjectLog::AddSession(totals, s, title.empty() ? std::string_view(log.Shown) : title,
                                   seconds);
        };
        const ProjectLog::LogScan scan = ScanLog(log, lock, filesRead, add);
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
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
    PrintReport(totals, heading, args.Has("--chart"));
    for (const std::string& note : notes) std::printf("Note: %s\n", note.c_str());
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
        writer.StartLog(FromCp437(source.Path),
                        SafeHost(!source.At.empty()    ? source.At
                                 : source.Host.empty() ? DosFiles::HostPathOf(source.Path)
                                                       : source.Host));
        const auto write = [&](const ProjectLog::SessionRecord& s, std::string_view title) {
            if (range.Holds(s.StartDay)) writer.Write(s, title);
        };
        const ProjectLog::LogScan scan = ScanLog(log, lock, filesRead, write);
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        if (const std::string problem = ProblemOf(log, scan); !problem.empty()) {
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
    if (json) writer.Append(writer.First ? "]\n" : "\n]\n");
    writer.Flush();
    return WarnedOr(warnings);
}

int RunCheck(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, {{"--fix", false}});
    if (!args.Error.empty()) return UsageError("check", args.Error);
    std::vector<Log> logs;
    if (!LogsToRead(args.Words, logs)) return ExitError;
    bool failed = false, refused = false;
    int warnings = 0, read = 0;
    ProjectLog::FilesRead filesRead;
    // One wait for the run: its reads' locks, and with --fix its writes' too.
    const auto readEnd = DosFiles::WaitEnd(DosFiles::ReadWaitMs);
    const auto fixEnd = DosFiles::WaitEnd(DosFiles::LockWaitMs);
    for (const Log& log : logs) {
        const std::string& path = log.Source.Path;
        // Its length before the lines are summed: a fix is made only to the log they were read
        // from.
        long long size = -1;
        if (!path.empty()) {
            DosFiles::RecordFile file;
            DosFiles::Assign(file, path);
            DosFiles::ResetReadOnly(file, 1);
            size = DosFiles::FileSize(file);
            DosFiles::Close(file);
            DosFiles::TakeResultCode();
        }
        int64_t reach = INT64_MIN; // the latest finish of the sessions before
        bool outOfOrder = false;
        const ProjectLog::LogScan scan = [&] {
            ProjectLog::ReadLock lock; // let go before a fix, which takes the directory for writing
            lock.WaitEnd = std::min(readEnd, fixEnd);
            // Read by its DOS name, as the fix finds the file it writes.
            Log byName = log;
            if (!path.empty()) byName.Source.At.clear();
            // Logs are kept in time order, each session after the one before: only
            // one that is not needs the spans of all its lines, read again then.
            return ScanLog(byName, lock, filesRead,
                           [&](const ProjectLog::SessionRecord& s, std::string_view) {
                               if (s.Open) return;
                               const ProjectLog::TimeSpan span = ProjectLog::SpanOf(s);
                               outOfOrder = outOfOrder || span.From < reach;
                               reach = std::max(reach, span.To);
                           });
        }();
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        if (const std::string problem = ProblemOf(log, scan); !problem.empty()) {
            Complain(problem);
            failed = true;
            continue;
        }
        ++read;
        warnings += scan.Warnings;
        if (outOfOrder) {
            ProjectLog::ReadLock lock;
            lock.WaitEnd = std::min(readEnd, fixEnd);
            if (!path.empty()) ProjectLog::LockDirectoryOf(lock, path);
            uint8_t failure = 0;
            std::vector<ProjectLog::SpanEntry> spans =
                ProjectLog::SpansOfLog(path, log.Source.Host, failure);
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
        const std::string told =
            scan.TotalState == TotalLineState::Read
                ? "time used so far " + ProjectLog::TotalOf(scan.TotalSeconds).Text
            : scan.TotalState == TotalLineState::Damaged
                ? "time used so far \"" + FromCp437(scan.TotalText) + "\" is not in hhh:mm:ss"
                : "no time used so far in hhh:mm:ss";
        const auto warnTotal = [&] {
            Warn(log.Shown, 2, told + ", its sessions add up to " + sum);
        };
        if (!fix) {
            warnTotal();
            ++warnings;
            continue;
        }
        if (path.empty()) {
            Complain(Commands::Shell(Commands::ShellId::CannotFixOffDrive, {log.Shown}));
            refused = true;
            continue;
        }
        const ProjectLog::FixResult result = ProjectLog::FixRunningTotal(
            path, {scan.LineSeconds, size, static_cast<int>(scan.Skipped.size())},
            DosFiles::MsLeft(fixEnd));
        using ProjectLog::FixOutcome;
        switch (result.Outcome) {
        case FixOutcome::Fixed:
        case FixOutcome::TotalClamped:
            std::printf("%s: %s, now set to %s\n", log.Shown.c_str(), told.c_str(),
                        result.Total.c_str());
            continue;
        case FixOutcome::LinesSkipped: {
            std::string lines;
            for (const long long number : scan.Skipped)
                lines += (lines.empty() ? "" : ", ") + log.Shown + ":" + std::to_string(number);
            Complain(Commands::Shell(Commands::ShellId::CannotFixSkipped, {log.Shown, lines}));
            break;
        }
        case FixOutcome::NotALog:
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
        refused = true;
    }
    if (failed) return ExitError;
    if (read == 0) return NoLogHere();
    if (refused) return ExitRefused;
    return WarnedOr(warnings);
}

} // namespace Cli
