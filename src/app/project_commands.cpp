#include "app/project_commands.h"

#include "app/outcome_messages.h"
#include "input/keys.h"
#include "input/messages.h"
#include "platform/dos/dos_files.h"
#include "screen/corner_clock.h"
#include "screen/text_format.h"

namespace App {
namespace {

void Show(const Message& message) {
    if (message.Text.empty()) return;
    if (message.Beep) Input::Beep();
    Input::ShowMessage(message.Text);
}

// The name Start project's failures are shown under: the file within the current directory.
std::string NameToShow(const std::string& fileName) {
    const std::string dir = DosFiles::CurrentDirectory(0).substr(0, 55);
    return dir.size() > 3 ? dir + "\\" + fileName : fileName;
}

} // namespace

void RunBeginSession(std::string_view fileName, std::string_view module) {
    Show(BeginSessionMessage(
        ProjectLog::BeginSession(fileName, module, Screen::DateText(), Screen::TimeText())));
}

void RunEndSession() {
    Show(EndSessionMessage(ProjectLog::EndSession(Screen::DateText(), Screen::TimeText())));
}

void RunStartProject(std::string_view fileName, std::string_view projectName) {
    const std::string name = Screen::Cut80(fileName);
    const std::string shown = NameToShow(name);
    Show(StartProjectMessage(ProjectLog::StartProject(name, projectName), name, shown));
}

void RunPrintLog(std::string_view fileName) {
    // Print log says nothing of a log it cannot print.
    ProjectLog::PrintLog(fileName);
}

void RunRenameProject(std::string_view oldName, std::string_view newName) {
    const std::string from = Screen::Cut80(oldName);
    const std::string to = Screen::Cut80(newName);
    Show(RenameProjectMessage(ProjectLog::RenameProject(from, to), from, to));
}

void RunZapProject(std::string_view fileName) {
    const std::string name = Screen::Cut80(fileName);
    if (!Input::FileExists(name)) {
        Show({CannotFindText(name), false});
        return;
    }
    if (Input::AskYesNo("Destroy " + name) != 'Y') return;
    Show(ZapProjectMessage(ProjectLog::ZapProject(name), name));
}

} // namespace App
