// A session that was not recorded at the time, added afterwards as one
// complete line. Nothing here beeps, draws or waits for a key.
#pragma once
#include "platform/dos/dos_locks.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

enum class AddOutcome : uint8_t {
    Added,
    TotalClamped,  // added; the total passed 999:59:59 and stays there
    NotALog,       // line 2 is no running-total line; nothing is written
    EndMarkInside, // a ^Z with text after it; nothing is written
    OpenLine,      // the log's last line is an open session; nothing is written
    Busy,          // another program is changing the log's directory; see Lock
    Failed,        // see Failure; a line that reached the log stays, without the total
};

struct AddResult {
    AddOutcome Outcome = AddOutcome::Failed;
    uint8_t Failure = 0;
    std::string Elapsed; // from start to finish, the days counted
    std::string Total;   // the running total now in the log
    DosFiles::LockResult Lock;
};

// Appends module, start date and time, finish and elapsed time as one line in
// one write, then adds the elapsed time to the running total, under the
// writers' lock of the log's directory. The finish must not lie before the
// start (the caller checks).
AddResult AddSession(std::string_view fileName, std::string_view module, std::string_view startDate,
                     std::string_view start, std::string_view finishDate, std::string_view finish);

} // namespace ProjectLog
