// A completed session changed in place, or taken out, with the running total
// moved by the difference. Nothing here beeps, draws or waits for a key.
#pragma once
#include "platform/dos/dos_locks.h"
#include "projectlog/overlaps.h"
#include "projectlog/session_elapsed.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

enum class ChangeOutcome : uint8_t {
    Changed,
    TotalClamped,      // changed; the total passed 999:59:59 and stays there
    NotALog,           // line 2 is no running-total line; nothing is written
    EndMarkInside,     // a ^Z with text after it; nothing is written
    NoSuchLine,        // the log has no such line
    NotASession,       // the line is no completed session line (a heading, say)
    OpenLine,          // the line is the open session's
    FinishBeforeStart, // the session would end before it began
    Overlaps,          // it would share time with another completed session (see Overlap)
    TooFarBack,        // the line lies too far from the end to be changed in one piece
    Busy,              // another program is changing the log's directory; see Lock
    Failed,            // see Failure; nothing is written
};

// Which line: the log's last, or its line number as check prints it (from 1).
struct SessionChoice {
    bool Last = false;
    long long Line = 0;
};

// A new start or finish: a time, on a day given, or on the session's own day
// (the start's for a start; for a finish, the day it ended, moved with the start's date).
struct AmendMoment {
    bool Given = false;
    bool Dated = false;
    int64_t Day = 0;
    std::string DateText; // the log's form of Day, for a start
    std::string Time;     // hh:mm:ss
};

struct AmendRequest {
    SessionChoice Which;
    std::string Module; // empty: kept
    AmendMoment Start, Finish;
    bool Overlap = false;         // let it share time with another session
    LocalInstants Zone = nullptr; // where the clock's times lie in real time; null: by the clock
};

struct ChangeResult {
    ChangeOutcome Outcome = ChangeOutcome::Failed;
    uint8_t Failure = 0;
    long long Line = 0;                 // the line changed or taken out
    std::string Module;                 // its module, after the change
    std::string Date;                   // its start date, the log's form
    std::string Start, Finish, Elapsed; // after the change (for a delete, as it stood)
    std::string Total;                  // the running total now in the log
    FoundOverlap Overlap;
    DosFiles::LockResult Lock;
};

// Writes the chosen completed session again with what the request changes,
// its elapsed time counted anew in real time (kept when neither time changes),
// in the bytes End session writes; the total
// moves by the difference. Under the writers' lock, all or nothing.
ChangeResult AmendSession(std::string_view fileName, const AmendRequest& request);
// Takes the chosen completed session out of the log and its elapsed time off
// the total, the same way.
ChangeResult DeleteSession(std::string_view fileName, const SessionChoice& which);

} // namespace ProjectLog
