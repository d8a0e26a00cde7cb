// A session that was not recorded at the time, added afterwards as one
// complete line, and a running total set to the sum of the lines. Nothing here
// beeps, draws or waits for a key.
#pragma once
#include "platform/dos/dos_locks.h"
#include "projectlog/overlaps.h"
#include "projectlog/session_elapsed.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

enum class AddOutcome : uint8_t {
    Added,
    TotalClamped,  // added; the total passed 999:59:59 and stays there
    NotALog,       // line 2 is no running-total line; nothing is written
    EndMarkInside, // a ^Z with text after it; nothing is written
    OpenLine,      // the log's last line is an open session that cannot be read; nothing is written
    IntoOpenSession, // the finish lies after the open session's start; nothing is written
    Overlaps, // a completed session of the log shares its time (see Overlap); nothing is written
    Busy,     // another program is changing the log's directory; see Lock
    Failed,   // see Failure; nothing is written
};

struct AddResult {
    AddOutcome Outcome = AddOutcome::Failed;
    uint8_t Failure = 0;
    std::string Elapsed;             // from start to finish, the days counted
    std::string Total;               // the running total now in the log
    std::string OpenDate, OpenStart; // IntoOpenSession: when the open session began
    FoundOverlap Overlap;
    DosFiles::LockResult Lock;
};

// Appends module, start date and time, finish and elapsed time as one line,
// and adds the elapsed time to the running total, all in one commit, under the
// writers' lock of the log's directory. When the log ends in an open session,
// a line that finishes no later than that session began goes before it; one
// that finishes later is refused. The finish must not lie before the start
// (the caller checks). A session that overlaps a completed one of the log is
// refused unless overlap allows it. The elapsed time is the real one where
// zone tells where the clock's times lie, else the clock's.
AddResult AddSession(std::string_view fileName, std::string_view module, std::string_view startDate,
                     std::string_view start, std::string_view finishDate, std::string_view finish,
                     bool overlap = false, LocalInstants zone = nullptr);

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
