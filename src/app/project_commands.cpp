/*
 * Runs a log operation for a menu command and turns its result into a message, which Show puts on
 * the message row, with a beep if the message asks for one. Ending a session and erasing a project
 * can also ask a question, and they go on to drop or erase only when the answer is 'Y'. Print jobs
 * that failed late are taken one by one, either to be shown or to be returned as text.
 */
#include "app/project_commands.h"

#include "app/outcome_messages.h"
#include "input/keys.h"
#include "input/messages.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/printer.h"
#include "screen/corner_clock.h"

namespace App {
namespace {

void Show(const Message& message) {
    // An empty message returns before the beep, so an outcome with nothing to say makes no sound
    // and leaves the row alone.
    if (message.Text.Empty()) return;
    if (message.Beep) Input::Beep();
    Input::ShowMessage(message.Text);
}

// The name Start project's failures are shown under: the file within the current
// directory, the directory cut at 55 characters; the message row fits the rest.
std::string NameToShow(const std::string& fileName) {
    const std::string dir = DosFiles::CurrentDirectory(0).substr(0, 55);
    // A directory of three characters at most, the length of "C:\", is left out; "C:\WORK" with
    // "A.LOG" gives "C:\WORK\A.LOG".
    if (dir.size() <= 3) return fileName;
    return dir + "\\" + fileName;
}

} // namespace

void RunBeginSession(std::string_view fileName, std::string_view module,
                     const DosFiles::FileId& shown) {
    Show(BeginSessionMessage(ProjectLog::BeginSession(
        fileName, module, Screen::DateText(), Screen::TimeText(), shown, Screen::UtcSeconds())));
}

void RunEndSession() {
    const ProjectLog::EndResult result =
        ProjectLog::EndSession(Screen::DateText(), Screen::TimeText(), Screen::UtcSeconds());
    Show(EndSessionMessage(result));
    // The session stays until the user lets it go: only Y drops it.
    if (!ProjectLog::CanOnlyBeDropped(result.Outcome)) return;
    if (Input::AskYesNo(DropQuestion(result)) != 'Y') return;
    // The session passed on comes from the same result the question was built from, so the answer
    // applies to what the user was asked about.
    Show(DropSessionMessage(ProjectLog::DropSession(&result.Session)));
}

void RunStartProject(std::string_view fileName, std::string_view projectName) {
    const std::string name = std::string(fileName);
    const std::string shown = NameToShow(name);
    Show(StartProjectMessage(ProjectLog::StartProject(name, projectName), name, shown));
}

void RunPrintLog(std::string_view fileName) {
    Show(PrintLogMessage(ProjectLog::PrintLog(fileName)));
}

void ReportLatePrintJobs() {
    // Each pass takes one failure and shows it; the first result marked Delivered ends the loop
    // before anything is shown for it.
    for (Printer::JobResult late; !(late = Printer::TakeLateFailure()).Delivered;)
        Show(PrintJobMessage(late));
}

std::string LatePrintJobText() {
    return PrintJobMessage(Printer::TakeLateFailure()).Text.Whole();
}

void RunRenameProject(std::string_view oldName, std::string_view newName,
                      const DosFiles::FileId& shown) {
    const std::string from = std::string(oldName);
    const std::string to = std::string(newName);
    Show(RenameProjectMessage(ProjectLog::RenameProject(from, to, shown), from, to));
}

void RunZapProject(std::string_view fileName, const DosFiles::FileId& shown) {
    const std::string name = std::string(fileName);
    if (!Input::FileExists(name)) {
        Show({CannotFindText(name), false});
        return;
    }
    if (Input::AskYesNo(Input::Question(Commands::DestroyQuestion, {name})) != 'Y') return;
    Show(ZapProjectMessage(ProjectLog::ZapProject(name, shown), name));
}

} // namespace App
