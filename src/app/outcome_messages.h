// What the menu says of each outcome of the log operations: the text for the
// message row and whether a beep comes first. Nothing is shown here.
#pragma once
#include "commands/commands.h"
#include "platform/dos/dos_locks.h"
#include "projectlog/log_file_operations.h"
#include "projectlog/sessions.h"
#include "projectlog/start_project.h"

#include <string>
#include <string_view>
#include <vector>

namespace App {

constexpr std::string_view AlreadyStartedText = "One project already has been started !";
constexpr std::string_view DamagedStartTimeText = "No session can be read from ST_TIME.TMP !";
constexpr std::string_view TotalAtLimitText = "Time used so far stays at 999:59:59 !";
constexpr std::string_view NoStartTimeText = "There is no starting time yet !";
constexpr std::string_view DroppedNothingText = "No session dropped: another program changed it !";
constexpr std::string_view StartTimeNotMadeText = "ST_TIME.TMP cannot be created here !";

struct Message {
    std::string Text; // empty: there is nothing to say
    bool Beep = true;
    bool DriveAdvice = false; // a name too long: the advice to map a drive nearer goes with it
};

// Whether names in the messages below are shortened in their middle to fit
// the message row (as they are unless told): the command line prints them whole.
void FitNamesToMessageRow(bool fit);
// The message for a log whose line 2 holds no running total.
std::string NoTotalText(std::string_view fileName);
// The message for a log whose last line is not an open session line.
std::string NoOpenLineText(std::string_view fileName);
// What keeps a session from beginning or ending in each state of ST_TIME.TMP;
// empty for a file that is simply absent or present.
std::string StartTimeStateText(ProjectLog::StartTimeState state);
// Why Begin session (beginning) or End session cannot start in the current
// directory, checked before any prompt; empty when it can. Both front ends ask this.
std::string SessionRefusal(bool beginning);
// Why a session cannot begin in, or end in, a file that is there but is no
// project log to write to; empty for a project log.
std::string LogCheckText(const ProjectLog::LogCheckResult& check, std::string_view fileName,
                         Commands::CommandCode command);
// The name shown stands for another host file now: nothing was done.
std::string NotTheFileShownText(std::string_view fileName);
// Start project's refusal of a name that is taken.
std::string AlreadyExistsText(std::string_view fileName);
// Another program held the lock of a directory for the whole wait.
std::string BusyText(const DosFiles::LockResult& lock);
// The question End session asks when the session cannot be completed.
std::string DropQuestion(const ProjectLog::EndResult& result);
// The menu's refusal of Begin session on a log that does not exist.
std::string CannotFindFileText(std::string_view fileName);
// The note above the message for a help file found nowhere: the host
// directories looked in besides the current one, each shortened in its middle
// so the note fits its row.
std::string HelpAlsoLookedInText(const std::vector<std::string>& places);
// "Cannot find" for a log that Rename project or Zap project cannot open.
std::string CannotFindText(std::string_view fileName);

Message BeginSessionMessage(const ProjectLog::BeginResult& result);
Message EndSessionMessage(const ProjectLog::EndResult& result);
// Says nothing of a session dropped.
Message DropSessionMessage(const ProjectLog::DropResult& result);
// shownName: the name failures are reported under (the file within the current directory).
Message StartProjectMessage(const ProjectLog::StartResult& result, std::string_view fileName,
                            std::string_view shownName);
Message RenameProjectMessage(const ProjectLog::FileResult& result, std::string_view oldName,
                             std::string_view newName);
// Says nothing of a log that cannot be read, only of a job the printer did not get.
Message PrintLogMessage(const ProjectLog::PrintResult& result);
// A print job that did not arrive, this one or an earlier one; shortened to
// fit the message row unless fit is false (the closing line on the shell's screen).
Message PrintJobMessage(const Printer::JobResult& job, bool fit = true);
Message ZapProjectMessage(const ProjectLog::FileResult& result, std::string_view fileName);

} // namespace App
