// amend and delete: a recorded session changed or taken out, and the refusal
// of a session that shares time with another, for every writer of sessions.
#include "app/cli/cli_text.h"
#include "app/cli/subcommand.h"
#include "app/outcome_messages.h"
#include "commands/commands.h"
#include "platform/dos/dos_files.h"
#include "projectlog/changed_session.h"
#include "projectlog/log_format.h"
#include "projectlog/overlaps.h"
#include "projectlog/session_record.h"
#include "screen/date_time_text.h"

#include <cstdio>
#include <cstdlib>

namespace Cli {
namespace {

// Finishes a sentence that RunAmend starts with the option's name, as in "--start takes HH:MM[:SS]
// or ...", so it has to begin with the verb.
constexpr std::string_view MomentUsage = "takes HH:MM[:SS] or \"YYYY-MM-DD HH:MM[:SS]\"";

// "HH:MM[:SS]" on the session's own day, or "YYYY-MM-DD HH:MM[:SS]", read as
// every time of the command line is.
bool ParseSessionMoment(std::string_view text, ProjectLog::AmendMoment& m) {
    // The text is parsed into a local first, so m stays as it was when the text is refused.
    Instant at;
    if (!ParseInstant(text, 0, at)) return false;
    m.Given = true;
    m.Dated = at.Dated;
    m.Time = at.Time;
    // A time without a date leaves Day and DateText untouched; Dated tells the two forms apart.
    if (at.Dated) {
        m.Day = at.Day;
        m.DateText = at.Date;
    }
    return true;
}

// --last or --line N; an error text when neither or both are given.
std::string ReadChoice(const Arguments& args, ProjectLog::SessionChoice& which) {
    // Has gives the same answer for both options exactly when both or neither are given, so one
    // comparison catches the two mistakes.
    if (args.Has("--last") == args.Has("--line")) return "choose one of --last and --line N";
    which.Last = args.Has("--last");
    if (which.Last) return "";
    const std::string n = args.Value("--line");
    char* end = nullptr;
    which.Line = std::strtoll(n.c_str(), &end, 10);
    // strtoll stops at the first character it can't use: "12x" leaves end at the x and is refused.
    // An empty text needs its own test, because there end already points at the closing NUL and
    // looks like a complete number.
    if (n.empty() || *end != '\0' || which.Line < 1) return "--line takes a line number from 1";
    return "";
}

// "DESIGN on 2026-12-22, 09:15:00 to 12:30:00, 03:15:00".
std::string SessionText(const ProjectLog::ChangeResult& r) {
    // The condition below fills day before IsoDate reads it. A date that DateTextDays can't read
    // is shown as it stands in the result.
    int64_t day = 0;
    const std::string date =
        ProjectLog::DateTextDays(r.Date, day) ? ProjectLog::IsoDate(day) : r.Date;
    return FromCp437(r.Module) + " on " + date + ", " + r.Start + " to " + r.Finish + ", " +
           r.Elapsed;
}

// Turns the result of an amend or a delete into one message and the exit code; done picks the
// success text, the only thing that differs between the two. The switch has no default, so an
// outcome without a case of its own would end, like Failed, at the last return.
int Report(const ProjectLog::ChangeResult& r, const std::string& path, Commands::ShellId done) {
    using ProjectLog::ChangeOutcome;
    using ProjectLog::LogCheck;
    const std::string line = r.Line > 0 ? std::to_string(r.Line) : "", log = FromCp437(path);
    switch (r.Outcome) {
    case ChangeOutcome::Changed:
    // A total held at its limit still counts as success: the change is printed as usual, the
    // notice follows and the exit code stays ExitOk.
    case ChangeOutcome::TotalClamped:
        std::printf("%s\n", Commands::Shell(done, {line, log, SessionText(r), r.Total}).c_str());
        if (r.Outcome == ChangeOutcome::TotalClamped)
            Complain(Commands::Message(Commands::MessageId::TotalAtLimit));
        return ExitOk;
    case ChangeOutcome::NotALog:
        return Refuse(
            App::LogCheckText({LogCheck::NotALog, 0}, path, Commands::EndSessionCommand).Whole());
    case ChangeOutcome::EndMarkInside:
        return Refuse(
            App::LogCheckText({LogCheck::EndMarkInside, 0}, path, Commands::EndSessionCommand)
                .Whole());
    case ChangeOutcome::NoSuchLine:
        // The log comes first and the line second here, the reverse of the neighbouring messages.
        return Refuse(Commands::Shell(Commands::ShellId::NoSuchLine, {log, line}));
    case ChangeOutcome::NotASession:
        return Refuse(Commands::Shell(Commands::ShellId::NotACompletedSession, {line, log}));
    case ChangeOutcome::OpenLine:
        return Refuse(Commands::Shell(Commands::ShellId::ChangeOpenSession, {line, log}));
    case ChangeOutcome::FinishBeforeStart:
        return Refuse(Commands::Shell(Commands::ShellId::FinishBeforeStart, {r.Finish, r.Start}));
    case ChangeOutcome::Overlaps:
        // Passes path and not log, because OverlapText converts from code page 437 itself and the
        // name would otherwise be converted twice.
        return Refuse(OverlapText(path, r.Overlap.Line, r.Overlap.Module, r.Overlap.Span.From,
                                  r.Overlap.Span.To));
    case ChangeOutcome::TooFarBack:
        return Refuse(Commands::Shell(Commands::ShellId::LineTooFarBack, {line, log}));
    case ChangeOutcome::Busy:
        return Refuse(App::BusyText(r.Lock).Whole());
    case ChangeOutcome::Failed:
        break;
    }
    return Refuse(
        App::LogCheckText({LogCheck::Unusable, r.Failure}, path, Commands::EndSessionCommand)
            .Whole());
}

// The log named, which must be there.
bool ExistingLog(std::string_view typed, std::string& path, int& refusal) {
    // On false the message has already been given and refusal holds the exit code to return; on
    // true path is set and refusal is left alone. The typed text is checked before it is resolved,
    // and the resolved path before the disk is asked for it.
    if (const std::string bad = NotTypable(typed, "LOG"); !bad.empty()) {
        Complain(bad);
        refusal = ExitError;
        return false;
    }
    const LogName log = ResolveLogName(typed);
    if (log.Path.empty()) {
        refusal = Refuse(log.Problem);
        return false;
    }
    if (!DosFiles::FileExists(log.Path)) {
        refusal = Refuse(App::CannotFindFileText(log.Path).Whole());
        return false;
    }
    path = log.Path;
    return true;
}

} // namespace

std::string OverlapText(std::string_view log, long long line, std::string_view module, int64_t from,
                        int64_t to) {
    // Instants are seconds counted through whole days, so the quotient is the day number and the
    // remainder the time of day. With 86400 seconds to a day, 897300 is day 10 and 33300 seconds,
    // or 09:15:00.
    const auto day = [](int64_t at) { return at / ProjectLog::DaySeconds; };
    const auto time = [&](int64_t at) {
        return ProjectLog::SecondsToTime(
            static_cast<int32_t>(at - day(at) * ProjectLog::DaySeconds));
    };
    std::string span = time(from) + " to ";
    // The second date appears only when the session runs past midnight: "09:15:00 to 12:30:00"
    // within a day, but "23:30:00 to 2026-12-23 00:30:00" across two.
    if (day(to) != day(from)) span += ProjectLog::IsoDate(day(to)) + " ";
    span += time(to);
    return Commands::Shell(Commands::ShellId::OverlapsSession,
                           {std::to_string(line), FromCp437(log),
                            FromCp437(module) + " on " + ProjectLog::IsoDate(day(from)), span});
}

// Every argument is checked before ExistingLog looks for the file, so a usage error is reported
// even when the log is missing too.
int RunAmend(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, "amend");
    if (!args.Error.empty()) return UsageError("amend", args.Error);
    if (args.Words.size() != 1) return UsageError("amend", "amend takes one LOG");
    ProjectLog::AmendRequest request;
    if (const std::string error = ReadChoice(args, request.Which); !error.empty())
        return UsageError("amend", error);
    // --overlap alone changes nothing in a session, so it doesn't satisfy this test.
    if (!args.Has("--module") && !args.Has("--start") && !args.Has("--finish"))
        return UsageError("amend", "give --module, --start or --finish");
    if (args.Has("--module")) {
        if (const std::string bad = NotTypable(args.Value("--module"), "MODULE"); !bad.empty())
            return UsageError("amend", bad);
        request.Module = ModuleOf(args.Value("--module"));
        // Tests what ModuleOf returns, not the typed text, since that result is what goes into the
        // request.
        if (request.Module.empty()) return UsageError("amend", "the MODULE is empty");
    }
    // Each option is paired with the address of its field, so parsing writes straight into
    // request. The first pair spells out std::pair to fix the element type; the second can then be
    // a plain braced list.
    for (const auto& [option, moment] :
         {std::pair{"--start", &request.Start}, {"--finish", &request.Finish}})
        if (args.Has(option) && !ParseSessionMoment(args.Value(option), *moment))
            return UsageError("amend", std::string(option) + " " + std::string(MomentUsage));
    request.Overlap = args.Has("--overlap");
    request.Zone = Screen::InstantsOfLocal;
    std::string path;
    // Read only after ExistingLog has returned false, which sets it on each such path.
    int refusal = 0;
    if (!ExistingLog(args.Words[0], path, refusal)) return refusal;
    return Report(ProjectLog::AmendSession(path, request), path, Commands::ShellId::Amended);
}

// Follows the order of RunAmend, with the choice of session as the only request to build.
int RunDelete(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, "delete");
    if (!args.Error.empty()) return UsageError("delete", args.Error);
    if (args.Words.size() != 1) return UsageError("delete", "delete takes one LOG");
    ProjectLog::SessionChoice which;
    if (const std::string error = ReadChoice(args, which); !error.empty())
        return UsageError("delete", error);
    std::string path;
    int refusal = 0;
    if (!ExistingLog(args.Words[0], path, refusal)) return refusal;
    // The deletion runs while Report's arguments are evaluated, so it is over before anything is
    // printed.
    return Report(ProjectLog::DeleteSession(path, which), path, Commands::ShellId::Deleted);
}

} // namespace Cli
