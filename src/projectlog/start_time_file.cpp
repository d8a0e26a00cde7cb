#include "projectlog/start_time_file.h"

#include "commands/commands.h"
#include "platform/dos/dos_files.h"

#include <string>

namespace ProjectLog {
namespace {

// Longer than any line Begin session writes (80 + 1 + 8), so a real line is read whole.
constexpr int MaxLineRead = 255;

} // namespace

Claim ClaimStartTimeFile(std::string_view line) {
    // Created whole and never over an existing one, so a second program cannot
    // take over an open session and the file is never seen half written.
    DosFiles::CreateWhole(Commands::StartTimeFileName, line);
    const uint8_t code = DosFiles::TakeResultCode();
    if (code == DosFiles::ResultOk) return {ClaimOutcome::Claimed, 0};
    // The name is taken, by another copy's session or by a file that cannot be
    // opened: either way no session can begin here.
    if (code == DosFiles::ResultBadName || DosFiles::FileExists(Commands::StartTimeFileName))
        return {ClaimOutcome::AlreadyOpen, 0};
    return {ClaimOutcome::Failed, code};
}

StartTimeRead TakeStartTimeFile() {
    StartTimeRead read;
    DosFiles::TextFile file;
    DosFiles::Assign(file, Commands::StartTimeFileName);
    DosFiles::Reset(file);
    const std::string line = DosFiles::ReadString(file, MaxLineRead);
    DosFiles::Close(file);
    read.ReadFailure = DosFiles::TakeResultCode();
    if (read.ReadFailure == DosFiles::ResultOk) read.Record = ParseStartTimeLine(line);
    // Removed whatever it held, so that a damaged file never blocks the next session.
    DosFiles::Erase(Commands::StartTimeFileName);
    read.EraseFailure = DosFiles::TakeResultCode();
    return read;
}

} // namespace ProjectLog
