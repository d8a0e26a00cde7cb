/*
 * Turns the outcomes of log operations into texts and shows none of them. The functions returning
 * a Message switch on a result's Outcome and add whether to beep; they share their wording with
 * the functions returning a MessageText, which a front end can also call alone, before an
 * operation runs. The switches have no default label: cases without wording of their own break out
 * to a fallback after the switch, such as Failure, which words a result code. An empty Text means
 * silence, and a caller must test for it first, because a default Message still has Beep set.
 */
#include "app/outcome_messages.h"

#include "commands/commands.h"
#include "input/messages.h"
#include "platform/console/terminal_text.h"
#include "platform/dos/dos_files.h"
#include "screen/text_format.h"

namespace App {
namespace {

using Commands::MessageId;
using Commands::PieceId;

// The command goes along with the code, so the wording can depend on what was being attempted as
// well as on what failed.
Message Failure(uint8_t code, std::string_view fileName, Commands::CommandCode command) {
    return {Input::IOErrorText(code, fileName, command), true};
}

Message Beeped(MessageText text) {
    return {std::move(text), true};
}

Message Beeped(MessageId id, std::initializer_list<std::string_view> values = {}) {
    return {Commands::Message(id, values), true};
}

} // namespace

MessageText NoTotalText(std::string_view fileName) {
    return Commands::Message(MessageId::NoTotal, {fileName});
}

MessageText NoOpenLineText(std::string_view fileName) {
    return Commands::Message(MessageId::NoOpenLine, {fileName});
}

MessageText StartTimeStateText(ProjectLog::StartTimeState state) {
    using ProjectLog::StartTimeState;
    // Only the two unusable states have a text. Absent and Present both give an empty one, so a
    // caller that must tell them apart looks at the state itself, as SessionRefusal does.
    switch (state) {
    case StartTimeState::Unreadable:
        return Commands::Message(MessageId::StartTimeUnreadable);
    case StartTimeState::NotAFile:
        return Commands::Message(MessageId::StartTimeNotAFile);
    case StartTimeState::Absent:
    case StartTimeState::Present:
        break;
    }
    return {};
}

MessageText SessionRefusal(bool beginning) {
    // A Begin or End of another program is seen done or not begun.
    DosFiles::Lock lock;
    // The probe goes ahead whatever comes of this wait, so the answer is only an early one. The
    // file can change before the operation runs, which then reports its own outcome, such as Busy,
    // AlreadyOpen or NoStartTime.
    DosFiles::LockForReading(lock, {Commands::StartTimeFileName}, DosFiles::GlanceWaitMs);
    const ProjectLog::StartTimeState state = ProjectLog::ProbeStartTimeFile();
    // End reads ST_TIME.TMP itself: one it cannot use is still there to drop.
    if (!beginning)
        return state == ProjectLog::StartTimeState::Absent
                   ? Commands::Message(MessageId::NoStartTime)
                   : MessageText{};
    // Unusable states are told before Present, because a start time that cannot be read does not
    // prove that a session is open.
    if (MessageText problem = StartTimeStateText(state); !problem.Empty()) return problem;
    if (state == ProjectLog::StartTimeState::Present)
        return Commands::Message(MessageId::AlreadyStarted);
    // The unusable states and Present have returned by now, so this asks about a file that is
    // absent: whether Begin could create it. Asked here, the user learns of it before typing any
    // names.
    if (!ProjectLog::StartTimeFileCanBeMade())
        return Commands::Message(MessageId::StartTimeNotMade);
    return {};
}

MessageText LogCheckText(const ProjectLog::LogCheckResult& check, std::string_view fileName,
                         Commands::CommandCode command) {
    // Failure is read only for Unusable. Callers that already know the verdict, such as
    // BeginSessionMessage, can therefore pass 0 with NotALog or EndMarkInside.
    switch (check.Check) {
    case ProjectLog::LogCheck::ProjectLog:
        break;
    case ProjectLog::LogCheck::NotALog:
        return Commands::Message(MessageId::NotALog, {fileName});
    case ProjectLog::LogCheck::EndMarkInside:
        return Commands::Message(MessageId::EndMarkInside, {fileName});
    case ProjectLog::LogCheck::Unusable:
        return Input::IOErrorText(check.Failure, fileName, command);
    }
    return {};
}

MessageText NotTheFileShownText(std::string_view fileName) {
    return Commands::Message(MessageId::NotTheFileShown, {fileName});
}

MessageText AlreadyExistsText(std::string_view fileName) {
    return Commands::Message(MessageId::FileAlreadyExists, {fileName});
}

namespace {

// Gives the fragment that fills the second value of LockHeldDamaged. None falls in with Garbled,
// so the sentence gets a reason even when no damage was recorded.
std::string HeldDamageText(DosFiles::HeldDamage damage) {
    using DosFiles::HeldDamage;
    switch (damage) {
    case HeldDamage::Empty:
        return Commands::Piece(PieceId::HeldEmpty);
    case HeldDamage::TooLarge:
        return Commands::Piece(PieceId::HeldTooLarge);
    case HeldDamage::NotAFile:
        return Commands::Piece(PieceId::HeldNotAFile);
    case HeldDamage::Link:
        return Commands::Piece(PieceId::HeldLink);
    case HeldDamage::Garbled:
    case HeldDamage::None:
        break;
    }
    return Commands::Piece(PieceId::HeldGarbled);
}

// Why a directory cannot be locked, and what would mend it when the user can.
MessageText UnlockableText(const DosFiles::LockResult& lock) {
    using Commands::ShellId;
    using DosFiles::LockProblem;
    const std::string_view dir = lock.Directory;
    // The message names the directory as the lock result gives it, while the hint is for the shell
    // and needs the host's path. With HostDir "/home/me/logs" the hints speak of
    // "/home/me/logs/.quorvant", or of "lock" or "held" inside it.
    const std::string lockDir = lock.HostDir + "/.quorvant";
    MessageText text;
    switch (lock.Problem) {
    case LockProblem::NotADirectory:
        text = Commands::Message(MessageId::LockNotADirectory, {dir});
        text.Hint = Commands::Shell(ShellId::LockHintNotADirectory, {lockDir});
        break;
    case LockProblem::LockNotAFile:
        text = Commands::Message(MessageId::LockNotAFile, {dir});
        text.Hint = Commands::Shell(ShellId::LockHintNotAFile, {lockDir + "/lock"});
        break;
    case LockProblem::NotPermitted:
        text = Commands::Message(MessageId::LockNotPermitted, {dir});
        text.Hint = Commands::Shell(ShellId::LockHintNotPermitted, {lockDir});
        break;
    // No hint is set here, so Hint stays as a new MessageText has it.
    case LockProblem::ReadOnly:
        text = Commands::Message(MessageId::LockReadOnly, {dir});
        break;
    case LockProblem::NoRoom:
        text = Commands::Message(MessageId::LockNoRoom, {dir});
        // This hint names the directory itself and not the lock directory below it, which may not
        // exist when there was no room to make it.
        text.Hint = Commands::Shell(ShellId::LockHintNoRoom, {lock.HostDir});
        break;
    case LockProblem::HeldDamaged:
        text = Commands::Message(MessageId::LockHeldDamaged, {dir, HeldDamageText(lock.Damage)});
        text.Hint = Commands::Shell(ShellId::LockHintHeldDamaged, {lockDir + "/held"});
        break;
    // None is worded like a host failure, so BusyText has something to say for every Unlockable
    // result, even one that carries no particular problem.
    case LockProblem::HostFailure:
    case LockProblem::None:
        text = Commands::Message(MessageId::LockFailed,
                                 {dir, HostErrorText(DosFiles::HostErrorOf(lock.Error))});
        break;
    }
    return text;
}

} // namespace

MessageText BusyText(const DosFiles::LockResult& lock) {
    // Unfinished and Unlockable are dealt with first, since neither is about a program holding the
    // lock. The holder's fields are read only after them.
    if (lock.Outcome == DosFiles::LockOutcome::Unfinished)
        return Commands::Message(MessageId::Unfinished,
                                 {lock.Directory, std::to_string(lock.Failure)});
    if (lock.Outcome == DosFiles::LockOutcome::Unlockable) return UnlockableText(lock);
    // A pid of 0 means the holder is not known, and the text then says only that it is another
    // program. Otherwise it gives the pid and the host name, which is escaped because it goes to
    // the terminal.
    const std::string who =
        lock.HolderPid == 0
            ? Commands::Piece(PieceId::AnotherProgram)
            : Commands::Piece(PieceId::HolderPid, {std::to_string(lock.HolderPid),
                                                   TerminalText::Escaped(lock.HolderHost)});
    return Commands::Message(MessageId::Busy, {lock.Directory, who});
}

MessageText CannotFindFileText(std::string_view fileName) {
    return Commands::Message(MessageId::CannotFindFile, {fileName});
}

MessageText CannotFindText(std::string_view fileName) {
    return Commands::Message(MessageId::CannotFind, {fileName});
}

std::string DropQuestion(const ProjectLog::EndResult& result) {
    // Without a session to name, the question is about ST_TIME.TMP itself, and neither Start nor
    // FileName is used.
    if (!result.Session.Found) return Input::Question(Commands::DropStartTimeQuestion, {});
    // A start time spoilt past the open line's help is left out, not shown as it is.
    const std::string start = ProjectLog::IsTimeText(result.Start) ? result.Start : "";
    return Input::Question(Commands::DropQuestion, {start, result.FileName});
}

// Words the problems it knows and gives the bare number for the rest: Other with Code 5 becomes
// the IOError message with "5" in it. Whole joins that message's pieces, because callers put the
// result inside a longer sentence as one string.
std::string HostErrorText(const DosFiles::HostError& error) {
    using DosFiles::HostProblem;
    switch (error.Problem) {
    case HostProblem::NoSuchDirectory:
        return Commands::Piece(PieceId::NoSuchDirectory);
    case HostProblem::IsADirectory:
        return Commands::Piece(PieceId::IsADirectory);
    case HostProblem::AccessDenied:
        return Commands::Piece(PieceId::AccessDenied);
    case HostProblem::DiskFull:
        return Commands::Piece(PieceId::DiskIsFull);
    case HostProblem::NotReady:
        return Commands::Piece(PieceId::NotReady);
    case HostProblem::StoppedReading:
        return Commands::Piece(PieceId::StoppedReading);
    case HostProblem::Held:
        return Commands::Piece(PieceId::HeldByAnotherCopy);
    case HostProblem::Closed:
        return Commands::Piece(PieceId::Closed);
    case HostProblem::None:
    case HostProblem::Other:
        break;
    }
    return Commands::Message(MessageId::IOError, {std::to_string(error.Code)}).Whole();
}

std::string StartFailureText(const DosFiles::StartFailure& why) {
    using Commands::ShellId;
    switch (why.Outcome) {
    case DosFiles::StartOutcome::NoWorkingDirectory:
        return Commands::Shell(ShellId::NoWorkingDirectory);
    case DosFiles::StartOutcome::OnNoDrive:
        return Commands::Shell(ShellId::OnNoDrive, {why.Directory});
    case DosFiles::StartOutcome::CannotEnter:
        return Commands::Shell(ShellId::CannotEnter, {why.Directory, HostErrorText(why.Error)});
    // Started is no failure and gives an empty string, so this is to be called only after StartUp
    // has returned false, as main does.
    case DosFiles::StartOutcome::Started:
        break;
    }
    return "";
}

std::string OutputFailureText(int error) {
    // With 0 there is no host error to word, and HostErrorText would only report a meaningless
    // number.
    if (error == 0) return Commands::Shell(Commands::ShellId::CannotWriteOutput);
    return Commands::Shell(Commands::ShellId::CannotWriteOutputWhy,
                           {HostErrorText(DosFiles::HostErrorOf(error))});
}

Message BeginSessionMessage(const ProjectLog::BeginResult& result) {
    using ProjectLog::BeginOutcome;
    using ProjectLog::LogCheck;
    switch (result.Outcome) {
    case BeginOutcome::Began:
        return {};
    case BeginOutcome::AlreadyOpen:
        return Beeped(MessageId::AlreadyStarted);
    case BeginOutcome::StartTimeUnusable:
        // StartTimeStateText is empty for Absent and Present, so State must be one of the unusable
        // states here, or the refusal would be silent.
        return Beeped(StartTimeStateText(result.State));
    case BeginOutcome::StartTimeNotCreated:
        // A full disk and a name that is too long are worded from their codes, since the user can
        // act on them. Both are reported against ST_TIME.TMP and not the log, because that is the
        // file that could not be created. Other codes get the general text.
        if (result.Failure == DosFiles::ResultDiskFull ||
            result.Failure == DosFiles::ResultNameTooLong)
            return Failure(result.Failure, Commands::StartTimeFileName,
                           Commands::BeginSessionCommand);
        return Beeped(MessageId::StartTimeNotMade);
    case BeginOutcome::Busy:
        return Beeped(BusyText(result.Lock));
    case BeginOutcome::NotALog:
        return Beeped(
            LogCheckText({LogCheck::NotALog, 0}, result.FileName, Commands::BeginSessionCommand));
    case BeginOutcome::EndMarkInside:
        return Beeped(LogCheckText({LogCheck::EndMarkInside, 0}, result.FileName,
                                   Commands::BeginSessionCommand));
    case BeginOutcome::NotTheFileShown:
        return Beeped(NotTheFileShownText(result.FileName));
    // Failed is the outcome whose cause lies in result.Failure, so it leaves the switch for the
    // wording by code.
    case BeginOutcome::Failed:
        break;
    }
    return Failure(result.Failure, result.FileName, Commands::BeginSessionCommand);
}

MessageText MappingChangedText(const ProjectLog::DriveMapping& then) {
    const std::string letter(1, then.Letter);
    // The values come in two pairs, the mapping at Begin and the one now. For drive D moved from
    // /a to /b they are D, /a, D, /b, and the hint gets D and /a, which would restore the first
    // mapping.
    MessageText text = Commands::Message(
        MessageId::MappingChanged, {letter, then.Root, letter, DosFiles::DriveRoot(then.Letter)});
    text.Hint = Commands::Shell(Commands::ShellId::MappingHint, {letter, then.Root});
    return text;
}

Message EndSessionMessage(const ProjectLog::EndResult& result) {
    using ProjectLog::EndOutcome;
    using ProjectLog::LogCheck;
    switch (result.Outcome) {
    case EndOutcome::Ended:
        return {};
    case EndOutcome::TotalClamped:
        return Beeped(MessageId::TotalAtLimit);
    case EndOutcome::NoTotal:
        return Beeped(NoTotalText(result.FileName));
    case EndOutcome::NoStartTime:
        return Beeped(MessageId::NoStartTime);
    case EndOutcome::StartTimeUnusable:
        return Beeped(StartTimeStateText(result.State));
    case EndOutcome::Busy:
        return Beeped(BusyText(result.Lock));
    case EndOutcome::StartTimeDamaged:
        return Beeped(MessageId::StartTimeDamaged);
    // Whether the log could not be used or not be written, the code in Failure tells the cause, so
    // both take the same path as Failed does below.
    case EndOutcome::LogUnusable:
    case EndOutcome::NotWritten:
        return Failure(result.Failure, result.FileName, Commands::EndSessionCommand);
    case EndOutcome::NotALog:
        return Beeped(
            LogCheckText({LogCheck::NotALog, 0}, result.FileName, Commands::EndSessionCommand));
    case EndOutcome::EndMarkInside:
        return Beeped(LogCheckText({LogCheck::EndMarkInside, 0}, result.FileName,
                                   Commands::EndSessionCommand));
    case EndOutcome::NoOpenLine:
        return Beeped(NoOpenLineText(result.FileName));
    case EndOutcome::OtherSession:
        return Beeped(MessageId::OtherSession, {Screen::Cut80(result.Start), result.FileName});
    case EndOutcome::OtherFile:
        return Beeped(NotTheFileShownText(result.FileName));
    case EndOutcome::ClockSetBack:
        return Beeped(MessageId::ClockSetBack);
    case EndOutcome::MappingChanged:
        return Beeped(MappingChangedText(result.Mapping));
    case EndOutcome::AlreadyEnded:
        return Beeped(MessageId::AlreadyEnded, {result.FileName});
    case EndOutcome::Failed:
        break;
    }
    return Failure(result.Failure, result.FileName, Commands::EndSessionCommand);
}

Message DropSessionMessage(const ProjectLog::DropResult& result) {
    using ProjectLog::DropOutcome;
    switch (result.Outcome) {
    case DropOutcome::Dropped:
        // The session is gone either way. A LineKeptFailure only means that its open line could
        // not be taken out of the log, so the user is told which file still holds it, not that the
        // drop failed.
        if (result.LineKeptFailure != DosFiles::ResultOk)
            return Beeped(MessageId::DroppedLineKept, {result.FileName});
        return {};
    case DropOutcome::NoStartTime:
        return Beeped(MessageId::NoStartTime);
    case DropOutcome::Busy:
        return Beeped(BusyText(result.Lock));
    case DropOutcome::Changed:
        return Beeped(MessageId::NothingDropped);
    case DropOutcome::MappingChanged:
        return Beeped(MappingChangedText(result.Mapping));
    case DropOutcome::Failed:
        break;
    }
    // The drop is offered by End session, so a failure in it is reported under that command.
    return Failure(result.Failure, result.FileName, Commands::EndSessionCommand);
}

Message StartProjectMessage(const ProjectLog::StartResult& result, std::string_view fileName,
                            std::string_view shownName) {
    // A success that speaks, and so without a beep. Of the rest, the taken name is told as
    // fileName and a failure under shownName; the two must not be swapped.
    if (result.Outcome == ProjectLog::StartOutcome::Created)
        return {Commands::Message(MessageId::ProjectCreated, {fileName}), false};
    if (result.Outcome == ProjectLog::StartOutcome::AlreadyExists)
        return Beeped(AlreadyExistsText(fileName));
    if (result.Outcome == ProjectLog::StartOutcome::Busy) return Beeped(BusyText(result.Lock));
    return Failure(result.Failure, shownName, Commands::StartProjectCommand);
}

Message RenameProjectMessage(const ProjectLog::FileResult& result, std::string_view oldName,
                             std::string_view newName) {
    using ProjectLog::FileOutcome;
    switch (result.Outcome) {
    case FileOutcome::Done:
        return {};
    case FileOutcome::NotFound:
        // The one refusal here that does not beep.
        return {CannotFindText(oldName), false};
    case FileOutcome::InvalidName:
        return Beeped(MessageId::InvalidName, {newName});
    case FileOutcome::Busy:
        return Beeped(BusyText(result.Lock));
    case FileOutcome::NotTheFileShown:
        return Beeped(NotTheFileShownText(oldName));
    case FileOutcome::Failed:
        break;
    }
    // A missing old log has been told as NotFound above, so a path that is not found is put down
    // to the new name's directory. Other failures are reported against the new name as well.
    if (result.Failure == DosFiles::ResultPathNotFound)
        return Beeped(MessageId::NoDirectoryFor, {newName});
    return Failure(result.Failure, newName, Commands::RenameProjectCommand);
}

Message PrintLogMessage(const ProjectLog::PrintResult& result) {
    return PrintJobMessage(result.Job);
}

Message PrintJobMessage(const Printer::JobResult& job) {
    using Printer::JobFailure;
    if (job.Delivered) return {};
    std::string why;
    switch (job.Failure) {
    case JobFailure::Spool:
        why = Commands::Piece(PieceId::CannotSpool);
        break;
    case JobFailure::NoSuchCommand:
        why = Commands::Piece(PieceId::NoSuchCommand);
        break;
    case JobFailure::CannotRun:
        why = Commands::Piece(PieceId::CannotRun);
        break;
    // Number depends on Failure: it is the signal for Signal and the exit status for Status. A
    // command that exits with 3 gives the ExitStatus piece with "3".
    case JobFailure::Signal:
        why = Commands::Piece(PieceId::EndedBySignal, {std::to_string(job.Number)});
        break;
    case JobFailure::Status:
        why = Commands::Piece(PieceId::ExitStatus, {std::to_string(job.Number)});
        break;
    // None lands here too when the job was not delivered. HostErrorText falls back on the error
    // number, so a reason still follows the target.
    case JobFailure::None:
    case JobFailure::Host:
        why = HostErrorText(job.Host);
        break;
    }
    // The target is the host's setting: made safe before the row shortens it at its slashes.
    const std::string target = TerminalText::Escaped(job.Target);
    return Beeped(job.Earlier ? MessageId::EarlierJobFailed : MessageId::CannotPrint,
                  {target, why});
}

Message ZapProjectMessage(const ProjectLog::FileResult& result, std::string_view fileName) {
    // Tested before Outcome, because a zap that is Done would otherwise return silence and the
    // user would not learn that the session went with the log.
    if (result.SessionRemoved)
        return {Commands::Message(MessageId::SessionGoneToo, {fileName}), false};
    if (result.Outcome == ProjectLog::FileOutcome::Done) return {};
    if (result.Outcome == ProjectLog::FileOutcome::Busy) return Beeped(BusyText(result.Lock));
    if (result.Outcome == ProjectLog::FileOutcome::NotTheFileShown)
        return Beeped(NotTheFileShownText(fileName));
    // NotFound has no wording of its own here, unlike in RenameProjectMessage: it is told from
    // result.Failure like any other failure.
    return Failure(result.Failure, fileName, Commands::ZapProjectCommand);
}

} // namespace App
