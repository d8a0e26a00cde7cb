#include "projectlog/sessions.h"

#include "commands/commands.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_ends.h"
#include "projectlog/log_format.h"
#include "projectlog/running_total.h"
#include "screen/text_format.h"

namespace ProjectLog {
namespace {

uint8_t AppendText(const std::string& name, std::string_view text) {
    DosFiles::TextFile log;
    DosFiles::Assign(log, name);
    DosFiles::Append(log); // never creates the log
    DosFiles::Write(log, text);
    DosFiles::Flush(log);
    DosFiles::Close(log);
    return DosFiles::TakeResultCode();
}

EndResult Removed(EndResult result, EndOutcome outcome) {
    result.Outcome = outcome;
    if (const uint8_t code = EraseStartTimeFile()) {
        result.Outcome = EndOutcome::Failed;
        result.Failure = code;
        result.FileName = Commands::StartTimeFileName;
    }
    return result;
}

} // namespace

BeginResult BeginSession(std::string_view fileName, std::string_view module, std::string_view date,
                         std::string_view time) {
    BeginResult result;
    result.FileName = std::string(fileName);
    const std::string& name = result.FileName;

    result.State = ProbeStartTimeFile();
    if (result.State == StartTimeState::Present) {
        result.Outcome = BeginOutcome::AlreadyOpen;
        return result;
    }
    if (result.State != StartTimeState::Absent) {
        result.Outcome = BeginOutcome::StartTimeUnusable;
        return result;
    }
    const Claim claim = ClaimStartTimeFile(StartTimeLine(name, time));
    if (claim.Outcome == ClaimOutcome::AlreadyOpen) {
        result.Outcome = BeginOutcome::AlreadyOpen;
        return result;
    }
    if (claim.Outcome == ClaimOutcome::Failed) {
        result.Outcome = BeginOutcome::StartTimeNotCreated;
        result.Failure = claim.Failure;
        return result;
    }

    const LogEnds ends = ReadLogEnds(name);
    result.Failure = ends.Failure;
    if (result.Failure == DosFiles::ResultOk) {
        // A half-line left by a lost session keeps its text, on a line of its own.
        const std::string opening = SessionOpening(Screen::Cut80(module), date, time);
        result.Failure = AppendText(name, ends.Open ? std::string(LineEnd) + opening : opening);
    }
    if (result.Failure != DosFiles::ResultOk) {
        // The file layer has cut the log back; without its half-line the
        // session must not stay open either.
        EraseStartTimeFile();
        return result;
    }
    result.Outcome = BeginOutcome::Began;
    return result;
}

EndResult EndSession(std::string_view date, std::string_view time) {
    EndResult result;
    result.State = ProbeStartTimeFile();
    if (result.State == StartTimeState::Absent) {
        result.Outcome = EndOutcome::NoStartTime;
        return result;
    }
    const StartTimeRead taken =
        result.State == StartTimeState::Present ? ReadStartTimeFile() : StartTimeRead{};
    if (result.State != StartTimeState::Present || taken.ReadFailure != DosFiles::ResultOk) {
        if (result.State == StartTimeState::Present) result.State = StartTimeState::Unreadable;
        result.Outcome = EndOutcome::StartTimeUnusable;
        return result;
    }
    // Removed whatever it held, so that a damaged file never blocks the next session.
    if (!taken.Record.Found || !IsTimeText(taken.Record.Start))
        return Removed(result, EndOutcome::StartTimeDamaged);
    result.FileName = taken.Record.FileName;
    result.Start = taken.Record.Start;
    const std::string& name = result.FileName;

    // Nothing is written unless the file is a project log whose open line is this session's.
    const LogEnds ends = ReadLogEnds(name);
    if (ends.Failure != DosFiles::ResultOk) {
        result.Failure = ends.Failure;
        return result;
    }
    switch (CheckLogHead(ends.Head)) {
    case HeadCheck::ProjectLog:
        break;
    case HeadCheck::NotALog:
        return Removed(result, EndOutcome::NotALog);
    case HeadCheck::DamagedTotal:
        result.Outcome = EndOutcome::DamagedTotal;
        return result;
    }
    const SessionFields line = ParseSessionLine(ends.LastLine);
    const bool ours = line.Found && line.Start == result.Start;
    if (!ends.Open) {
        // Completed by an End session that was stopped before it removed ST_TIME.TMP.
        if (ours && line.Closed) return Removed(result, EndOutcome::AlreadyEnded);
        return Removed(result, EndOutcome::NoOpenLine);
    }
    if (!ours || line.Closed) return Removed(result, EndOutcome::OtherSession);

    result.Module = line.Module;
    result.Finish = std::string(time);
    result.Elapsed = SessionElapsed(line.Date, result.Start, date, result.Finish);
    result.Failure = AppendText(name, SessionClosing(result.Finish, result.Elapsed));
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
    // The line is complete: ending the session again could only find it so.
    const uint8_t erased = EraseStartTimeFile();
    if (result.Outcome != EndOutcome::Failed && erased != DosFiles::ResultOk) {
        result.Outcome = EndOutcome::Failed;
        result.Failure = erased;
        result.FileName = Commands::StartTimeFileName;
    }
    return result;
}

} // namespace ProjectLog
