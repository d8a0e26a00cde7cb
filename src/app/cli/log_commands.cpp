// start and add: a new log, and a session that was not recorded at the time.
#include "app/cli/cli_text.h"
#include "app/cli/subcommand.h"
#include "app/outcome_messages.h"
#include "commands/commands.h"
#include "platform/dos/dos_files.h"
#include "projectlog/added_session.h"
#include "projectlog/log_format.h"
#include "projectlog/session_record.h"
#include "projectlog/start_project.h"
#include "screen/date_time_text.h"
#include "screen/text_format.h"

#include <cstdio>

namespace Cli {
namespace {

constexpr size_t TypedLength = 55; // what the line editor takes
constexpr size_t ModuleLength = 14;

// The date and time texts a log writes for "YYYY-MM-DD HH:MM[:SS]".
struct Moment {
    int64_t Day = 0;
    int32_t Seconds = 0;
    std::string Date, Time;
};

bool ParseMoment(std::string_view text, Moment& m) {
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos || !ParseIsoDate(text.substr(0, blank), m.Day) ||
        !ParseClockTime(text.substr(blank + 1), m.Time))
        return false;
    int year = 0, month = 0, day = 0;
    ProjectLog::DayToDate(m.Day, year, month, day);
    m.Date = Screen::FormatDate(year, month, day);
    m.Seconds = ProjectLog::TimeToSeconds(m.Time);
    return true;
}

int Refuse(std::string_view message) {
    Complain(message);
    return ExitRefused;
}

int Refuse(const Commands::MessageText& message) {
    Complain(message);
    return ExitRefused;
}

// The log a writer may use: resolved, and named on stderr when it cannot be.
bool WritableLog(std::string_view typed, std::string& path, int& refusal) {
    if (const std::string bad = NotTypable(typed, "LOG"); !bad.empty()) {
        Complain(bad);
        refusal = ExitError;
        return false;
    }
    const LogName log = ResolveLogName(typed);
    // The prompt's 55 characters bound a DOS name only; a host path is bound by its DOS form.
    if (!log.FromHost && typed.size() > TypedLength) {
        refusal = Refuse(Commands::Message(Commands::MessageId::NameTooLong, {typed}));
        return false;
    }
    if (log.Path.empty()) {
        refusal = Refuse(log.Problem);
        return false;
    }
    path = log.Path;
    return true;
}

} // namespace

int RunStart(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, {});
    if (!args.Error.empty()) return UsageError("start", args.Error);
    if (args.Words.size() != 2) return UsageError("start", "start takes a LOG and a TITLE");
    const std::string title = Capitals(args.Words[1]);
    if (title.empty() || title.size() > TypedLength)
        return UsageError("start", "the TITLE is 1 to 55 characters");
    if (const std::string bad = NotTypable(args.Words[1], "TITLE"); !bad.empty())
        return UsageError("start", bad);
    std::string path;
    int refusal = 0;
    if (!WritableLog(args.Words[0], path, refusal)) return refusal;
    // The same checks as the menu: a name that is taken is never emptied.
    if (DosFiles::Probe(path) != DosFiles::FileState::Missing)
        return Refuse(App::AlreadyExistsText(path));
    const App::Message message =
        App::StartProjectMessage(ProjectLog::StartProject(path, title), path, path);
    if (message.Beep) return Refuse(message.Text);
    std::printf("%s\n", FromCp437(message.Text.Whole()).c_str());
    return ExitOk;
}

int RunAdd(const std::vector<std::string>& argv) {
    const Arguments args =
        ParseArguments(argv, {{"--from", true}, {"--to", true}, {"--overlap", false}});
    if (!args.Error.empty()) return UsageError("add", args.Error);
    if (args.Words.size() != 2) return UsageError("add", "add takes a LOG and a MODULE");
    const std::string module = Capitals(args.Words[1]).substr(0, ModuleLength);
    if (module.empty()) return UsageError("add", "the MODULE is empty");
    if (const std::string bad = NotTypable(args.Words[1], "MODULE"); !bad.empty())
        return UsageError("add", bad);
    Moment from, to, now;
    if (!args.Has("--from") || !ParseMoment(args.Value("--from"), from))
        return UsageError("add", "--from takes \"YYYY-MM-DD HH:MM[:SS]\"");
    if (!args.Has("--to") || !ParseMoment(args.Value("--to"), to))
        return UsageError("add", "--to takes \"YYYY-MM-DD HH:MM[:SS]\"");
    const auto at = [](const Moment& m) { return m.Day * 86400 + m.Seconds; };
    if (at(to) < at(from)) return UsageError("add", "--to lies before --from");
    ProjectLog::DateTextDays(TodayText(), now.Day);
    now.Seconds = ProjectLog::TimeToSeconds(NowText());
    if (at(to) > at(now)) return UsageError("add", "--to lies ahead of now");

    std::string path;
    int refusal = 0;
    if (!WritableLog(args.Words[0], path, refusal)) return refusal;
    if (!DosFiles::FileExists(path)) return Refuse(App::CannotFindFileText(path));
    const ProjectLog::AddResult r = ProjectLog::AddSession(path, module, from.Date, from.Time,
                                                           to.Date, to.Time, args.Has("--overlap"));
    using ProjectLog::AddOutcome;
    using ProjectLog::LogCheck;
    switch (r.Outcome) {
    case AddOutcome::Added:
    case AddOutcome::TotalClamped:
        std::printf("Added %s in %s: %s, time used so far %s\n", FromCp437(module).c_str(),
                    FromCp437(path).c_str(), r.Elapsed.c_str(), r.Total.c_str());
        if (r.Outcome == AddOutcome::TotalClamped)
            Complain(Commands::Message(Commands::MessageId::TotalAtLimit));
        return ExitOk;
    case AddOutcome::NotALog:
        return Refuse(App::LogCheckText({LogCheck::NotALog, 0}, path, Commands::EndSessionCommand));
    case AddOutcome::EndMarkInside:
        return Refuse(
            App::LogCheckText({LogCheck::EndMarkInside, 0}, path, Commands::EndSessionCommand));
    case AddOutcome::OpenLine:
        return Refuse(Commands::Shell(Commands::ShellId::CannotAddWhileOpen, {path}));
    case AddOutcome::Overlaps:
        return Refuse(OverlapText(path, r.Overlap.Line, r.Overlap.Module, r.Overlap.Span.From,
                                  r.Overlap.Span.To));
    case AddOutcome::Busy:
        return Refuse(App::BusyText(r.Lock));
    case AddOutcome::Failed:
        break;
    }
    return Refuse(
        App::LogCheckText({LogCheck::Unusable, r.Failure}, path, Commands::EndSessionCommand));
}

} // namespace Cli
