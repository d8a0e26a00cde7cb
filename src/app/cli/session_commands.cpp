// status, begin, end and cancel: the menu's session commands from the shell.
#include "app/cli/cli_text.h"
#include "app/cli/subcommand.h"
#include "app/cli/time_argument.h"
#include "app/outcome_messages.h"
#include "commands/commands.h"
#include "input/messages.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "projectlog/log_ends.h"
#include "projectlog/log_format.h"
#include "projectlog/overlaps.h"
#include "projectlog/session_directory.h"
#include "projectlog/session_elapsed.h"
#include "projectlog/session_record.h"
#include "projectlog/sessions.h"
#include "projectlog/start_time_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <iterator>

namespace Cli {
namespace {

constexpr std::string_view DefaultFormat = "{log}  {module}  since {start}  {elapsed}  ({path})";
// In the order of Formatted's values.
constexpr std::array<std::string_view, 6> FieldNames{"{log}",   "{path}",    "{module}",
                                                     "{start}", "{elapsed}", "{project}"};

struct OpenSession {
    bool Gone = false;   // ST_TIME.TMP was not there after all
    std::string Problem; // empty when the session could be read
    std::string Hint;    // what would mend the problem, when something would
    std::string Log, Path, Module, Start, Elapsed, Project;
};

// "2026-12-22 09:15:00" from a date text and a time text.
std::string StartText(std::string_view date, std::string_view time) {
    // A date that cannot be read is left out, and the time stands alone.
    int64_t day = 0;
    if (!ProjectLog::DateTextDays(date, day)) return std::string(time);
    return ProjectLog::IsoDate(day) + " " + std::string(time);
}

// Makes the directory of the nearest session, from the current one up, the
// current directory, and names it when it is another. False after saying why
// it cannot be entered; true also when there is no session, leaving all as it
// was. found, when given, tells whether an ST_TIME.TMP was seen.
// above: the current directory is known to hold none, and is not looked in.
bool EnterNearestSession(bool* found = nullptr, bool above = false) {
    const std::string here = DosFiles::CurrentDirectory(0);
    const std::string dir =
        above ? ProjectLog::SessionDirectoryAbove() : ProjectLog::SessionDirectoryFrom(here);
    if (found) *found = !dir.empty();
    if (dir.empty() || dir == here) return true;
    DosFiles::ChangeDirectory(dir);
    if (const uint8_t code = DosFiles::TakeResultCode()) {
        Complain(Commands::Shell(
            Commands::ShellId::CannotEnter,
            {dir,
             Commands::Message(Commands::MessageId::IOError, {std::to_string(code)}).Whole()}));
        return false;
    }
    const std::string host = DosFiles::CurrentHostDirectory();
    DosFiles::StartFailure why;
    if (!DosFiles::EnterHostDirectory(host, why)) {
        Complain(App::StartFailureText(why));
        return false;
    }
    Complain(Commands::Shell(Commands::ShellId::SessionAbove, {host}));
    return true;
}

struct SessionStart {
    bool Known = false; // false: ST_TIME.TMP and the log do not tell, and End will say why
    std::string Date, Time;
    std::optional<int64_t> Utc; // as Begin noted it, when it did
};

// When the open session began, read as End session reads it.
SessionStart ReadSessionStart() {
    SessionStart start;
    const ProjectLog::StartTimeRead read = ProjectLog::ReadStartTimeFile();
    if (read.ReadFailure != DosFiles::ResultOk || !read.Record.Found) return start;
    const ProjectLog::LogEnds ends = ProjectLog::ReadLogEnds(read.Record.FileName);
    if (ends.Failure != DosFiles::ResultOk || !ends.Open) return start;
    const ProjectLog::SessionFields line = ProjectLog::ParseSessionLine(ends.LastLine);
    if (!line.Found || line.Closed) return start;
    start.Time = ProjectLog::IsTimeText(read.Record.Start) ? read.Record.Start : line.Start;
    start.Date = line.Date;
    start.Known = ProjectLog::IsTimeText(start.Time);
    start.Utc = ProjectLog::ReadSessionNote(read.Record).StartUtc;
    return start;
}

// lock: the readers' lock of the current directory, widened to the log's;
// waitEnd: when the glance at the locks ends, for all of them.
OpenSession ReadOpenSession(DosFiles::Lock& lock, DosFiles::LockClock::time_point waitEnd) {
    OpenSession open;
    const ProjectLog::StartTimeRead read = ProjectLog::ReadStartTimeFile();
    // Gone when opened, whatever a shared folder's cached view said.
    open.Gone = read.ReadFailure == DosFiles::ResultBadName;
    if (read.ReadFailure != DosFiles::ResultOk) {
        // Looked at only when it cannot be read, to say why.
        const ProjectLog::StartTimeState state =
            open.Gone ? ProjectLog::StartTimeState::Absent : ProjectLog::ProbeStartTimeFile();
        open.Gone = state == ProjectLog::StartTimeState::Absent;
        open.Problem = state == ProjectLog::StartTimeState::Present
                           ? Commands::Message(Commands::MessageId::StartTimeUnreadable).Whole()
                           : App::StartTimeStateText(state).Whole();
        return open;
    }
    if (!read.Record.Found) {
        open.Problem = Commands::Message(Commands::MessageId::StartTimeDamaged).Whole();
        return open;
    }
    const std::string& name = read.Record.FileName;
    // Read once, under the current directory's lock: a widening below that
    // finishes a stopped writer's record lets that lock go on the way, but a
    // session the record ended then shows in the log's line, which is read after.
    const ProjectLog::SessionNoteFields note = ProjectLog::ReadSessionNote(read.Record);
    if (const std::optional<ProjectLog::DriveMapping> then = ProjectLog::MappingChanged(note)) {
        const Commands::MessageText text = App::MappingChangedText(*then);
        open.Problem = text.Whole();
        open.Hint = text.Hint;
        return open;
    }
    // The current directory stays locked on the way, without a moment let go.
    DosFiles::LockForReading(lock, {Commands::StartTimeFileName, name}, DosFiles::MsLeft(waitEnd));

    // Read first: the log's open finds its name, which the names below then take.
    const ProjectLog::LogEnds ends = ProjectLog::ReadLogEnds(name);
    const std::string full = DosFiles::FullName(name);
    open.Log = FromCp437(full.empty() ? name : full);
    open.Path = SafeHost(DosFiles::HostPathOf(name));
    if (ends.Failure != DosFiles::ResultOk) {
        open.Problem = Input::IOErrorText(ends.Failure, name, Commands::EndSessionCommand).Whole();
        return open;
    }
    const ProjectLog::SessionFields line = ProjectLog::ParseSessionLine(ends.LastLine);
    const bool openLine = ends.Open && line.Found && !line.Closed;
    // A start time spoilt in ST_TIME.TMP gives way to the open line's own, as End does.
    if (!ProjectLog::IsTimeText(read.Record.Start) &&
        !(openLine && ProjectLog::IsTimeText(line.Start))) {
        open.Problem = Commands::Message(Commands::MessageId::StartTimeDamaged).Whole();
        return open;
    }
    if (!openLine ||
        (ProjectLog::IsTimeText(read.Record.Start) && line.Start != read.Record.Start)) {
        open.Problem = App::NoOpenLineText(name).Whole();
        return open;
    }
    open.Module = FromCp437(line.Module);
    open.Start = StartText(line.Date, line.Start);
    // Read as End would read it, to the UTC instant noted for the start when there is one.
    const std::optional<int64_t> startUtc =
        ProjectLog::IsTimeText(read.Record.Start) ? note.StartUtc : std::nullopt;
    // The clock's local date and time only when there is no instant to count
    // from: the first reading of them loads the zone, seven calls.
    const std::string today = startUtc ? "" : TodayText(), now = startUtc ? "" : NowText();
    const ProjectLog::ElapsedReading elapsed =
        ProjectLog::ElapsedBetween({line.Date, line.Start, startUtc}, {today, now, NowUtc()});
    if (elapsed.ClockSetBack) {
        open.Problem = Commands::Message(Commands::MessageId::ClockSetBack).Whole();
        return open;
    }
    open.Elapsed = elapsed.Elapsed;
    const size_t titleEnd = ends.Head.find_first_of("\r\n");
    open.Project = FromCp437(Trimmed(std::string_view(ends.Head).substr(0, titleEnd)));
    return open;
}

// The first "{word}" of the format that is no field, or "" when there is none;
// any other brace is text.
std::string UnknownField(std::string_view format) {
    // The search goes on one character after each brace, not after the word, so in "{{log}" the
    // first brace is passed as text and {log} is still found.
    for (size_t open = format.find('{'); open != std::string_view::npos;
         open = format.find('{', open + 1)) {
        size_t end = open + 1;
        // The cast is needed because isalnum is undefined for a negative char, which a byte above
        // 127 can be.
        while (end < format.size() && (std::isalnum(static_cast<unsigned char>(format[end])) ||
                                       format[end] == '_' || format[end] == '-'))
            ++end;
        // Passed over as plain text: an empty pair "{}", a brace whose word runs to the end of the
        // format, and a word stopped by something other than a closing brace, as in "{a b}".
        if (end == open + 1 || end == format.size() || format[end] != '}') continue;
        const std::string_view word = format.substr(open, end + 1 - open);
        if (std::find(FieldNames.begin(), FieldNames.end(), word) == FieldNames.end())
            return std::string(word);
    }
    return "";
}

std::string Formatted(std::string_view format, const OpenSession& s) {
    const std::string* values[] = {&s.Log, &s.Path, &s.Module, &s.Start, &s.Elapsed, &s.Project};
    static_assert(std::size(values) == FieldNames.size(), "a value for each field, in its order");
    std::string out;
    for (size_t i = 0; i < format.size();) {
        bool replaced = false;
        for (size_t f = 0; f < FieldNames.size(); ++f) {
            if (format.substr(i, FieldNames[f].size()) == FieldNames[f]) {
                out += *values[f];
                i += FieldNames[f].size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += format[i++];
    }
    return out;
}

// What cancel dropped: the session, with its day when that was not today, or
// an ST_TIME.TMP that told of none.
std::string DroppedText(const ProjectLog::DropResult& result) {
    using Commands::ShellId;
    if (result.StartTimeOnly) return Commands::Shell(ShellId::DroppedStartTime);
    const std::string start = FromCp437(result.Start), log = FromCp437(result.FileName);
    int64_t day = 0, today = 0;
    const bool otherDay = ProjectLog::DateTextDays(result.Date, day) &&
                          ProjectLog::DateTextDays(TodayText(), today) && day != today;
    const std::string text =
        otherDay ? Commands::Shell(ShellId::DroppedOn, {ProjectLog::IsoDate(day), start, log})
                 : Commands::Shell(ShellId::Dropped, {start, log});
    if (result.LineKeptFailure != DosFiles::ResultOk)
        return Commands::Shell(ShellId::DroppedLineKept, {text});
    return result.LineRemoved ? text : Commands::Shell(ShellId::DroppedWithoutLine, {text});
}

// Which session stands in the way of a new one, in the current directory, and the ways out of it.
int RefuseWhileOpen(std::string_view message) {
    Complain(message);
    // Reads the current directory's ST_TIME.TMP, so a caller refusing because of a session
    // elsewhere has to change there first. If no record is found, the hint is left out and the
    // refusal stands alone.
    const ProjectLog::StartTimeRead read = ProjectLog::ReadStartTimeFile();
    if (read.Record.Found)
        Complain(Commands::Shell(Commands::ShellId::SessionOpenHint,
                                 {read.Record.Start, read.Record.FileName}));
    return ExitRefused;
}

// The moment of a log's date text and a time text; false when the date cannot be read.
bool MomentAt(std::string_view date, std::string_view time, int64_t& at) {
    int64_t day = 0;
    if (!ProjectLog::DateTextDays(date, day)) return false;
    at = ProjectLog::MomentOf(day, ProjectLog::TimeToSeconds(time));
    return true;
}

// Why a session of the log from start to finish cannot be: the completed
// line it overlaps. Empty when it overlaps none, or the log cannot be read
// (the writer says why).
std::string OverlapRefusal(const std::string& log, const ProjectLog::TimeSpan& span) {
    const ProjectLog::FoundOverlap found = ProjectLog::FindOverlapInLog(log, span);
    if (found.Failure != DosFiles::ResultOk || found.Line == 0) return "";
    return OverlapText(log, found.Line, found.Module, found.Span.From, found.Span.To);
}

} // namespace

// Brings a typed time to HH:MM:SS: 9:15 becomes 09:15:00, and 09:15:30 stays as it is. On false,
// time is left untouched.
bool ParseClockTime(std::string_view text, std::string& time) {
    const size_t colon = text.find(':');
    // One or two characters must stand before the colon; a text without one gives npos and fails
    // here too.
    if (colon != 1 && colon != 2) return false;
    const std::string_view rest = text.substr(colon + 1);
    // After the first colon come two characters (MM) or five with a colon in the middle (MM:SS).
    // Only the shape is settled here; IsTimeText judges the finished text.
    if (rest.size() != 2 && (rest.size() != 5 || rest[2] != ':')) return false;
    std::string t = (colon == 1 ? "0" : "") + std::string(text);
    if (rest.size() == 2) t += ":00";
    if (!ProjectLog::IsTimeText(t)) return false;
    time = t;
    return true;
}

std::string AtRefusal(const Instant& at, const Instant& now, bool later) {
    if (!later && InstantSeconds(at) <= InstantSeconds(now)) return "";
    const std::string nowText = at.Dated ? ProjectLog::IsoDate(now.Day) + " " + now.Time : now.Time;
    return "--at " + InstantText(at) + " is later than now, " + nowText;
}

std::string EndAtRefusal(const Instant& at, const Instant& now, std::string_view startDate,
                         std::string_view start, const std::optional<EndInstants>& utc) {
    int64_t startDay = 0;
    if (!ProjectLog::DateTextDays(startDate, startDay)) startDay = at.Day;
    const int64_t began = startDay * 86400 + ProjectLog::TimeToSeconds(start);
    // A clock set back before the start tells nothing of when the session ended.
    const bool setBack = utc ? utc->Now < utc->Start : InstantSeconds(now) < began;
    const bool later = utc ? utc->Finish > utc->Now : InstantSeconds(at) > InstantSeconds(now);
    if (later && !setBack) return AtRefusal(at, now, true);
    if (utc ? utc->Finish >= utc->Start : InstantSeconds(at) >= began) return "";
    return "--at " + InstantText(at) + " is before the session began, " +
           StartText(startDate, start);
}

int RunStatus(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, "status");
    if (!args.Error.empty()) return UsageError("status", args.Error);
    const std::string format =
        args.Has("--format") ? args.Value("--format") : std::string(DefaultFormat);
    if (const std::string field = UnknownField(format); !field.empty())
        return UsageError("status", "unknown field " + field + " in --format");
    DosFiles::CallMemo memo;
    std::vector<std::string> dirs = args.Words;
    // The working directory, or the nearest one above it with a session.
    const bool entered = dirs.empty();
    if (dirs.empty()) {
        if (!WorkingDirectoryUsable()) return ExitError;
        dirs.push_back(DosFiles::CurrentHostDirectory());
    }
    // Read under the readers' lock of the directory and of the log, so a
    // Begin or End in progress is seen done or not begun.
    const auto readHere = [] {
        DosFiles::Lock lock;
        const auto waitEnd = DosFiles::WaitEnd(DosFiles::GlanceWaitMs);
        DosFiles::LockForReading(lock, {Commands::StartTimeFileName}, DosFiles::MsLeft(waitEnd));
        return ReadOpenSession(lock, waitEnd);
    };
    bool anyOpen = false, failed = false;
    for (const std::string& dir : dirs) {
        DosFiles::StartFailure why;
        if (!entered && !DosFiles::EnterHostDirectory(dir, why)) {
            Complain(App::StartFailureText(why));
            failed = true;
            continue;
        }
        // Looked for first where it mostly is, by reading it; only when it is
        // not there are the directories above looked in.
        OpenSession open = readHere();
        if (entered && open.Gone) {
            bool above = false;
            if (!EnterNearestSession(&above, true)) return ExitError;
            if (above) open = readHere();
        }
        if (open.Gone) continue;
        if (!open.Problem.empty()) {
            Complain(dirs.size() > 1 ? dir + ": " + open.Problem : open.Problem);
            if (!open.Hint.empty()) Complain(open.Hint);
            failed = true;
            continue;
        }
        anyOpen = true;
        std::printf("%s\n", Formatted(format, open).c_str());
    }
    if (failed) return ExitError;
    return anyOpen ? ExitOk : ExitRefused;
}

int RunBegin(const std::vector<std::string>& argv) {
    DosFiles::CallMemo memo;
    const Arguments args = ParseArguments(argv, "begin");
    if (!args.Error.empty()) return UsageError("begin", args.Error);
    if (args.Words.size() != 2) return UsageError("begin", "begin takes a LOG and a MODULE");
    const Instant now = CurrentInstant();
    Instant at = now;
    if (args.Has("--at") && !ParseInstant(args.Value("--at"), now.Day, at))
        return UsageError("begin", TimeUsage("--at"));
    for (const auto& [word, what] : {std::pair{args.Words[0], "LOG"}, {args.Words[1], "MODULE"}})
        if (const std::string refusal = NotTypable(word, what); !refusal.empty()) {
            Complain(refusal);
            return ExitError;
        }
    if (const std::string refusal = AtRefusal(at, now); !refusal.empty()) return Refuse(refusal);
    // The same guards as the menu, in the same order.
    if (const std::string refusal = App::SessionRefusal(true).Whole(); !refusal.empty())
        return refusal == Commands::Message(Commands::MessageId::AlreadyStarted).Whole()
                   ? RefuseWhileOpen(refusal)
                   : Refuse(refusal);
    // A session below an open one would hide it from end and status run there.
    if (const std::string above = ProjectLog::SessionDirectoryAbove(); !above.empty()) {
        DosFiles::ChangeDirectory(above);
        DosFiles::TakeResultCode();
        return RefuseWhileOpen(Commands::Shell(Commands::ShellId::SessionAboveRefusal,
                                               {DosFiles::CurrentHostDirectory()}));
    }
    const LogName log = ResolveLogName(args.Words[0]);
    if (!log.FromHost && args.Words[0].size() > TypedLength)
        return Refuse(Commands::Message(Commands::MessageId::NameTooLong, {args.Words[0]}));
    if (log.Path.empty()) return Refuse(log.Problem);
    if (!DosFiles::FileExists(log.Path)) return Refuse(App::CannotFindFileText(log.Path));
    const std::string module = ModuleOf(args.Words[1]);
    if (module.empty()) return UsageError("begin", "the MODULE is empty");

    const int64_t nowUtc = NowUtc();
    const int64_t startUtc = args.Has("--at") ? InstantUtc(at, std::nullopt, nowUtc) : nowUtc;
    // Held from the look for an overlap to the begin, so both see one log.
    DosFiles::Lock lock;
    if (args.Has("--at") && !args.Has("--overlap")) {
        const DosFiles::LockResult held =
            DosFiles::LockForWriting(lock, {Commands::StartTimeFileName, log.Path});
        if (held.Outcome != DosFiles::LockOutcome::Held) return Refuse(App::BusyText(held));
        if (const std::string refusal =
                OverlapRefusal(log.Path, {InstantSeconds(at), InstantSeconds(now)});
            !refusal.empty())
            return Refuse(refusal);
    }
    const ProjectLog::BeginResult result =
        ProjectLog::BeginSession(log.Path, module, at.Date, at.Time, {}, startUtc);
    if (result.Outcome == ProjectLog::BeginOutcome::AlreadyOpen)
        return RefuseWhileOpen(App::BeginSessionMessage(result).Text.Whole());
    if (result.Outcome != ProjectLog::BeginOutcome::Began)
        return Refuse(App::BeginSessionMessage(result).Text);
    // Begun on another day, the day is told too.
    const std::string when =
        at.Day == now.Day ? at.Time : ProjectLog::IsoDate(at.Day) + " " + at.Time;
    std::printf("%s\n", Commands::Shell(Commands::ShellId::Began,
                                        {FromCp437(module), FromCp437(result.FileName), when})
                            .c_str());
    return ExitOk;
}

int RunEnd(const std::vector<std::string>& argv) {
    DosFiles::CallMemo memo;
    const Arguments args = ParseArguments(argv, "end");
    if (!args.Error.empty()) return UsageError("end", args.Error);
    if (!args.Words.empty()) return UsageError("end", "end takes no arguments");
    const Instant now = CurrentInstant();
    Instant at = now;
    const bool given = args.Has("--at");
    if (given && !ParseInstant(args.Value("--at"), now.Day, at))
        return UsageError("end", TimeUsage("--at"));
    bool found = false;
    if (!EnterNearestSession(&found)) return ExitError;
    // A session found needs no glance under the readers' lock: End locks and
    // looks again. None found may yet be a Begin's unfinished change, which
    // the glance finishes.
    if (!found)
        if (const App::MessageText refusal = App::SessionRefusal(false); !refusal.Empty())
            return Refuse(refusal);

    // Held from the check of the time given to the end, so both see one session.
    DosFiles::Lock lock;
    std::optional<int64_t> finishUtc;
    if (given) {
        const ProjectLog::StartTimeRead first = ProjectLog::ReadStartTimeFile();
        const std::string log = first.Record.Found ? first.Record.FileName : "";
        const DosFiles::LockResult held =
            DosFiles::LockForWriting(lock, {Commands::StartTimeFileName, log});
        if (held.Outcome != DosFiles::LockOutcome::Held) return Refuse(App::BusyText(held));
        const SessionStart start = ReadSessionStart();
        std::optional<EndInstants> utc;
        if (start.Known && start.Utc) {
            const int64_t nowUtc = NowUtc();
            utc = EndInstants{*start.Utc, InstantUtc(at, start.Utc, nowUtc), nowUtc};
            finishUtc = utc->Finish;
        }
        const std::string refusal =
            start.Known ? EndAtRefusal(at, now, start.Date, start.Time, utc) : AtRefusal(at, now);
        if (!refusal.empty()) return Refuse(refusal);
        int64_t from = 0;
        if (start.Known && !args.Has("--overlap") && MomentAt(start.Date, start.Time, from)) {
            const int64_t to = utc ? from + (utc->Finish - utc->Start) : InstantSeconds(at);
            if (const std::string overlap = OverlapRefusal(log, {from, to}); !overlap.empty())
                return Refuse(overlap);
        }
    }
    // A finish given counts in real time from its instant when Begin noted the
    // start's; else on the clock, which is also the way out for a clock set back.
    const ProjectLog::EndResult result = given
                                             ? ProjectLog::EndSession(at.Date, at.Time, finishUtc)
                                             : ProjectLog::EndSession(now.Date, now.Time, NowUtc());
    const App::Message message = App::EndSessionMessage(result);
    const bool ended = result.Outcome == ProjectLog::EndOutcome::Ended ||
                       result.Outcome == ProjectLog::EndOutcome::TotalClamped;
    if (ProjectLog::CanOnlyBeDropped(result.Outcome)) {
        Complain(message.Text);
        const Commands::ShellId kept = result.Outcome == ProjectLog::EndOutcome::ClockSetBack
                                           ? Commands::ShellId::SessionKeptClock
                                       : result.Session.Found ? Commands::ShellId::SessionKept
                                                              : Commands::ShellId::StartTimeKept;
        return Refuse(Commands::Shell(kept));
    }
    if (!ended) return Refuse(message.Text);
    std::printf("%s\n", Commands::Shell(Commands::ShellId::Ended,
                                        {FromCp437(result.Module), FromCp437(result.FileName),
                                         result.Elapsed, result.Total})
                            .c_str());
    if (!message.Text.Empty()) Complain(message.Text);
    return ExitOk;
}

int RunCancel(const std::vector<std::string>& argv) {
    DosFiles::CallMemo memo;
    const Arguments args = ParseArguments(argv, "cancel");
    if (!args.Error.empty()) return UsageError("cancel", args.Error);
    if (!args.Words.empty()) return UsageError("cancel", "cancel takes no arguments");
    if (!EnterNearestSession()) return ExitError;
    // Nothing to drop is no failure, but a script must tell it from a drop.
    const bool none = !App::SessionRefusal(false).Empty();
    const ProjectLog::DropResult result =
        none ? ProjectLog::DropResult{} : ProjectLog::DropSession();
    if (none || result.Outcome == ProjectLog::DropOutcome::NoStartTime) {
        std::printf("%s\n", Commands::Shell(Commands::ShellId::NothingToDrop).c_str());
        return ExitNothingToDrop;
    }
    if (result.Outcome != ProjectLog::DropOutcome::Dropped)
        return Refuse(App::DropSessionMessage(result).Text);
    std::printf("%s\n", DroppedText(result).c_str());
    return ExitOk;
}

} // namespace Cli
