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
    // Made whole under no name and linked into place: never an empty or half
    // log, and never over a file that came meanwhile.
    DosFiles::CreateWhole(name, NewLogText(Screen::Cut80(projectName)));
    if (const uint8_t code = DosFiles::TakeResultCode()) {
        if (code == DosFiles::ResultBadName &&
            DosFiles::Probe(name) != DosFiles::FileState::Missing)
            result.Outcome = StartOutcome::AlreadyExists;
        else
            result = {code == DosFiles::ResultDiskFull ? StartOutcome::Failed
                                                       : StartOutcome::CannotCreate,
                      code,
                      {}};
        return result;
    }
    result.Outcome = StartOutcome::Created;
    return result;
}

} // namespace ProjectLog
