// Begin session and End session.
#include "app/commands.h"
#include "platform/dos_files.h"
#include "projectlog/log_format.h"
#include "projectlog/project_commands.h"
#include "projectlog/running_total.h"
#include "projectlog/start_time_file.h"
#include "projectlog/tell_user.h"
#include "screen/corner_clock.h"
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

void BeginSession(std::string_view fileName, std::string_view module, uint8_t command) {
    const std::string name = Screen::Cut80(fileName);
    const std::string moduleText = Screen::Cut80(module);

    const Claim claim = ClaimStartTimeFile(StartTimeLine(name, Screen::TimeText()));
    if (claim.Outcome == ClaimOutcome::AlreadyOpen) {
        Tell(AlreadyStartedText);
        return;
    }
    if (claim.Outcome == ClaimOutcome::Failed) {
        ReportFailure(claim.Failure, name, command);
        return;
    }

    DosFiles::TextFile log;
    DosFiles::Assign(log, name);
    DosFiles::Append(log); // never creates the log
    const std::string date = Screen::DateText();
    DosFiles::Write(log, SessionOpening(moduleText, date, Screen::TimeText()));
    DosFiles::Flush(log);
    DosFiles::Close(log);
    const uint8_t code = DosFiles::TakeResultCode();
    if (code != DosFiles::ResultOk) {
        // The file layer has cut the log back; without its half-line the
        // session must not stay open either.
        DosFiles::Erase(App::StartTimeFileName);
        DosFiles::TakeResultCode();
        ReportFailure(code, name, command);
    }
}

void EndSession(uint8_t command) {
    const StartTimeRead taken = TakeStartTimeFile();
    if (taken.EraseFailure != DosFiles::ResultOk) {
        // Still there, it would let the same session be ended twice.
        ReportFailure(taken.EraseFailure, App::StartTimeFileName, command);
        return;
    }
    if (!taken.Record.Found) {
        Tell(DamagedStartTimeText);
        return;
    }
    const std::string& name = taken.Record.FileName;
    // A start-time file whose half-line never reached the log (the program was
    // stopped between the two) must not leave a finish without its start.
    const OpenLine open = LastLineOpen(name);
    if (open.Failure != DosFiles::ResultOk) {
        ReportFailure(open.Failure, name, command);
        return;
    }
    if (!open.Open) {
        Tell(NoOpenLineText(name));
        return;
    }

    DosFiles::TextFile log;
    DosFiles::Assign(log, name);
    DosFiles::Append(log);
    const std::string finish = Screen::TimeText();
    const std::string elapsed = ElapsedTime(taken.Record.Start, finish);
    DosFiles::Write(log, SessionClosing(finish, elapsed));
    DosFiles::Close(log);
    const uint8_t code = DosFiles::TakeResultCode();
    if (code != DosFiles::ResultOk) {
        // A session line that did not reach the log adds nothing to the total.
        ReportFailure(code, name, command);
        return;
    }

    const TotalUpdate update = AddToRunningTotal(elapsed, name);
    switch (update.Outcome) {
    case TotalOutcome::Updated:
        break;
    case TotalOutcome::Clamped:
        Tell(TotalAtLimitText);
        break;
    case TotalOutcome::NoTotal:
        Tell(NoTotalText(name));
        break;
    case TotalOutcome::Failed:
        ReportFailure(update.Failure, name, command);
        break;
    }
}

} // namespace ProjectLog
