// start and add: a new log, and a session that was not recorded at the time.
#include "app/cli/cli_text.h"
#include "app/cli/subcommand.h"
#include "app/cli/time_argument.h"
#include "app/outcome_messages.h"
#include "commands/commands.h"
#include "platform/dos/dos_files.h"
#include "projectlog/added_session.h"
#include "projectlog/log_format.h"
#include "projectlog/session_record.h"
#include "projectlog/start_project.h"
#include "screen/date_time_text.h"

#include <cstdio>

namespace Cli {
namespace {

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

// "1988-03-08 12:00:00", or the time alone when the date cannot be read.
std::string OpenStartText(std::string_view date, std::string_view time) {
    int64_t day = 0;
    if (!ProjectLog::DateTextDays(date, day)) return std::string(time);
    return ProjectLog::IsoDate(day) + " " + std::string(time);
}

} // namespace

int RunStart(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, "start");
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
    const Arguments args = ParseArguments(argv, "add");
    if (!args.Error.empty()) return UsageError("add", args.Error);
    if (args.Words.size() != 2) return UsageError("add", "add takes a LOG and a MODULE");
    if (const std::string bad = NotTypable(args.Words[1], "MODULE"); !bad.empty())
        return UsageError("add", bad);
    const std::string module = ModuleOf(args.Words[1]);
    if (module.empty()) return UsageError("add", "the MODULE is empty");
    const Instant now = CurrentInstant();
    Instant from, to;
    if (!args.Has("--from") || !ParseInstant(args.Value("--from"), now.Day, from))
        return UsageError("add", TimeUsage("--from"));
    if (!args.Has("--to") || !ParseInstant(args.Value("--to"), now.Day, to))
        return UsageError("add", TimeUsage("--to"));
    if (InstantSeconds(to) < InstantSeconds(from))
        return UsageError("add", "--to lies before --from");
    if (InstantSeconds(to) > InstantSeconds(now))
        return UsageError("add", "--to lies ahead of now");

    std::string path;
    int refusal = 0;
    if (!WritableLog(args.Words[0], path, refusal)) return refusal;
    if (!DosFiles::FileExists(path)) return Refuse(App::CannotFindFileText(path));
    const ProjectLog::AddResult r =
        ProjectLog::AddSession(path, module, from.Date, from.Time, to.Date, to.Time,
                               args.Has("--overlap"), Screen::InstantsOfLocal);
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
    case AddOutcome::IntoOpenSession:
        return Refuse(Commands::Shell(Commands::ShellId::CannotAddIntoOpen,
                                      {path, OpenStartText(r.OpenDate, r.OpenStart)}));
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
