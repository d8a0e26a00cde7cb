#include "projectlog/start_project.h"

#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "screen/text_format.h"

namespace ProjectLog {

StartResult StartProject(std::string_view fileName, std::string_view projectName) {
    const std::string name = std::string(fileName);
    DosFiles::Lock lock;
    StartResult result;
    result.Lock = DosFiles::LockForWriting(lock, {name});
    if (result.Lock.Outcome != DosFiles::LockOutcome::Held) {
        result.Outcome = StartOutcome::Busy;
        return result;
    }
    // Another program may have started the same project since the user was asked.
    if (DosFiles::Probe(name) != DosFiles::FileState::Missing) {
        result.Outcome = StartOutcome::AlreadyExists;
        return result;
    }
    DosFiles::TextFile log;
    DosFiles::Assign(log, name);
    DosFiles::Rewrite(log);
    if (const uint8_t code = DosFiles::TakeResultCode())
        return {StartOutcome::CannotCreate, code, {}};
    DosFiles::Write(log, NewLogText(Screen::Cut80(projectName)));
    DosFiles::Close(log);
    const uint8_t code = DosFiles::TakeResultCode();
    if (code != DosFiles::ResultOk) {
        // An empty log would block the same name being started again, and has
        // no running total for End session to find.
        DosFiles::Erase(name);
        DosFiles::TakeResultCode();
        return {StartOutcome::Failed, code, {}};
    }
    result.Outcome = StartOutcome::Created;
    return result;
}

} // namespace ProjectLog
