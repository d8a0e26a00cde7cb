// The update in place of a log's running total.
#pragma once
#include "platform/dos/dos_changes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

enum class TotalOutcome : uint8_t {
    Updated,
    Clamped, // the sum passed 999:59:59 and the total was set to that
    NoTotal, // line 2 holds no colon with nine bytes after it; nothing was written
    Failed,  // the log could not be opened, read or written; see Failure
};

struct TotalUpdate {
    TotalOutcome Outcome = TotalOutcome::Failed;
    uint8_t Failure = 0;
    std::string Total; // the nine characters written, when Updated or Clamped
};

// Adds elapsed (hh:mm:ss) to the running total of the log by overwriting its
// nine bytes in one write; every other byte stays. Reads no more than the
// first HeadLimit bytes, so its time does not grow with the log. Leaves
// nothing pending.
TotalUpdate AddToRunningTotal(std::string_view elapsed, std::string_view fileName);
// Sets the running total to seconds (held at 999:59:59) the same way; a
// line 2 of the label and a total typed by hand to another length gets the
// nine characters in place of all that follows the label, the rest of the log
// moved up or down (in one change, which a log of a few hundred kilobytes at
// most can be). NoTotal when line 2 does not begin with the label.
TotalUpdate SetRunningTotal(int64_t seconds, std::string_view fileName);
// The same planned among other changes, for DosFiles::Commit to make: the
// outcome says what the total will be; nothing is written yet. head: the
// log's first HeadLimit bytes (all of a shorter one) when the caller read them
// under the same lock, so the log is not read again for them.
TotalUpdate PlanAddToRunningTotal(DosFiles::Changes& changes, std::string_view elapsed,
                                  std::string_view fileName, const std::string* head = nullptr);
TotalUpdate PlanSetRunningTotal(DosFiles::Changes& changes, int64_t seconds,
                                std::string_view fileName);

} // namespace ProjectLog
