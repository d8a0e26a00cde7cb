#include "projectlog/log_file_operations.h"

#include "commands/commands.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/printer.h"
#include "projectlog/log_format.h"
#include "projectlog/start_time_file.h"
#include "screen/text_format.h"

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

FileResult Refused(FileOutcome outcome, const DosFiles::LockResult& lock = {}) {
    FileResult result;
    result.Outcome = outcome;
    result.Lock = lock;
    return result;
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
    DosFiles::Rename(from, to);
    FileResult result = Taken();
    if (result.Outcome != FileOutcome::Done || !session.Found) return result;
    // Renamed first: a program stopped before ST_TIME.TMP names the new file
    // leaves a session that End session reports as not found, never a wrong file.
    DosFiles::ReplaceWhole(Commands::StartTimeFileName, StartTimeLine(to, session.Start));
    result = Taken();
    result.SessionMoved = result.Outcome == FileOutcome::Done;
    return result;
}

FileResult ZapProject(std::string_view fileName, const DosFiles::FileId& shown) {
    const std::string name = std::string(fileName);
    DosFiles::Lock lock;
    const DosFiles::LockResult locked =
        DosFiles::LockForWriting(lock, {name, Commands::StartTimeFileName});
    if (locked.Outcome != DosFiles::LockOutcome::Held) return Refused(FileOutcome::Busy, locked);
    if (!DosFiles::StillNames(name, shown)) return Refused(FileOutcome::NotTheFileShown);
    const bool holdsSession = OpenSessionOf(name).Found;
    DosFiles::Erase(name);
    FileResult result = Taken();
    if (result.Outcome != FileOutcome::Done || !holdsSession) return result;
    result.SessionRemoved = EraseStartTimeFile() == DosFiles::ResultOk;
    if (!result.SessionRemoved) result = {FileOutcome::Failed, DosFiles::ResultAccessDenied, {}};
    return result;
}

} // namespace ProjectLog
