#include "projectlog/start_time_file.h"

#include "app/commands.h"
#include "input/messages.h"
#include "platform/dos_files.h"

#include <string>
#include <unistd.h>

namespace ProjectLog {
namespace {

// Longer than any line Begin session writes (80 + 1 + 8), so a real line is read whole.
constexpr int MaxLineRead = 255;

// A name of this process alone in the current directory, in 8.3 form.
std::string PrivateName() {
    std::string digits = std::to_string(getpid() % 1000000);
    digits.insert(0, 6 - digits.size(), '0');
    return "ST" + digits + ".TMP";
}

} // namespace

Claim ClaimStartTimeFile(std::string_view line) {
    // Written aside and renamed into place: a rename never replaces an existing
    // name, so a second program cannot take over an open session, and the file
    // is never seen half written.
    const std::string aside = PrivateName();
    DosFiles::TextFile file;
    DosFiles::Assign(file, aside);
    DosFiles::Rewrite(file);
    DosFiles::Write(file, line);
    DosFiles::Close(file);
    uint8_t code = DosFiles::TakeResultCode();
    if (code == DosFiles::ResultOk) {
        DosFiles::Rename(aside, App::StartTimeFileName);
        code = DosFiles::TakeResultCode();
        if (code == DosFiles::ResultOk) return {ClaimOutcome::Claimed, 0};
    }
    DosFiles::Erase(aside);
    DosFiles::TakeResultCode();
    if (Input::FileExists(App::StartTimeFileName)) return {ClaimOutcome::AlreadyOpen, 0};
    return {ClaimOutcome::Failed, code};
}

StartTimeRead TakeStartTimeFile() {
    StartTimeRead read;
    DosFiles::TextFile file;
    DosFiles::Assign(file, App::StartTimeFileName);
    DosFiles::Reset(file);
    const std::string line = DosFiles::ReadString(file, MaxLineRead);
    DosFiles::Close(file);
    read.ReadFailure = DosFiles::TakeResultCode();
    if (read.ReadFailure == DosFiles::ResultOk) read.Record = ParseStartTimeLine(line);
    // Removed whatever it held, so that a damaged file never blocks the next session.
    DosFiles::Erase(App::StartTimeFileName);
    read.EraseFailure = DosFiles::TakeResultCode();
    return read;
}

} // namespace ProjectLog
