// Begin session and End session as operations: they take the names and the
// clock's texts, change ST_TIME.TMP and the log through the DOS layer, and say
// what happened. Nothing here beeps, draws or waits for a key; each leaves no
// result code pending.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

enum class BeginOutcome : uint8_t {
    Began,
    AlreadyOpen, // ST_TIME.TMP is there (another session, or a file that cannot be opened)
    Failed,      // see Failure; ST_TIME.TMP and the log are as they were
};

struct BeginResult {
    BeginOutcome Outcome = BeginOutcome::Failed;
    uint8_t Failure = 0;  // the result code when Failed
    std::string FileName; // the log, as recorded in ST_TIME.TMP
};

// Records fileName and time in ST_TIME.TMP, then appends module, date and time
// to the log without a line end. The log is never created.
BeginResult BeginSession(std::string_view fileName, std::string_view module, std::string_view date,
                         std::string_view time);

enum class EndOutcome : uint8_t {
    Ended,
    TotalClamped,     // the line is complete; the total passed 999:59:59 and stays there
    NoTotal,          // the line is complete; line 2 holds no running total to add to
    StartTimeDamaged, // ST_TIME.TMP named no session; it has been removed, no log touched
    NoOpenLine,       // the log's last line is not open; it is as it was
    Failed,           // see Failure and FileName
};

struct EndResult {
    EndOutcome Outcome = EndOutcome::Failed;
    uint8_t Failure = 0;  // the result code when Failed
    std::string FileName; // the log, or ST_TIME.TMP when that could not be removed
    std::string Start;    // from ST_TIME.TMP
    std::string Finish;   // the time given
    std::string Elapsed;  // hh:mm:ss, across midnight when Start is later than Finish
    std::string Total;    // the running total now in the log, when Ended or TotalClamped
};

// Takes ST_TIME.TMP, completes the open line of the log it names with time as
// the finish, and adds the elapsed time to the running total.
EndResult EndSession(std::string_view time);

} // namespace ProjectLog
