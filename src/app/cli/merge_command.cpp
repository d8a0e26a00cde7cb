// merge: git's merge driver for logs (BASE OURS THEIRS), and a sync tool's
// conflict copy merged into its log (OURS THEIRS).
#include "app/cli/cli_text.h"
#include "app/cli/subcommand.h"
#include "app/outcome_messages.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host_lines.h"
#include "projectlog/merged_log.h"
#include "projectlog/session_record.h"

#include <cstdio>

namespace Cli {
namespace {

using ProjectLog::FileMergeOutcome;
using ProjectLog::FileMergeResult;
using ProjectLog::MergeOutcome;
using ProjectLog::MergeSide;

// How the messages name each side: "ours \".merge_file_ab12\"" for git's, the log's
// DOS name and the copy's word as typed for a conflict copy.
struct SideNames {
    // Base is empty when a copy is merged into its log, as that merge has only two sides.
    std::string Base, Ours, Theirs;
    const std::string& Of(MergeSide side) const {
        return side == MergeSide::Base ? Base : side == MergeSide::Ours ? Ours : Theirs;
    }
};

// SafeHost is applied before the quotes go on, so the quotes themselves are not passed through it.
std::string Quoted(std::string_view text) {
    return "\"" + SafeHost(text) + "\"";
}

// "DESIGN begun 2026-12-28 09:15:00", or the line itself when it is no session.
std::string SessionText(std::string_view line) {
    // The line is parsed as the log holds it, in code page 437; only the parts to be shown are
    // converted.
    ProjectLog::SessionRecord record;
    if (!ProjectLog::ReadSessionRecord(line, record)) return Quoted(FromCp437(line));
    return FromCp437(record.Module) + " begun " + ProjectLog::IsoDate(record.StartDay) + " " +
           std::string(record.StartText);
}

// "3 sessions", "1 session and 2 other lines".
std::string AddedText(const ProjectLog::MergeResult& m) {
    // The empty text is a signal to Done, which then says that there was nothing to merge.
    if (m.AddedSessions == 0 && m.AddedLines == 0) return "";
    // The singular is for exactly 1, so 0 takes the plural: no sessions and 2 lines give "0
    // sessions and 2 other lines".
    const auto counted = [](long long n, std::string_view one, std::string_view many) {
        return std::to_string(n) + " " + std::string(n == 1 ? one : many);
    };
    std::string text = counted(m.AddedSessions, "session", "sessions");
    if (m.AddedLines > 0) text += " and " + counted(m.AddedLines, "other line", "other lines");
    return text;
}

// Works in two stages. r.Outcome tells what went wrong with the files; only when it is Refused
// does the second switch look at m.Outcome, which tells what in the logs' contents stopped the
// merge. The side at fault is named from r.Side.
int Refused(const FileMergeResult& r, const SideNames& names) {
    using Commands::ShellId;
    const std::string& side = names.Of(r.Side);
    const ProjectLog::MergeResult& m = r.Merge;
    // A failure code of 0 means there is none, and is shown as nothing rather than as "0".
    const std::string code = r.Failure ? std::to_string(r.Failure) : "";
    switch (r.Outcome) {
    // Both callers send Merged elsewhere before they call, so this case only completes the switch.
    case FileMergeOutcome::Merged:
        return ExitOk;
    case FileMergeOutcome::CannotOpen:
        return Refuse(Commands::Shell(ShellId::MergeCannotRead, {side, code}));
    case FileMergeOutcome::OursIsLink:
        return Refuse(Commands::Shell(ShellId::MergeIntoLink, {names.Ours}));
    case FileMergeOutcome::CannotWrite:
        return Refuse(Commands::Shell(ShellId::MergeCannotWrite, {names.Ours, code}));
    case FileMergeOutcome::Busy:
        return Refuse(App::BusyText(r.Lock).Whole());
    case FileMergeOutcome::Refused:
        break;
    }
    switch (m.Outcome) {
    case MergeOutcome::NotALog:
        return Refuse(Commands::Shell(ShellId::MergeNoLog, {side}));
    case MergeOutcome::TotalUnreadable:
        return Refuse(Commands::Shell(ShellId::MergeTotalUnreadable, {side, FromCp437(m.Text)}));
    case MergeOutcome::EndMarkInside:
        return Refuse(Commands::Shell(ShellId::MergeEndMarkInside, {side}));
    case MergeOutcome::LineTooLong:
        // A line number of 0 or less stands for no known line and is left blank in the message.
        return Refuse(Commands::Shell(ShellId::MergeLineTooLong,
                                      {m.Line > 0 ? std::to_string(m.Line) : "", side}));
    case MergeOutcome::TitleConflict:
        return Refuse(Commands::Shell(ShellId::MergeTitles,
                                      {FromCp437(Trimmed(m.Text)), FromCp437(Trimmed(m.Other))}));
    case MergeOutcome::HeadingsConflict:
        return Refuse(Commands::Shell(ShellId::MergeHeadings));
    case MergeOutcome::OpenConflict:
        // Either text may be empty. It is then passed on empty, as SessionText puts quotes round
        // whatever is no session.
        return Refuse(Commands::Shell(ShellId::MergeOpenSessions,
                                      {m.Text.empty() ? "" : SessionText(m.Text),
                                       m.Other.empty() ? "" : SessionText(m.Other)}));
    case MergeOutcome::SessionConflict:
        return Refuse(Commands::Shell(ShellId::MergeSession, {SessionText(m.Text)}));
    case MergeOutcome::Changed:
        return Refuse(Commands::Shell(ShellId::MergeChanged, {side}));
    case MergeOutcome::ReadFailed:
        return Refuse(Commands::Shell(ShellId::MergeCannotRead, {side, code}));
    // These leave for the last return, which names OURS whatever r.Side says.
    case MergeOutcome::WriteFailed:
    case MergeOutcome::Merged:
        break;
    }
    return Refuse(Commands::Shell(ShellId::MergeCannotWrite, {names.Ours, code}));
}

// What a merge did, on stdout; what it left out of THEIRS, on stderr. Gives
// the exit status: 3 when something was left out.
int Done(const FileMergeResult& r, const SideNames& names, bool dryRun) {
    using Commands::ShellId;
    const ProjectLog::MergeResult& m = r.Merge;
    const std::string added = AddedText(m);
    // A dry run changes only the wording here. With nothing added the tests below still run, so a
    // merge that adds nothing can still report what it left out.
    if (added.empty())
        std::printf("%s\n",
                    Commands::Shell(ShellId::NothingToMerge, {names.Ours, names.Theirs}).c_str());
    else
        std::printf("%s\n", Commands::Shell(dryRun ? ShellId::WouldMerge : ShellId::Merged,
                                            {added, names.Theirs, names.Ours, m.Total.Text})
                                .c_str());
    // A clamped total is complained of but does not count as something left out, so it does not
    // change the exit status.
    if (m.Total.Clamped) Complain(Commands::Message(Commands::MessageId::TotalAtLimit));
    // The three tests are independent: each thing left out gets its own complaint, and one is
    // enough to change the status.
    bool left = false;
    if (!m.TheirOpen.empty()) {
        Complain(Commands::Shell(ShellId::NotMergedOpen, {SessionText(m.TheirOpen), names.Theirs}));
        left = true;
    }
    if (!m.TheirTitle.empty()) {
        Complain(Commands::Shell(ShellId::NotMergedTitle,
                                 {FromCp437(Trimmed(m.TheirTitle)), names.Theirs, names.Ours}));
        left = true;
    }
    if (!m.TheirHeadings.empty()) {
        Complain(Commands::Shell(ShellId::NotMergedHeadings, {names.Theirs, names.Ours}));
        left = true;
    }
    return left ? ExitSkipped : ExitOk;
}

// The host file a word names for reading: as a host path, else as a DOS name.
bool CopyToRead(const std::string& word, std::string& host, int& refusal) {
    // Tries At, then OffDrive, then the DOS path, the last only when Probe finds something there.
    // host left empty means failure, and refusal then holds the exit status.
    const LogName log = ResolveLogName(word);
    host = !log.At.empty() ? log.At : log.OffDrive;
    if (host.empty() && !log.Path.empty() &&
        DosFiles::Probe(log.Path) != DosFiles::FileState::Missing)
        host = DosFiles::HostPathOf(log.Path);
    if (!host.empty()) return true;
    // Problem is set when the name could not be resolved; without it the name was good but no file
    // was found.
    refusal =
        Refuse(!log.Problem.empty() ? log.Problem : App::CannotFindFileText(log.Path).Whole());
    return false;
}

// The two words are treated differently: OURS must resolve to a DOS path with a file there, while
// THEIRS may be a host file on no drive, since it is only read.
int MergeCopy(const std::string& oursWord, const std::string& theirsWord, bool dryRun) {
    if (!WorkingDirectoryUsable()) return ExitError;
    if (const std::string bad = NotTypable(oursWord, "LOG"); !bad.empty()) {
        Complain(bad);
        return ExitError;
    }
    const LogName ours = ResolveLogName(oursWord);
    if (ours.Path.empty()) return Refuse(ours.Problem);
    if (DosFiles::Probe(ours.Path) == DosFiles::FileState::Missing)
        return Refuse(App::CannotFindFileText(ours.Path).Whole());
    std::string theirs;
    int refusal = 0;
    if (!CopyToRead(theirsWord, theirs, refusal)) return refusal;
    // OURS is named by its resolved DOS path and THEIRS by the word as typed, not by the host path
    // found for it.
    const SideNames names{"", FromCp437(ours.Path), Quoted(theirsWord)};
    const FileMergeResult r = ProjectLog::MergeCopyIntoLog(ours.Path, theirs, dryRun);
    if (r.Outcome != FileMergeOutcome::Merged) return Refused(r, names);
    return Done(r, names, dryRun);
}

// Needs exactly three words, which RunMerge has counted. They go to MergeThreeFiles as typed,
// without ResolveLogName or the checks MergeCopy makes.
int MergeThree(const std::vector<std::string>& words, bool dryRun) {
    const SideNames names{"the base " + Quoted(words[0]), "ours " + Quoted(words[1]),
                          "theirs " + Quoted(words[2])};
    const FileMergeResult r = ProjectLog::MergeThreeFiles(words[0], words[1], words[2], dryRun);
    if (r.Outcome != FileMergeOutcome::Merged) return Refused(r, names);
    // Only a dry run reports through Done, and so only it can end with ExitSkipped here.
    if (dryRun) return Done(r, names, dryRun);
    // git shows what a driver prints: a merge that went through says nothing more.
    if (r.Merge.Total.Clamped) Complain(Commands::Message(Commands::MessageId::TotalAtLimit));
    // git takes a zero status from a merge driver as a clean merge and a nonzero one as a
    // conflict, which is what a status from Refused amounts to.
    return ExitOk;
}

} // namespace

// The number of words alone chooses the kind of merge. Their order matters: with three the base
// comes first, so OURS is the first word of two but the second of three.
int RunMerge(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, "merge");
    if (!args.Error.empty()) return UsageError("merge", args.Error);
    const bool dryRun = args.Has("--dry-run");
    if (args.Words.size() == 2) return MergeCopy(args.Words[0], args.Words[1], dryRun);
    if (args.Words.size() == 3) return MergeThree(args.Words, dryRun);
    return UsageError("merge", "merge takes OURS and THEIRS, or BASE, OURS and THEIRS");
}

} // namespace Cli
