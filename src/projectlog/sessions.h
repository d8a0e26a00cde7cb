// Begin session and End session as operations: they take the names and the
// clock's texts, change ST_TIME.TMP and the log through the DOS layer, and say
// what happened. Nothing here beeps, draws or waits for a key; each leaves no
// result code pending.
#pragma once
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "projectlog/start_time_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ProjectLog {

enum class BeginOutcome : uint8_t {
    Began,
    AlreadyOpen,         // a session is open: ST_TIME.TMP is there
    StartTimeUnusable,   // ST_TIME.TMP is there but cannot be read or is no file; see State
    StartTimeNotCreated, // ST_TIME.TMP could not be made; see Failure; the log is as it was
    Busy,                // another program is changing the directory or the log; see Lock
    NotALog,             // line 2 of the file is no running-total line; nothing is written
    EndMarkInside,       // a ^Z with text after it: appending would lose that text
    NotTheFileShown,     // the name stands for another host file than the one shown
    Failed,              // the log could not be read or written; see Failure; nothing is changed
};

struct BeginResult {
    BeginOutcome Outcome = BeginOutcome::Failed;
    uint8_t Failure = 0; // the result code when StartTimeNotCreated or Failed
    StartTimeState State = StartTimeState::Absent;
    std::string FileName; // the log, as recorded in ST_TIME.TMP
    DosFiles::LockResult Lock;
};

enum class LogCheck : uint8_t {
    ProjectLog,
    NotALog,       // line 2 is no running-total line
    EndMarkInside, // a ^Z with text after it
    Unusable,      // the file cannot be opened or read; see Failure
};
struct LogCheckResult {
    LogCheck Check = LogCheck::Unusable;
    uint8_t Failure = 0;
};
// What Begin session finds in the file, for the front ends to tell before they
// ask for the module. Opens the file for reading only; leaves nothing pending.
LogCheckResult CheckSessionLog(std::string_view fileName);
struct LogEnds;
// The same of the ends of a log already read.
LogCheckResult CheckLogEnds(const LogEnds& ends);
// Sets result's outcome (NotALog, EndMarkInside, or unusable with the
// failure) for a log that is no project log to write to, and says so; false
// for a project log. For the operations whose outcomes have those members.
template <typename Result, typename Outcome>
bool RefusedLog(const LogCheckResult& check, Result& result, Outcome unusable) {
    switch (check.Check) {
    case LogCheck::ProjectLog:
        return false;
    case LogCheck::NotALog:
        result.Outcome = Outcome::NotALog;
        break;
    case LogCheck::EndMarkInside:
        result.Outcome = Outcome::EndMarkInside;
        break;
    case LogCheck::Unusable:
        result.Outcome = unusable;
        result.Failure = check.Failure;
        break;
    }
    return true;
}

// Records fileName and time in ST_TIME.TMP, then appends module, date and time
// to the log without a line end: on a line of its own when the log's last
// line was left open, while fileName still stands for the host file shown
// (any, when shown is not Known). The log is never created, and nothing is written to a
// file that is no project log. Holds the writers' lock of the current
// directory and the log's throughout. startUtc, the instant of date and time,
// is noted for End session to count real time from.
BeginResult BeginSession(std::string_view fileName, std::string_view module, std::string_view date,
                         std::string_view time, const DosFiles::FileId& shown = {},
                         std::optional<int64_t> startUtc = std::nullopt);

enum class EndOutcome : uint8_t {
    Ended,
    TotalClamped,      // ended; the total passed 999:59:59 and stays there
    NoTotal,           // the line is complete, but the total vanished before it could be added
    NoStartTime,       // no ST_TIME.TMP: no session is open
    StartTimeUnusable, // ST_TIME.TMP cannot be read or is no file; see State; it stays
    Busy,              // another program is changing the directory or the log; see Lock
    AlreadyEnded,      // the session's line was completed before: ST_TIME.TMP removed
    // The session cannot be completed; nothing is written and ST_TIME.TMP stays,
    // for the user to mend the log or to drop the session (DropSession).
    StartTimeDamaged, // ST_TIME.TMP names no log, or no start time the log confirms
    LogUnusable,      // the log cannot be opened or read; see Failure
    NotALog,          // line 2 of the log is no running-total line
    EndMarkInside,    // a ^Z with text after it
    NoOpenLine,       // the log's last line is not open
    OtherSession,     // the open line began at another time
    OtherFile,        // the log's name stands for another host file than the session began in
    MappingChanged,   // the log's drive is mapped elsewhere than at Begin (see Mapping); nothing
                      // is written, and the session is fine once it is mapped again
    ClockSetBack,     // the finish reads earlier than the start: the clock was set back
    NotWritten,       // the line could not be completed; see Failure; the log is as it was
    Failed,           // see Failure and FileName; the line is complete, but its total was
                      // not added, or ST_TIME.TMP not removed (End again removes it)
};

// True for the outcomes where ST_TIME.TMP stays but the session cannot be ended as
// things stand: the user is offered DropSession, the one way out.
bool CanOnlyBeDropped(EndOutcome outcome);

struct EndResult {
    EndOutcome Outcome = EndOutcome::Failed;
    uint8_t Failure = 0; // the result code when LogUnusable, NotWritten or Failed
    StartTimeState State = StartTimeState::Present;
    std::string FileName;    // the log, or ST_TIME.TMP when that failed
    std::string Module;      // from the open line
    std::string Start;       // the session's start time
    std::string Finish;      // the time given
    std::string Elapsed;     // from the start date and time to the date and time given
    std::string Total;       // the running total now in the log, when Ended or TotalClamped
    StartTimeRecord Session; // what ST_TIME.TMP said (not Found: nothing), for a drop of just that
    DriveMapping Mapping;    // MappingChanged: the drive's mapping when the session began
    DosFiles::LockResult Lock;
};

// Completes the open line of the log that ST_TIME.TMP names, when it is that
// session's line, adds the elapsed time to the running total and removes
// ST_TIME.TMP last, so a failure on the way keeps the session to end again.
// A start time in ST_TIME.TMP that is no time gives way to the open line's own.
// Holds the writers' lock of the current directory and the log's throughout.
// finishUtc, the instant of date and time, counts the elapsed time from the
// start's instant when Begin session noted one (see ElapsedBetween).
EndResult EndSession(std::string_view date, std::string_view time,
                     std::optional<int64_t> finishUtc = std::nullopt);

enum class DropOutcome : uint8_t {
    Dropped,
    NoStartTime,    // no ST_TIME.TMP: no session is open
    Busy,           // see Lock
    Changed,        // ST_TIME.TMP no longer holds the session that was to be dropped
    MappingChanged, // the log's drive is mapped elsewhere than at Begin (see Mapping): kept
    Failed,         // see Failure and FileName; the session may stay
};

struct DropResult {
    DropOutcome Outcome = DropOutcome::Failed;
    uint8_t Failure = 0;
    StartTimeState State = StartTimeState::Present;
    std::string FileName;        // the log ST_TIME.TMP named, when it named one
    std::string Start;           // the start time it held, or its open half-line's for one spoilt
    std::string Date;            // the date of its open half-line, when that was found
    bool LineRemoved = false;    // the session's open half-line was the log's last line and is gone
    uint8_t LineKeptFailure = 0; // why that half-line could not be cut: it stays, the session went
    bool StartTimeOnly = false;  // ST_TIME.TMP told of no session (or could not be read): it went
    DriveMapping Mapping;        // MappingChanged: the drive's mapping when the session began
    DosFiles::LockResult Lock;
};

// Lets the open session go: its half-line is cut off the log when it is still
// the log's last line and begun at the recorded time (nothing else in the log
// changes; a log that refuses the cut keeps it), then ST_TIME.TMP is removed.
// An ST_TIME.TMP that tells of no
// session, cannot be read or is no file is removed as it stands, a link as the
// link, never what it leads to. A program stopped on the way leaves
// the session for End session to report and DropSession to finish.
// With only, the session is dropped only while ST_TIME.TMP still says what it
// said then (the user was asked about that one).
DropResult DropSession(const StartTimeRecord* only = nullptr);

} // namespace ProjectLog
