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
#include "projectlog/report.h"
#include "projectlog/session_record.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace Cli {
namespace {

// Longer than any line the program writes; a longer one is no session line.
constexpr int MaxLine = 255;
constexpr int64_t SecondsPerDay = 86400;
constexpr std::string_view EndMarkWarning = "an end-of-file mark (^Z) with text after it";

struct Log {
    std::string Shown, Path;
    std::string Host;    // a log on no drive, read by its host path; Path is empty
    bool Listed = false; // found in the directory, not named: read only when it is a log
    // The host file the directory's search or the name found, which Path leads
    // to, opened by this path (empty for one to open by Path, a name too long
    // to open among them, to fail as before). Found again by its DOS name, a log
    // cost five host calls more to open: 14 us a file of a folder, not 7.
    std::string At;
};

// The readers' lock of a directory, kept while its logs are read one after
// another and let go before what they gave is written out: writers wait while
// a log is read, so its total and its lines agree. Taken once for the run, not
// once a log, it saved a quarter of the time each log of a folder costs.
// A run waits at most ReadWaitMs in all for its readers' locks.
struct ReadLock {
    std::string Directory; // the DOS form of the directory held
    DosFiles::Lock Held;
    DosFiles::LockClock::time_point WaitEnd = DosFiles::WaitEnd(DosFiles::ReadWaitMs);
};

void LockDirectoryOf(ReadLock& lock, const std::string& path) {
    std::string directory = path.substr(0, path.rfind('\\'));
    if (!lock.Held.Dirs.empty() && directory == lock.Directory) return;
    DosFiles::LockForReading(lock.Held, {path}, DosFiles::MsLeft(lock.WaitEnd));
    lock.Directory = std::move(directory);
}

// The host files read, by device and inode: a second name of one (a link, a
// case twin) is passed over once it is opened, under the first that reached it.
// Told apart at the open, not by a look-up of each name first: 3 us a file.
using FilesRead = std::set<std::pair<uint64_t, uint64_t>>;

struct LogScan {
    bool ReadBefore = false; // a second name of a file already read: nothing read, nothing said
    std::string Problem;     // the log could not be read
    uint8_t OpenFailure = 0; // the code when it could not even be opened
    bool NotALog = false;    // a file looked for logs in whose line 2 is no running total
    std::string Title;       // line 1 without its blanks, code page 437
    bool HasTotal = false;
    int64_t TotalSeconds = 0;
    ProjectLog::TotalLineState TotalState = ProjectLog::TotalLineState::Missing;
    std::string TotalText;          // what follows the label of a damaged total, code page 437
    int64_t LineSeconds = 0;        // the elapsed times of its completed lines
    int Warnings = 0;               // lines skipped, or read with a warning
    std::vector<long long> Skipped; // the numbers of the lines whose time is not counted
};

void Warn(const std::string& shown, long long line, std::string_view what) {
    std::fprintf(stderr, "quorvant: %s:%lld: %s\n", shown.c_str(), line, std::string(what).c_str());
}

// Out of the loop that reads the lines, which seldom calls it.
[[gnu::noinline, gnu::cold]] void WarnDisagreement(const std::string& shown, long long line,
                                                   const ProjectLog::SessionRecord& s) {
    Warn(shown, line,
         "its elapsed time " + ProjectLog::DurationText(s.Elapsed) + " does not match its start " +
             ProjectLog::SecondsToTime(s.Start) + " and finish " +
             ProjectLog::SecondsToTime(s.Finish));
}

// Reads the log (by its host path when it is on no drive) line by line, in
// constant memory, giving each session to `each`; lines that are not sessions
// are named on stderr and counted, and so are a byte 26 with text after it,
// which is read on past, and a session whose elapsed time disagrees with its
// start and finish. A log found in the directory whose line 2 is no running
// total is left at once, NotALog, and nothing said. each(session, title) is
// called directly, not through a std::function: that took 4.5% of a report.
template <typename Each>
LogScan ScanLog(const Log& log, ReadLock& lock, FilesRead& read, Each&& each) {
    const std::string& shown = log.Shown;
    LogScan scan;
    DosFiles::TextFile file;
    if (!log.At.empty()) {
        LockDirectoryOf(lock, log.Path);
        DosFiles::ResetHost(file, log.At);
    } else if (log.Host.empty()) {
        LockDirectoryOf(lock, log.Path);
        DosFiles::Assign(file, log.Path);
        DosFiles::Reset(file);
    } else {
        DosFiles::ResetHost(file, log.Host); // no writer takes a log on no drive
    }
    if (const uint8_t code = DosFiles::TakeResultCode()) {
        // One that cannot be opened is told by what its name leads to, so its
        // other names are not reported again.
        const DosFiles::FileId id =
            log.Path.empty() ? DosFiles::FileId{} : DosFiles::IdentityOf(log.Path);
        if (id.Known && !read.insert({id.Device, id.Inode}).second) {
            scan.ReadBefore = true;
            return scan;
        }
        scan.OpenFailure = code;
        scan.Problem =
            code == DosFiles::ResultBadName
                ? Commands::Message(Commands::MessageId::CannotFind, {shown}).Whole()
                : Commands::Shell(Commands::ShellId::CannotRead, {shown, std::to_string(code)});
        return scan;
    }
    if (!read.insert({file.Device, file.Inode}).second) {
        DosFiles::Close(file);
        scan.ReadBefore = true;
        return scan;
    }
    // Writers wait for the readers' lock, and one on no drive is no writer's.
    DosFiles::ReadAsOpened(file);
    std::string pending; // an open line, which only the last line may be
    long long pendingAt = 0, number = 0;
    ProjectLog::SessionRecord record;
    ProjectLog::DateMemo memo;
    bool totalLine = false;
    // Lines 1 to 3: the title, the running total, the headings.
    const auto takeHead = [&](std::string_view line) {
        if (number == 1) {
            scan.Title = std::string(Trimmed(line));
        } else if (number == 2) {
            const ProjectLog::TotalLineReading total = ProjectLog::ReadTotalLine(line);
            scan.TotalState = total.State;
            scan.HasTotal = total.State == ProjectLog::TotalLineState::Read;
            scan.TotalSeconds = total.Seconds;
            if (total.State == ProjectLog::TotalLineState::Damaged) scan.TotalText = total.Text;
            // As the menu tells a log: the label and nine characters, typed by hand or not.
            totalLine = total.Shaped;
        }
    };
    const auto take = [&](std::string_view line) {
        if (!pending.empty()) {
            Warn(shown, pendingAt, "a session that was never ended");
            ++scan.Warnings;
            scan.Skipped.push_back(pendingAt);
            pending.clear();
        }
        if (line.size() > static_cast<size_t>(MaxLine) ||
            !ProjectLog::ReadSessionRecord(line, record, memo)) {
            Warn(shown, number, "not a session line");
            ++scan.Warnings;
            scan.Skipped.push_back(number);
            return;
        }
        if (record.Open) {
            pending.assign(line);
            pendingAt = number;
            return;
        }
        if (!ProjectLog::ElapsedAgrees(record)) [[unlikely]] {
            WarnDisagreement(shown, number, record);
            ++scan.Warnings;
        }
        scan.LineSeconds += record.Elapsed;
        each(record, scan.Title);
    };
    std::string spill;
    std::string_view line;
    // The head is read apart, so the loop over the sessions asks no line its number.
    const auto readHead = [&] {
        while (number < 3 && DosFiles::NextLine(file, spill, line, MaxLine)) {
            ++number;
            takeHead(line);
        }
    };
    readHead();
    if (log.Listed && !totalLine) {
        DosFiles::Close(file);
        DosFiles::TakeResultCode();
        scan.NotALog = true;
        return scan;
    }
    for (;;) {
        if (number >= 3) {
            while (DosFiles::NextLine(file, spill, line, MaxLine)) {
                ++number;
                take(line);
            }
        }
        bool midLine = false;
        if (!DosFiles::SkipEndMark(file, midLine)) break;
        // Text after the mark is no end: it goes on with the mark's own line.
        if (!midLine) ++number;
        Warn(shown, number, EndMarkWarning);
        ++scan.Warnings;
        // The empty rest of the mark's line is no second fault.
        if (DosFiles::NextLine(file, spill, line, MaxLine) && !line.empty())
            number <= 3 ? takeHead(line) : take(line);
        readHead();
    }
    DosFiles::Close(file);
    if (const uint8_t code = DosFiles::TakeResultCode())
        scan.Problem =
            Commands::Shell(Commands::ShellId::CannotRead, {shown, std::to_string(code)});
    if (!pending.empty() && ProjectLog::ReadSessionRecord(pending, record))
        each(record, scan.Title);
    return scan;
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

// Seconds of an open session from its start to now.
int64_t OpenSoFar(const ProjectLog::SessionRecord& s) {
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
        logs.push_back({name.Path.empty() ? SafeHost(words[i]) : FromCp437(name.Path), name.Path,
                        name.OffDrive, false, name.At});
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
        logs.push_back({std::move(shown), std::move(path), "", true, opens ? at + entry.Host : ""});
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
bool PassedOver(const Log& log, const LogScan& scan, int& warnings) {
    if (!log.Listed || scan.OpenFailure == 0) return false;
    if (scan.OpenFailure != DosFiles::ResultBadName) {
        Complain(Commands::Shell(Commands::ShellId::PassedOver, {scan.Problem}));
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
    int warnings = 0, read = 0;
    std::vector<std::string> notes;
    ReadLock lock;
    FilesRead filesRead;
    for (const Log& log : logs) {
        const auto add = [&](const ProjectLog::SessionRecord& s, std::string_view title) {
            if (!range.Holds(s.StartDay)) return;
            const int64_t seconds = s.Open ? (countOpen ? OpenSoFar(s) : 0) : s.Elapsed;
            ProjectLog::AddSession(totals, s, title.empty() ? std::string_view(log.Shown) : title,
                                   seconds);
        };
        const LogScan scan = ScanLog(log, lock, filesRead, add);
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        if (!scan.Problem.empty()) {
            Complain(scan.Problem);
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
    ReadLock lock;
    FilesRead filesRead;
    for (const Log& log : logs) {
        writer.StartLog(FromCp437(log.Path),
                        SafeHost(!log.At.empty()    ? log.At
                                 : log.Host.empty() ? DosFiles::HostPathOf(log.Path)
                                                    : log.Host));
        const auto write = [&](const ProjectLog::SessionRecord& s, std::string_view title) {
            if (range.Holds(s.StartDay)) writer.Write(s, title);
        };
        const LogScan scan = ScanLog(log, lock, filesRead, write);
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        if (!scan.Problem.empty()) {
            writer.Flush();
            std::fflush(stdout);
            Complain(scan.Problem);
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
    FilesRead filesRead;
    // One wait for the run: its reads' locks, and with --fix its writes' too.
    const auto readEnd = DosFiles::WaitEnd(DosFiles::ReadWaitMs);
    const auto fixEnd = DosFiles::WaitEnd(DosFiles::LockWaitMs);
    for (const Log& log : logs) {
        // Its length before the lines are summed: a fix is made only to the log they were read
        // from.
        long long size = -1;
        if (!log.Path.empty()) {
            DosFiles::RecordFile file;
            DosFiles::Assign(file, log.Path);
            DosFiles::ResetReadOnly(file, 1);
            size = DosFiles::FileSize(file);
            DosFiles::Close(file);
            DosFiles::TakeResultCode();
        }
        const LogScan scan = [&] {
            ReadLock lock; // let go before a fix, which takes the directory for writing
            lock.WaitEnd = std::min(readEnd, fixEnd);
            // Read by its DOS name, as the fix finds the file it writes.
            Log byName = log;
            if (!byName.Path.empty()) byName.At.clear();
            return ScanLog(byName, lock, filesRead,
                           [](const ProjectLog::SessionRecord&, std::string_view) {});
        }();
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        if (!scan.Problem.empty()) {
            Complain(scan.Problem);
            failed = true;
            continue;
        }
        ++read;
        warnings += scan.Warnings;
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
        if (log.Path.empty()) {
            Complain(Commands::Shell(Commands::ShellId::CannotFixOffDrive, {log.Shown}));
            refused = true;
            continue;
        }
        const ProjectLog::FixResult result = ProjectLog::FixRunningTotal(
            log.Path, {scan.LineSeconds, size, static_cast<int>(scan.Skipped.size())},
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
            Complain(App::LogCheckText({ProjectLog::LogCheck::NotALog, 0}, log.Path,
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
            Complain(App::LogCheckText({ProjectLog::LogCheck::Unusable, result.Failure}, log.Path,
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
