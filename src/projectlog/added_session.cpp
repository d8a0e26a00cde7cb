#include "projectlog/added_session.h"

#include "platform/dos/dos_changes.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_ends.h"
#include "projectlog/log_format.h"
#include "projectlog/running_total.h"
#include "projectlog/sessions.h"
#include "screen/text_format.h"

namespace ProjectLog {

AddResult AddSession(std::string_view fileName, std::string_view module, std::string_view startDate,
                     std::string_view start, std::string_view finishDate, std::string_view finish,
                     bool overlap, LocalInstants zone) {
    AddResult result;
    const std::string name = std::string(fileName);
    DosFiles::Lock lock;
    result.Lock = DosFiles::LockForWriting(lock, {name});
    if (result.Lock.Outcome != DosFiles::LockOutcome::Held) {
        result.Outcome = AddOutcome::Busy;
        return result;
    }
    const LogEnds ends = ReadLogEnds(name);
    if (RefusedLog(CheckLogEnds(ends), result, AddOutcome::Failed)) return result;
    const SessionFields open = ends.Open ? ParseSessionLine(ends.LastLine) : SessionFields{};
    int64_t openDay = 0, finishDay = 0;
    // Appended, a line would land behind the open session's half-line; before
    // it, only when the order of the two can be told.
    if (ends.Open && (!open.Found || open.Closed || !IsTimeText(open.Start) ||
                      !DateTextDays(open.Date, openDay) || !DateTextDays(finishDate, finishDay))) {
        result.Outcome = AddOutcome::OpenLine;
        return result;
    }
    if (ends.Open &&
        finishDay * 86400 + TimeToSeconds(finish) > openDay * 86400 + TimeToSeconds(open.Start)) {
        result.Outcome = AddOutcome::IntoOpenSession;
        result.OpenDate = open.Date;
        result.OpenStart = open.Start;
        return result;
    }
    int64_t startDay = 0;
    const bool dated = DateTextDays(startDate, startDay) && DateTextDays(finishDate, finishDay);
    const int64_t from = MomentOf(startDay, TimeToSeconds(start));
    const int64_t seconds =
        dated ? RealSeconds(from, MomentOf(finishDay, TimeToSeconds(finish)), zone) : -1;
    if (!overlap && dated) {
        result.Overlap = FindOverlapInLog(name, {from, from + std::max<int64_t>(seconds, 0)});
        if (result.Overlap.Failure != DosFiles::ResultOk) {
            result.Failure = result.Overlap.Failure;
            return result;
        }
        if (result.Overlap.Line != 0) {
            result.Outcome = AddOutcome::Overlaps;
            return result;
        }
    }
    // The clock's count where the real one cannot be told.
    result.Elapsed =
        seconds >= 0 ? ElapsedText(seconds) : SessionElapsed(startDate, start, finishDate, finish);
    const std::string line = SessionOpening(Screen::Cut80(module), startDate, start) +
                             SessionClosing(finish, result.Elapsed);
    DosFiles::Changes changes;
    if (ends.Open)
        DosFiles::PlanReplaceFrom(changes, name, ends.LastLineAt, line + ends.LastLine);
    else
        DosFiles::PlanAppend(changes, name, line);
    const TotalUpdate update = PlanAddToRunningTotal(changes, result.Elapsed, name);
    result.Total = update.Total;
    result.Failure = update.Failure;
    result.Outcome = update.Outcome == TotalOutcome::Updated   ? AddOutcome::Added
                     : update.Outcome == TotalOutcome::Clamped ? AddOutcome::TotalClamped
                                                               : AddOutcome::Failed;
    if (result.Outcome == AddOutcome::Failed) return result;
    if (const uint8_t code = DosFiles::Commit(changes)) {
        result.Outcome = AddOutcome::Failed;
        result.Failure = code;
        result.Total.clear();
    }
    return result;
}

FixResult FixRunningTotal(std::string_view fileName, const LineSum& sum, int waitMs) {
    FixResult result;
    // A total set without a skipped line's time would drop hours that were worked.
    if (sum.Skipped > 0) {
        result.Outcome = FixOutcome::LinesSkipped;
        return result;
    }
    const std::string name = std::string(fileName);
    DosFiles::Lock lock;
    result.Lock = DosFiles::LockForWriting(lock, {name}, waitMs);
    if (result.Lock.Outcome != DosFiles::LockOutcome::Held) {
        result.Outcome = FixOutcome::Busy;
        return result;
    }
    const LogEnds ends = ReadLogEnds(name);
    if (ends.Failure != DosFiles::ResultOk) {
        result.Failure = ends.Failure;
        return result;
    }
    if (LocateTotalLine(ends.Head).At == NoTotal) {
        result.Outcome = FixOutcome::NotALog;
        return result;
    }
    if (ends.Open) {
        result.Outcome = FixOutcome::OpenLine;
        return result;
    }
    // Lines only ever come at the end, so a log of the same length holds the lines summed.
    DosFiles::RecordFile log;
    DosFiles::Assign(log, name);
    DosFiles::ResetReadOnly(log, 1);
    const long long size = DosFiles::FileSize(log);
    DosFiles::Close(log);
    if (const uint8_t code = DosFiles::TakeResultCode()) {
        result.Failure = code;
        return result;
    }
    if (size != sum.SizeWhenSummed) {
        result.Outcome = FixOutcome::Changed;
        return result;
    }
    const TotalUpdate update = SetRunningTotal(sum.Seconds, name);
    result.Total = update.Total;
    result.Failure = update.Failure;
    result.Outcome = update.Outcome == TotalOutcome::Updated   ? FixOutcome::Fixed
                     : update.Outcome == TotalOutcome::Clamped ? FixOutcome::TotalClamped
                     : update.Outcome == TotalOutcome::NoTotal ? FixOutcome::NotALog
                                                               : FixOutcome::Failed;
    return result;
}

} // namespace ProjectLog
