#include "projectlog/sessions.h"

#include "commands/commands.h"
#include "platform/dos/dos_changes.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_ends.h"
#include "projectlog/log_format.h"
#include "projectlog/running_total.h"
#include "projectlog/session_elapsed.h"
#include "screen/text_format.h"

namespace ProjectLog {
namespace {

// Removes ST_TIME.TMP and its note: the session is over, its line complete.
EndResult Removed(EndResult result, EndOutcome outcome) {
    result.Outcome = outcome;
    DosFiles::Changes changes;
    PlanEraseStartTimeFile(changes);
    DosFiles::PlanNote(changes, SessionNote, false);
    if (const uint8_t code = DosFiles::Commit(changes)) {
        result.Outcome = EndOutcome::Failed;
        result.Failure = code;
        result.FileName = Commands::StartTimeFileName;
    }
    return result;
}

// False when the log's name has come to stand for another host file (a case
// twin, a renumbered alias) since the session began in it.
bool StillTheSessionsFile(const StartTimeRecord& record, const SessionNoteFields& note) {
    if (!note.Found) return true; // a note of another session
    return DosFiles::HostNameOf(record.FileName) == note.Host;
}

bool StillTheSessionsFile(const StartTimeRecord& record) {
    return StillTheSessionsFile(record, ReadSessionNote(record));
}

// What ST_TIME.TMP says, under the lock of its directory and its log's: the
// file is read again once the log's directory is locked too, so the lock
// covers the log the session is really in.
struct LockedSession {
    StartTimeState State = StartTimeState::Absent;
    StartTimeRead Taken;
    DosFiles::LockResult Lock;
};

LockedSession LockSession(DosFiles::Lock& lock) {
    LockedSession s;
    std::string name;
    const auto end = DosFiles::WaitEnd(DosFiles::LockWaitMs); // one wait for all the rounds
    for (int round = 0; round < 3; ++round) {
        s.Lock = DosFiles::LockForWriting(lock, {Commands::StartTimeFileName, name},
                                          DosFiles::MsLeft(end));
        if (s.Lock.Outcome != DosFiles::LockOutcome::Held) return s;
        // Its directory held all along, ST_TIME.TMP is as it was read.
        if (round > 0 && s.Lock.HeldThrough) return s;
        s.Taken = ReadStartTimeFile();
        s.State = StartTimeState::Present;
        // Gone when opened, whatever a shared folder's cached view said: no session.
        if (s.Taken.ReadFailure == DosFiles::ResultBadName) {
            s.State = StartTimeState::Absent;
            return s;
        }
        // Looked at only when it cannot be read, to tell why.
        if (s.Taken.ReadFailure != DosFiles::ResultOk) {
            s.State = ProbeStartTimeFile();
            if (s.State == StartTimeState::Present) s.State = StartTimeState::Unreadable;
            if (s.State != StartTimeState::Absent) s.Taken = {};
            return s;
        }
        if (!s.Taken.Record.Found || s.Taken.Record.FileName == name) return s;
        name = s.Taken.Record.FileName;
    }
    return s;
}

// True, with the outcome, when no session can be looked at: the lock was not
// had, or ST_TIME.TMP is absent or cannot be read. Notes the lock and the state.
template <typename Result> bool Stopped(const LockedSession& s, Result& result) {
    using Outcome = decltype(result.Outcome);
    result.Lock = s.Lock;
    result.State = s.State;
    if (s.Lock.Outcome != DosFiles::LockOutcome::Held)
        result.Outcome = Outcome::Busy;
    else if (s.State == StartTimeState::Absent)
        result.Outcome = Outcome::NoStartTime;
    else if (s.State != StartTimeState::Present)
        result.Outcome = Outcome::StartTimeUnusable;
    else
        return false;
    return true;
}

} // namespace

bool CanOnlyBeDropped(EndOutcome outcome) {
    switch (outcome) {
    case EndOutcome::StartTimeUnusable:
    case EndOutcome::StartTimeDamaged:
    case EndOutcome::LogUnusable:
    case EndOutcome::NotALog:
    case EndOutcome::EndMarkInside:
    case EndOutcome::NoOpenLine:
    case EndOutcome::OtherSession:
    case EndOutcome::OtherFile:
    case EndOutcome::ClockSetBack:
    case EndOutcome::NotWritten:
        return true;
    default:
        return false;
    }
}

LogCheckResult CheckLogEnds(const LogEnds& ends) {
    if (ends.Failure != DosFiles::ResultOk) return {LogCheck::Unusable, ends.Failure};
    // A total typed by hand counts as its pieces do; only a line 2 that is no total line refuses.
    if (CheckLogHead(ends.Head) == HeadCheck::NotALog) return {LogCheck::NotALog, 0};
    if (ends.StrayEndMark) return {LogCheck::EndMarkInside, 0};
    return {LogCheck::ProjectLog, 0};
}

LogCheckResult CheckSessionLog(std::string_view fileName) {
    return CheckLogEnds(ReadLogEnds(std::string(fileName)));
}

BeginResult BeginSession(std::string_view fileName, std::string_view module, std::string_view date,
                         std::string_view time, const DosFiles::FileId& shown,
                         std::optional<int64_t> startUtc) {
    BeginResult result;
    result.FileName = std::string(fileName);
    const std::string& name = result.FileName;

    DosFiles::Lock lock;
    result.Lock = DosFiles::LockForWriting(lock, {Commands::StartTimeFileName, name});
    if (result.Lock.Outcome != DosFiles::LockOutcome::Held) {
        result.Outcome = BeginOutcome::Busy;
        return result;
    }
    result.State = ProbeStartTimeFile();
    if (result.State == StartTimeState::Present) {
        result.Outcome = BeginOutcome::AlreadyOpen;
        return result;
    }
    if (result.State != StartTimeState::Absent) {
        result.Outcome = BeginOutcome::StartTimeUnusable;
        return result;
    }
    if (!DosFiles::StillNames(name, shown)) {
        result.Outcome = BeginOutcome::NotTheFileShown;
        return result;
    }
    const LogEnds ends = ReadLogEnds(name);
    if (RefusedLog(CheckLogEnds(ends), result, BeginOutcome::Failed)) return result;
    // A half-line left by a lost session keeps its text, on a line of its own.
    const std::string opening = SessionOpening(Screen::Cut80(module), date, time);
    DosFiles::Changes changes;
    PlanClaimStartTimeFile(changes, StartTimeLine(name, time));
    DosFiles::PlanAppend(changes, name, ends.Open ? std::string(LineEnd) + opening : opening);
    const std::string line = StartTimeLine(name, time), host = DosFiles::IdentityOf(name).Host;
    DosFiles::PlanNote(changes, SessionNote, true,
                       startUtc ? SessionNoteText(line, host, *startUtc, CurrentMapping())
                                : line + host + "\n");
    if (const uint8_t code = DosFiles::Commit(changes)) {
        // Nothing was changed: ST_TIME.TMP, or a log that cannot take the line.
        const bool claimed = ProbeStartTimeFile() == StartTimeState::Absent;
        if (!claimed && code == DosFiles::ResultBadName) {
            result.Outcome = BeginOutcome::AlreadyOpen;
            return result;
        }
        result.Failure = code;
        return result;
    }
    result.Outcome = BeginOutcome::Began;
    return result;
}

EndResult EndSession(std::string_view date, std::string_view time,
                     std::optional<int64_t> finishUtc) {
    EndResult result;
    DosFiles::Lock lock;
    const LockedSession session = LockSession(lock);
    if (Stopped(session, result)) return result;
    const StartTimeRecord& record = session.Taken.Record;
    result.Session = record;
    result.Start = record.Start;
    if (!record.Found) {
        result.Outcome = EndOutcome::StartTimeDamaged;
        return result;
    }
    result.FileName = record.FileName;
    const std::string& name = result.FileName;
    const SessionNoteFields note = ReadSessionNote(record);
    // Another mapping makes the log's name stand for another file; the session is fine.
    if (const std::optional<DriveMapping> then = MappingChanged(note)) {
        result.Outcome = EndOutcome::MappingChanged;
        result.Mapping = *then;
        return result;
    }
    // Read through the file the changes are written through, opened once for
    // both; its open finds the host name the check below takes.
    DosFiles::Changes changes;
    const LogEnds ends = ReadLogEnds(name, changes);
    if (!StillTheSessionsFile(record, note)) {
        result.Outcome = EndOutcome::OtherFile;
        return result;
    }

    // Nothing is written unless the file is a project log whose open line is this session's.
    if (RefusedLog(CheckLogEnds(ends), result, EndOutcome::LogUnusable)) return result;
    const SessionFields line = ParseSessionLine(ends.LastLine);
    const bool validStart = IsTimeText(result.Start);
    // A start time spoilt in ST_TIME.TMP: the open line still tells when the session began.
    if (!validStart) {
        if (!ends.Open || !line.Found || line.Closed || !IsTimeText(line.Start)) {
            result.Outcome = EndOutcome::StartTimeDamaged;
            return result;
        }
        result.Start = line.Start;
    }
    const bool ours = line.Found && line.Start == result.Start;
    if (!ends.Open) {
        // Completed by an End session that was stopped before it removed ST_TIME.TMP.
        if (ours && line.Closed) return Removed(result, EndOutcome::AlreadyEnded);
        result.Outcome = EndOutcome::NoOpenLine;
        return result;
    }
    if (!ours || line.Closed) {
        result.Outcome = EndOutcome::OtherSession;
        return result;
    }

    result.Module = line.Module;
    result.Finish = std::string(time);
    // The instant noted is of the start ST_TIME.TMP holds, not of one taken from the line.
    const std::optional<int64_t> startUtc = validStart ? note.StartUtc : std::nullopt;
    const ElapsedReading elapsed =
        ElapsedBetween({line.Date, result.Start, startUtc}, {date, result.Finish, finishUtc});
    if (elapsed.ClockSetBack) {
        result.Outcome = EndOutcome::ClockSetBack;
        return result;
    }
    result.Elapsed = elapsed.Elapsed;
    DosFiles::PlanAppend(changes, name, SessionClosing(result.Finish, result.Elapsed));
    const TotalUpdate update = PlanAddToRunningTotal(changes, result.Elapsed, name, &ends.Head);
    // The line is complete: ending the session again could only find it so.
    PlanEraseStartTimeFile(changes, &session.Taken);
    DosFiles::PlanNote(changes, SessionNote, false);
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
        result.Outcome = EndOutcome::NotWritten;
        result.Failure = update.Failure;
        return result;
    }
    // All or nothing: a failure leaves the session open, to end again or drop.
    if (const uint8_t code = DosFiles::Commit(changes)) {
        result.Outcome = EndOutcome::NotWritten;
        result.Failure = code;
    }
    return result;
}

DropResult DropSession(const StartTimeRecord* only) {
    DropResult result;
    DosFiles::Lock lock;
    const LockedSession session = LockSession(lock);
    result.Lock = session.Lock;
    result.State = session.State;
    if (session.Lock.Outcome != DosFiles::LockOutcome::Held) {
        result.Outcome = DropOutcome::Busy;
        return result;
    }
    if (session.State == StartTimeState::Absent) {
        result.Outcome = DropOutcome::NoStartTime;
        return result;
    }
    // Not Found, as for a file that cannot be read: there is only the file to drop.
    const StartTimeRecord& record = session.Taken.Record;
    result.FileName = record.FileName;
    result.Start = record.Start;
    if (only != nullptr && (only->Found != record.Found || only->FileName != record.FileName ||
                            only->Start != record.Start)) {
        result.Outcome = DropOutcome::Changed;
        return result;
    }
    if (record.Found) {
        if (const std::optional<DriveMapping> then = MappingChanged(ReadSessionNote(record))) {
            result.Outcome = DropOutcome::MappingChanged;
            result.Mapping = *then;
            return result;
        }
    }
    DosFiles::Changes changes;
    // The half-line is cut only from the file the session began in.
    if (record.Found && StillTheSessionsFile(record)) {
        const LogEnds ends = ReadLogEnds(record.FileName);
        const SessionFields line = ParseSessionLine(ends.LastLine);
        const bool startMatches =
            line.Start == record.Start || (!IsTimeText(record.Start) && IsTimeText(line.Start));
        if (ends.Failure == DosFiles::ResultOk && ends.Open && line.Found && !line.Closed &&
            startMatches && CheckLogEnds(ends).Check == LogCheck::ProjectLog) {
            result.Date = line.Date;
            if (!IsTimeText(record.Start)) result.Start = line.Start;
            DosFiles::PlanCut(changes, record.FileName, ends.LastLineAt);
            // A log that cannot be changed keeps the half-line, and the session
            // goes all the same: nothing else could ever let it go.
            result.LineKeptFailure = changes.Failure;
            if (changes.Failure != DosFiles::ResultOk) changes = {};
            result.LineRemoved = result.LineKeptFailure == DosFiles::ResultOk;
        }
    }
    result.StartTimeOnly = !record.Found;
    // A record that tells nothing is removed as it stands, a link as the link.
    if (record.Found) PlanEraseStartTimeFile(changes, &session.Taken);
    DosFiles::PlanNote(changes, SessionNote, false);
    uint8_t code = DosFiles::Commit(changes);
    if (code == DosFiles::ResultOk && !record.Found) code = EraseStartTimeEntry();
    if (code != DosFiles::ResultOk) {
        result.Failure = code;
        result.LineRemoved = false;
        result.FileName = Commands::StartTimeFileName;
        return result;
    }
    result.Outcome = DropOutcome::Dropped;
    return result;
}

} // namespace ProjectLog
