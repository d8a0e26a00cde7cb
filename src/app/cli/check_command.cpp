// check: every line of the logs read, the total set to their sum with --fix.
#include "app/cli/cli_text.h"
#include "app/cli/log_reading.h"
#include "app/outcome_messages.h"
#include "commands/commands.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "projectlog/added_session.h"
#include "projectlog/log_format.h"
#include "projectlog/log_scan.h"
#include "projectlog/overlaps.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Cli {

int RunCheck(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, "check");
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
