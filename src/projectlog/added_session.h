// A session that was not recorded at the time, added afterwards as one
// complete line, and a running total set to the sum of the lines. Nothing here
// beeps, draws or waits for a key.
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

enum class FixOutcome : uint8_t {
    Fixed,
    TotalClamped, // the sum passed 999:59:59; the total is set to that
    NotALog,      // line 2 does not begin with the running-total label
    LinesSkipped, // some lines could not be read, so their time is not in the sum
    OpenLine,     // the log holds the open session
    Changed,      // the log is no longer the size it was when its lines were summed
    Busy,         // see Lock
    Failed,       // see Failure
};

struct FixResult {
    FixOutcome Outcome = FixOutcome::Failed;
    uint8_t Failure = 0;
    std::string Total; // the nine characters now in the log
    DosFiles::LockResult Lock;
};

// The completed lines of a log as a reader summed them.
struct LineSum {
    int64_t Seconds = 0;
    long long SizeWhenSummed = -1; // the log's length when its lines were read
    int Skipped = 0;               // lines read as no session, whose time the sum lacks
};

// Sets the running total to the sum of the log's completed lines, as
// SetRunningTotal does (a total typed by hand included), under the writers'
// lock, and only while no line was skipped, the log is still as long as when
// its lines were summed and it has no open session. Waits at most waitMs for
// the lock; with lines skipped, takes none and changes nothing.
FixResult FixRunningTotal(std::string_view fileName, const LineSum& sum,
                          int waitMs = DosFiles::LockWaitMs);

} // namespace ProjectLog
