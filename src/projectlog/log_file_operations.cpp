#include "projectlog/log_file_operations.h"

#include "commands/commands.h"
#include "platform/dos/dos_changes.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/printer.h"
#include "projectlog/log_format.h"
#include "projectlog/start_time_file.h"
#include "screen/text_format.h"

#include <optional>
#include <string>

namespace ProjectLog {
namespace {

constexpr int PrintedLineLength = 80;

// The open session's record when ST_TIME.TMP names this very file.
StartTimeRecord OpenSessionOf(const std::string& name) {
    if (ProbeStartTimeFile() != StartTimeState::Present) return {};
    const StartTimeRead read = ReadStartTimeFile();
    if (!read.Record.Found || !DosFiles::SameFile(read.Record.FileName, name)) return {};
    return read.Record;
}

FileResult Taken() {
    const uint8_t code = DosFiles::TakeResultCode();
    return {code == DosFiles::ResultOk ? FileOutcome::Done : FileOutcome::Failed, code, {}};
}

FileResult Refused(FileOutcome outcome, const DosFiles::LockResult& lock = {},
                   uint8_t failure = 0) {
    FileResult result;
    result.Outcome = outcome;
    result.Lock = lock;
    result.Failure = failure;
    return result;
}

FileResult Committed(DosFiles::Changes& changes) {
    const uint8_t code = DosFiles::Commit(changes);
    return {code == DosFiles::ResultOk ? FileOutcome::Done : FileOutcome::Failed, code, {}};
}

} // namespace

PrintResult PrintLog(std::string_view fileName) {
    DosFiles::TextFile log;
    DosFiles::Assign(log, std::string(fileName));
    DosFiles::Reset(log);
    bool printed = false;
    while (!DosFiles::AtEnd(log)) {
        const std::string line = DosFiles::ReadString(log, PrintedLineLength);
        DosFiles::SkipLine(log);
        Printer::WriteLine(line);
        printed = true;
    }
    DosFiles::Close(log);
    PrintResult result;
    if (printed) result.Job = Printer::EndJob();
    const FileResult read = Taken();
    result.Outcome = read.Outcome;
    result.Failure = read.Failure;
    return result;
}

FileResult RenameProject(std::string_view oldName, std::string_view newName,
                         const DosFiles::FileId& shown) {
    const std::string from = std::string(oldName);
    const std::string to = std::string(newName);
    DosFiles::Lock lock;
    const DosFiles::LockResult locked =
        DosFiles::LockForWriting(lock, {from, to, Commands::StartTimeFileName});
    if (locked.Outcome != DosFiles::LockOutcome::Held) return Refused(FileOutcome::Busy, locked);
    if (!DosFiles::FileExists(from)) return Refused(FileOutcome::NotFound);
    if (!DosFiles::StillNames(from, shown)) return Refused(FileOutcome::NotTheFileShown);
    const size_t cut = to.find_last_of(":\\");
    const std::string_view last =
        std::string_view(to).substr(cut == std::string::npos ? 0 : cut + 1);
    std::string dos;
    if (DosNames::HasWildcard(last) || !DosNames::NormalizeTyped(last, dos))
        return Refused(FileOutcome::InvalidName);
    const StartTimeRecord session = OpenSessionOf(from);
    const SessionNoteFields note = session.Found ? ReadSessionNote(session) : SessionNoteFields{};
    DosFiles::Changes changes;
    DosFiles::PlanRename(changes, from, to);
    // The open session goes with its log, in the same change.
    if (session.Found) {
        DosFiles::PlanWhole(changes, Commands::StartTimeFileName, true,
                            StartTimeLine(to, session.Start));
        DosFiles::PlanNote(changes, SessionNote, false);
    }
    FileResult result = Committed(changes);
    result.SessionMoved = session.Found && result.Outcome == FileOutcome::Done;
    // The start's instant goes with the session; lost with the note in a
    // crash, End counts on the clock, as for a session an older copy began.
    if (result.SessionMoved && note.StartUtc.has_value())
        DosFiles::KeepNote(SessionNote, SessionNoteText(StartTimeLine(to, session.Start),
                                                        DosFiles::IdentityOf(to).Host,
                                                        note.StartUtc.value(), CurrentMapping()));
    return result;
}

FileResult ZapProject(std::string_view fileName, const DosFiles::FileId& shown) {
    const std::string name = std::string(fileName);
    DosFiles::Lock lock;
    const DosFiles::LockResult locked =
        DosFiles::LockForWriting(lock, {name, Commands::StartTimeFileName});
    if (locked.Outcome != DosFiles::LockOutcome::Held) return Refused(FileOutcome::Busy, locked);
    if (!DosFiles::StillNames(name, shown)) return Refused(FileOutcome::NotTheFileShown);
    // Refused as the file layer's erase refuses: a read-only log stays.
    if (DosFiles::Probe(name) != DosFiles::FileState::Missing && !DosFiles::FileExists(name))
        return Refused(FileOutcome::Failed, {}, DosFiles::ResultAccessDenied);
    const bool holdsSession = OpenSessionOf(name).Found;
    DosFiles::Changes changes;
    // The session goes with its log, and its note with it.
    if (holdsSession) {
        PlanEraseStartTimeFile(changes);
        DosFiles::PlanNote(changes, SessionNote, false);
    }
    DosFiles::PlanErase(changes, name);
    FileResult result = Committed(changes);
    result.SessionRemoved = holdsSession && result.Outcome == FileOutcome::Done;
    return result;
}

} // namespace ProjectLog
