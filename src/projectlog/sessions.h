// Begin session and End session as operations: they take the names and the
// clock's texts, change ST_TIME.TMP and the log through the DOS layer, and say
// what happened. Nothing here beeps, draws or waits for a key; each leaves no
// result code pending.
#pragma once
#include "projectlog/start_time_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

enum class BeginOutcome : uint8_t {
    Began,
    AlreadyOpen,         // a session is open: ST_TIME.TMP is there
    StartTimeUnusable,   // ST_TIME.TMP is there but cannot be read or is no file; see State
    StartTimeNotCreated, // ST_TIME.TMP could not be made; see Failure; the log is as it was
    Failed,              // the log could not be read or written; see Failure; nothing is changed
};

struct BeginResult {
    BeginOutcome Outcome = BeginOutcome::Failed;
    uint8_t Failure = 0; // the result code when StartTimeNotCreated or Failed
    StartTimeState State = StartTimeState::Absent;
    std::string FileName; // the log, as recorded in ST_TIME.TMP
};

// Records fileName and time in ST_TIME.TMP, then appends module, date and time
// to the log without a line end: on a line of its own when the log's last
// line was left open. The log is never created.
BeginResult BeginSession(std::string_view fileName, std::string_view module, std::string_view date,
                         std::string_view time);

enum class EndOutcome : uint8_t {
    Ended,
    TotalClamped,      // ended; the total passed 999:59:59 and stays there
    NoTotal,           // the line is complete, but the total vanished before it could be added
    NoStartTime,       // no ST_TIME.TMP: no session is open
    StartTimeUnusable, // ST_TIME.TMP cannot be read or is no file; see State; it stays
    StartTimeDamaged,  // ST_TIME.TMP named no session at a valid time; it has been removed
    NotALog,           // the file is no project log: it is untouched, ST_TIME.TMP removed
    DamagedTotal,      // the log's total is not ddd:dd:dd: nothing is written, the session stays
    NoOpenLine,        // the log's last line is not open: it is untouched, ST_TIME.TMP removed
    OtherSession,      // the open line began at another time: it is untouched, ST_TIME.TMP removed
    AlreadyEnded,      // the session's line was completed before: ST_TIME.TMP removed
    Failed, // see Failure and FileName; the session stays open unless the line is complete
};

struct EndResult {
    EndOutcome Outcome = EndOutcome::Failed;
    uint8_t Failure = 0; // the result code when Failed
    StartTimeState State = StartTimeState::Present;
    std::string FileName; // the log, or ST_TIME.TMP when that failed
    std::string Module;   // from the open line
    std::string Start;    // from ST_TIME.TMP
    std::string Finish;   // the time given
    std::string Elapsed;  // from the start date and time to the date and time given
    std::string Total;    // the running total now in the log, when Ended or TotalClamped
};

// Completes the open line of the log that ST_TIME.TMP names, when it is that
// session's line, adds the elapsed time to the running total and removes
// ST_TIME.TMP last, so a failure on the way keeps the session to end again.
EndResult EndSession(std::string_view date, std::string_view time);

} // namespace ProjectLog
