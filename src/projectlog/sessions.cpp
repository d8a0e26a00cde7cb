#include "projectlog/sessions.h"

#include "commands/commands.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "projectlog/running_total.h"
#include "projectlog/start_time_file.h"
#include "screen/text_format.h"

namespace ProjectLog {
namespace {

struct OpenLine {
    bool Open = false;
    uint8_t Failure = DosFiles::ResultOk;
};

// Whether the log's last line is still open: it does not end in a line end.
OpenLine LastLineOpen(const std::string& name) {
    DosFiles::RecordFile log;
    DosFiles::Assign(log, name);
    DosFiles::Reset(log, 1);
    const long long size = DosFiles::FileSize(log);
    char last = '\n';
    if (size > 0) {
        DosFiles::Seek(log, size - 1);
        DosFiles::ReadRecords(log, &last, 1);
    }
    DosFiles::Close(log);
    const uint8_t code = DosFiles::TakeResultCode();
    return {code == DosFiles::ResultOk && last != '\n', code};
}

} // namespace

BeginResult BeginSession(std::string_view fileName, std::string_view module, std::string_view date,
                         std::string_view time) {
    BeginResult result;
    result.FileName = Screen::Cut80(fileName);
    const std::string& name = result.FileName;

    const Claim claim = ClaimStartTimeFile(StartTimeLine(name, time));
    if (claim.Outcome == ClaimOutcome::AlreadyOpen) {
        result.Outcome = BeginOutcome::AlreadyOpen;
        return result;
    }
    if (claim.Outcome == ClaimOutcome::Failed) {
        result.Failure = claim.Failure;
        return result;
    }

    DosFiles::TextFile log;
    DosFiles::Assign(log, name);
    DosFiles::Append(log); // never creates the log
    DosFiles::Write(log, SessionOpening(Screen::Cut80(module), date, time));
    DosFiles::Flush(log);
    DosFiles::Close(log);
    result.Failure = DosFiles::TakeResultCode();
    if (result.Failure != DosFiles::ResultOk) {
        // The file layer has cut the log back; without its half-line the
        // session must not stay open either.
        DosFiles::Erase(Commands::StartTimeFileName);
        DosFiles::TakeResultCode();
        return result;
    }
    result.Outcome = BeginOutcome::Began;
    return result;
}

EndResult EndSession(std::string_view time) {
    EndResult result;
    const StartTimeRead taken = TakeStartTimeFile();
    if (taken.EraseFailure != DosFiles::ResultOk) {
        // Still there, it would let the same session be ended twice.
        result.Failure = taken.EraseFailure;
        result.FileName = Commands::StartTimeFileName;
        return result;
    }
    if (!taken.Record.Found) {
        result.Outcome = EndOutcome::StartTimeDamaged;
        return result;
    }
    result.FileName = taken.Record.FileName;
    result.Start = taken.Record.Start;
    const std::string& name = result.FileName;
    // A start-time file whose half-line never reached the log (the program was
    // stopped between the two) must not leave a finish without its start.
    const OpenLine open = LastLineOpen(name);
    if (open.Failure != DosFiles::ResultOk) {
        result.Failure = open.Failure;
        return result;
    }
    if (!open.Open) {
        result.Outcome = EndOutcome::NoOpenLine;
        return result;
    }

    result.Finish = std::string(time);
    result.Elapsed = ElapsedTime(result.Start, result.Finish);
    DosFiles::TextFile log;
    DosFiles::Assign(log, name);
    DosFiles::Append(log);
    DosFiles::Write(log, SessionClosing(result.Finish, result.Elapsed));
    DosFiles::Close(log);
    result.Failure = DosFiles::TakeResultCode();
    // A session line that did not reach the log adds nothing to the total.
    if (result.Failure != DosFiles::ResultOk) return result;

    const TotalUpdate update = AddToRunningTotal(result.Elapsed, name);
    result.Total = update.Total;
    switch (update.Outcome) {
    case TotalOutcome::Updated:
        result.Outcome = EndOutcome::Ended;
        break;
    case TotalOutcome::Clamped:
        result.Outcome = EndOutcome::TotalClamped;
        break;
    case TotalOutcome::NoTotal:
        result.Outcome = EndOutcome::NoTotal;
        break;
    case TotalOutcome::Failed:
        result.Failure = update.Failure;
        break;
    }
    return result;
}

} // namespace ProjectLog
