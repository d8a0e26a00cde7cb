// Start project as an operation: a new log with its title, running total
// 000:00:00 and headings. Nothing here beeps, draws or waits for a key.
#pragma once
#include "platform/dos/dos_locks.h"

#include <cstdint>
#include <string_view>

namespace ProjectLog {

enum class StartOutcome : uint8_t {
    Created,
    CannotCreate,  // the file could not be made; nothing was written; see Failure
    Failed,        // the lines could not be written (no room); no file was made; see Failure
    AlreadyExists, // a file of that name is there: it stays as it is
    Busy,          // another program is changing the directory; see Lock
};

struct StartResult {
    StartOutcome Outcome = StartOutcome::Failed;
    uint8_t Failure = 0;
    DosFiles::LockResult Lock;
};

// Creates the log and writes its three lines, under the writers' lock of its
// directory; an existing file is never emptied. Leaves nothing pending.
StartResult StartProject(std::string_view fileName, std::string_view projectName);

} // namespace ProjectLog
