#include "projectlog/changed_session.h"

#include "platform/dos/dos_changes.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_ends.h"
#include "projectlog/log_format.h"
#include "projectlog/report.h"
#include "projectlog/running_total.h"
#include "projectlog/session_record.h"
#include "projectlog/sessions.h"
#include "screen/text_format.h"

#include <algorithm>

namespace ProjectLog {
namespace {

constexpr size_t Block = 1 << 16;
// What a change may rewrite after the line: more cannot be kept to undo it.
constexpr long long MaxRest = 1 << 20;

// The chosen line: where it begins and ends, its line end included.
struct LineSpot {
    long long Number = 0, At = -1, End = -1;
    std::string Text;   // without its line end
    long long Size = 0; // the log's
    bool Last = false;  // no other line follows it
};

// Finds the line by reading the log in blocks; lines end as a text file's do
// (CR LF, LF or CR). Last: the one starting at lastAt.
uint8_t FindLine(const std::string& name, const SessionChoice& which, long long lastAt,
                 LineSpot& spot) {
    DosFiles::RecordFile file;
    DosFiles::Assign(file, name);
    DosFiles::ResetReadOnly(file, 1);
    spot.Size = DosFiles::FileSize(file);
    std::string buffer(Block, '\0');
    long long number = 1;
    bool afterCr = false, inTarget = false, ended = false, done = false;
    const auto begins = [&](long long at) {
        inTarget = !ended && (which.Last ? at == lastAt : number == which.Line);
        if (inTarget) {
            spot.Number = number;
            spot.At = at;
        }
    };
    begins(0);
    for (long long at = 0; at < spot.Size && !done;) {
        const int count = static_cast<int>(std::min<long long>(Block, spot.Size - at));
        DosFiles::ReadRecords(file, buffer.data(), count);
        if (DosFiles::TakeResultCode() != DosFiles::ResultOk) break;
        for (int i = 0; i < count && !done; ++i, ++at) {
            const char c = buffer[static_cast<size_t>(i)];
            if (afterCr) {
                afterCr = false;
                if (c == '\n') {
                    if (ended) {
                        spot.End = at + 1;
                        done = true;
                    } else {
                        begins(at + 1);
                    }
                    continue;
                }
                if (ended) break;
                begins(at); // a CR alone ended the line before
            }
            if (c == '\r' || c == '\n') {
                if (inTarget) {
                    spot.End = at + 1;
                    ended = true;
                    inTarget = false;
                    done = c == '\n';
                }
                afterCr = c == '\r';
                ++number;
                if (!afterCr) begins(at + 1);
                continue;
            }
            if (inTarget) spot.Text += c;
        }
        if (ended && !afterCr) break;
    }
    DosFiles::Close(file);
    const uint8_t code = DosFiles::TakeResultCode();
    if (spot.At >= 0 && spot.End < 0) spot.End = spot.Size; // the last line, without a line end
    spot.Last = spot.End >= spot.Size;
    return code;
}

// The bytes of the log from at to its end.
uint8_t ReadRest(const std::string& name, long long at, long long size, std::string& rest) {
    rest.assign(static_cast<size_t>(size - at), '\0');
    if (rest.empty()) return DosFiles::ResultOk;
    DosFiles::RecordFile file;
    DosFiles::Assign(file, name);
    DosFiles::ResetReadOnly(file, 1);
    DosFiles::Seek(file, at);
    DosFiles::ReadRecords(file, rest.data(), static_cast<int>(rest.size()));
    DosFiles::Close(file);
    return DosFiles::TakeResultCode();
}

// hhh:mm:ss of the head as seconds; 0 when it cannot be read.
int64_t TotalSeconds(std::string_view head) {
    bool needMore = false;
    const size_t at = LocateRunningTotal(head, needMore);
    if (at == NoTotal) return 0;
    const std::string_view t = head.substr(at, TotalLength);
    return int64_t{PieceValue(t.substr(0, 3))} * 3600 + PieceValue(t.substr(4, 2)) * 60 +
           PieceValue(t.substr(7, 2));
}

// What both changes share: the lock, the log's checks, the line and its session.
struct Chosen {
    LineSpot Spot;
    SessionRecord Record;
    std::string Head;
    DosFiles::Lock Lock;
};

bool Choose(const std::string& name, const SessionChoice& which, Chosen& chosen,
            ChangeResult& result) {
    result.Lock = DosFiles::LockForWriting(chosen.Lock, {name});
    if (result.Lock.Outcome != DosFiles::LockOutcome::Held) {
        result.Outcome = ChangeOutcome::Busy;
        return false;
    }
    const LogEnds ends = ReadLogEnds(name);
    if (RefusedLog(CheckLogEnds(ends), result, ChangeOutcome::Failed)) return false;
    chosen.Head = ends.Head;
    if (const uint8_t code = FindLine(name, which, ends.LastLineAt, chosen.Spot)) {
        result.Failure = code;
        return false;
    }
    const LineSpot& spot = chosen.Spot;
    result.Line = which.Last ? spot.Number : which.Line;
    if (spot.At < 0 || (spot.Text.empty() && spot.At >= spot.Size)) {
        result.Outcome = ChangeOutcome::NoSuchLine;
        return false;
    }
    if (!ReadSessionRecord(spot.Text, chosen.Record)) {
        result.Outcome = ChangeOutcome::NotASession;
        return false;
    }
    if (chosen.Record.Open) {
        result.Outcome = ends.Open && spot.At == ends.LastLineAt ? ChangeOutcome::OpenLine
                                                                 : ChangeOutcome::NotASession;
        return false;
    }
    const SessionFields fields = ParseSessionLine(spot.Text);
    result.Module = std::string(chosen.Record.Module);
    result.Date = fields.Date;
    result.Start = std::string(chosen.Record.StartText);
    result.Finish = std::string(chosen.Record.FinishText);
    result.Elapsed = DurationText(chosen.Record.Elapsed);
    return true;
}

// The line replaced by bytes, the rest of the log after them, and the total
// set to seconds, all in one commit.
void Replace(const std::string& name, const Chosen& chosen, std::string bytes, int64_t seconds,
             ChangeResult& result) {
    const LineSpot& spot = chosen.Spot;
    if (spot.Size - spot.End > MaxRest) {
        result.Outcome = ChangeOutcome::TooFarBack;
        return;
    }
    std::string rest;
    if (const uint8_t code = ReadRest(name, spot.End, spot.Size, rest)) {
        result.Failure = code;
        return;
    }
    DosFiles::Changes changes;
    DosFiles::PlanReplaceFrom(changes, name, spot.At, bytes + rest);
    const TotalUpdate update = PlanSetRunningTotal(changes, std::max<int64_t>(seconds, 0), name);
    result.Failure = update.Failure;
    if (update.Outcome != TotalOutcome::Updated && update.Outcome != TotalOutcome::Clamped) {
        result.Outcome = update.Outcome == TotalOutcome::NoTotal ? ChangeOutcome::NotALog
                                                                 : ChangeOutcome::Failed;
        return;
    }
    if (const uint8_t code = DosFiles::Commit(changes)) {
        result.Outcome = code == 101 ? ChangeOutcome::TooFarBack : ChangeOutcome::Failed;
        result.Failure = code;
        return;
    }
    result.Total = update.Total;
    result.Outcome = update.Outcome == TotalOutcome::Clamped ? ChangeOutcome::TotalClamped
                                                             : ChangeOutcome::Changed;
}

} // namespace

ChangeResult AmendSession(std::string_view fileName, const AmendRequest& request) {
    ChangeResult result;
    const std::string name(fileName);
    Chosen chosen;
    if (!Choose(name, request.Which, chosen, result)) return result;
    const SessionRecord& old = chosen.Record;
    const int64_t oldFinish = MomentOf(old.StartDay, 0) + FinishSeconds(old);
    const int64_t oldFinishDay = oldFinish / DaySeconds - (oldFinish % DaySeconds < 0 ? 1 : 0);

    if (!request.Module.empty()) result.Module = request.Module;
    int64_t startDay = old.StartDay;
    if (request.Start.Given) {
        if (request.Start.Dated) {
            startDay = request.Start.Day;
            result.Date = request.Start.DateText;
        }
        result.Start = request.Start.Time;
    }
    const int64_t from = MomentOf(startDay, TimeToSeconds(result.Start));
    int64_t to = oldFinish;
    if (request.Finish.Given) {
        const int64_t day =
            request.Finish.Dated ? request.Finish.Day : startDay + (oldFinishDay - old.StartDay);
        to = MomentOf(day, TimeToSeconds(request.Finish.Time));
    }
    result.Finish = SecondsToTime(static_cast<int32_t>(to - (to / DaySeconds) * DaySeconds));
    // A new module alone keeps the times and their count as they stand.
    const int64_t seconds = request.Start.Given || request.Finish.Given
                                ? RealSeconds(from, to, request.Zone)
                                : old.Elapsed;
    if (seconds < 0) {
        result.Outcome = ChangeOutcome::FinishBeforeStart;
        return result;
    }
    if (!request.Overlap) {
        result.Overlap = FindOverlapInLog(name, {from, from + seconds}, chosen.Spot.Number);
        if (result.Overlap.Failure != DosFiles::ResultOk) {
            result.Failure = result.Overlap.Failure;
            return result;
        }
        if (result.Overlap.Line != 0) {
            result.Outcome = ChangeOutcome::Overlaps;
            return result;
        }
    }
    result.Elapsed = DurationText(seconds);
    const std::string line =
        SessionOpening(Screen::Cut80(result.Module), result.Date, result.Start) +
        SessionClosing(result.Finish, result.Elapsed);
    Replace(name, chosen, line, TotalSeconds(chosen.Head) - old.Elapsed + seconds, result);
    return result;
}

ChangeResult DeleteSession(std::string_view fileName, const SessionChoice& which) {
    ChangeResult result;
    const std::string name(fileName);
    Chosen chosen;
    if (!Choose(name, which, chosen, result)) return result;
    Replace(name, chosen, "", TotalSeconds(chosen.Head) - chosen.Record.Elapsed, result);
    return result;
}

} // namespace ProjectLog
