#include "app/cli/log_reading.h"

#include "app/cli/cli_text.h"
#include "commands/commands.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "projectlog/report.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Cli {
namespace {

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

} // namespace

constexpr std::string_view EndMarkWarning = "an end-of-file mark (^Z) with text after it";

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

// What stopped the log from being read, or nothing.
std::string ProblemOf(const Log& log, const ProjectLog::LogScan& scan) {
    if (scan.OpenFailure == DosFiles::ResultBadName)
        return Commands::Message(Commands::MessageId::CannotFind, {log.Shown}).Whole();
    const uint8_t code = scan.OpenFailure != 0 ? scan.OpenFailure : scan.ReadFailure;
    if (code == 0) return "";
    return Commands::Shell(Commands::ShellId::CannotRead, {log.Shown, std::to_string(code)});
}

// --period, or --from and --to; an error text when they are no dates or do
// not go together.
std::string ReadRange(const Arguments& args, Range& range) {
    if (args.Has("--period")) {
        if (args.Has("--from") || args.Has("--to")) return "--period cannot go with --from or --to";
        for (const ProjectLog::PeriodName& p : ProjectLog::PeriodNames) {
            if (p.Name != args.Value("--period")) continue;
            int64_t today = 0;
            if (!ProjectLog::DateTextDays(TodayText(), today))
                return "the clock gives no date: " + TodayText();
            const ProjectLog::DayRange span = ProjectLog::PeriodRange(p.Span, today);
            range.From = span.From;
            range.To = span.To;
            return "";
        }
        return "--period takes " + ChoiceWords(ProjectLog::PeriodNames);
    }
    if (args.Has("--from") && !ParseIsoDate(args.Value("--from"), range.From))
        return "--from takes a date YYYY-MM-DD";
    if (args.Has("--to") && !ParseIsoDate(args.Value("--to"), range.To))
        return "--to takes a date YYYY-MM-DD";
    if (range.From > range.To)
        return "--from " + args.Value("--from") + " comes after --to " + args.Value("--to");
    return "";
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

int WarnedOr(int warnings) {
    return warnings > 0 ? ExitSkipped : ExitOk;
}

} // namespace Cli
