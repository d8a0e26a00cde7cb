// What the menu says of each outcome of the log operations: the message for
// the bottom row, as pieces the row may shorten (the command line prints them
// whole), and whether a beep comes first. Nothing is shown here.
#pragma once
#include "commands/commands.h"
#include "commands/message_texts.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "platform/dos/host_error.h"
#include "platform/dos/printer.h"
#include "projectlog/log_file_operations.h"
#include "projectlog/sessions.h"
#include "projectlog/start_project.h"

#include <string>
#include <string_view>

namespace App {

using Commands::MessageText;

struct Message {
    MessageText Text; // empty: there is nothing to say
    bool Beep = true;
};

// The message for a log whose line 2 holds no running total.
MessageText NoTotalText(std::string_view fileName);
// The message for a log whose last line is not an open session line.
MessageText NoOpenLineText(std::string_view fileName);
// What keeps a session from beginning or ending in each state of ST_TIME.TMP;
// empty for a file that is simply absent or present.
MessageText StartTimeStateText(ProjectLog::StartTimeState state);
// Why Begin session (beginning) or End session cannot start in the current
// directory, checked before any prompt; empty when it can. Both front ends ask
// this. End is kept back only by a missing ST_TIME.TMP: one it cannot use is
// for End to report and the user to drop.
MessageText SessionRefusal(bool beginning);
// Why a session cannot begin in, or end in, a file that is there but is no
// project log to write to; empty for a project log.
MessageText LogCheckText(const ProjectLog::LogCheckResult& check, std::string_view fileName,
                         Commands::CommandCode command);
// The name shown stands for another host file now: nothing was done.
MessageText NotTheFileShownText(std::string_view fileName);
// A session's drive mapped elsewhere than at Begin: the mapping then and now,
// and, as the hint, how to map it again.
MessageText MappingChangedText(const ProjectLog::DriveMapping& then);
// Start project's refusal of a name that is taken.
MessageText AlreadyExistsText(std::string_view fileName);
// The lock of a directory was not had: another program held it for the whole
// wait, or it cannot be taken (then with a hint at what would mend it).
MessageText BusyText(const DosFiles::LockResult& lock);
// The menu's refusal of Begin session on a log that does not exist.
MessageText CannotFindFileText(std::string_view fileName);
// "Cannot find" for a log that Rename project or Zap project cannot open.
MessageText CannotFindText(std::string_view fileName);
// The question End session asks when the session cannot be completed: of the
// session, or of ST_TIME.TMP itself when it tells of none.
std::string DropQuestion(const ProjectLog::EndResult& result);
// The host's refusal in the program's own words, to follow a colon.
std::string HostErrorText(const DosFiles::HostError& error);
// Why the drives could not start in a directory, for stderr.
std::string StartFailureText(const DosFiles::StartFailure& why);
// Standard output did not take everything: the host's error number, or 0 when none is known.
std::string OutputFailureText(int error);

Message BeginSessionMessage(const ProjectLog::BeginResult& result);
Message EndSessionMessage(const ProjectLog::EndResult& result);
// Says nothing of a session dropped, unless its half-line had to stay in the log.
Message DropSessionMessage(const ProjectLog::DropResult& result);
// shownName: the name failures are reported under (the file within the current directory).
Message StartProjectMessage(const ProjectLog::StartResult& result, std::string_view fileName,
                            std::string_view shownName);
Message RenameProjectMessage(const ProjectLog::FileResult& result, std::string_view oldName,
                             std::string_view newName);
// Says nothing of a log that cannot be read, only of a job the printer did not get.
Message PrintLogMessage(const ProjectLog::PrintResult& result);
// A print job that did not arrive, this one or an earlier one.
Message PrintJobMessage(const Printer::JobResult& job);
Message ZapProjectMessage(const ProjectLog::FileResult& result, std::string_view fileName);

} // namespace App
