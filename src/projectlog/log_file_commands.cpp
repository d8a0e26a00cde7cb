// Print log, Rename project and Zap project: a log handled as a whole file.
#include "input/messages.h"
#include "platform/dos_files.h"
#include "platform/printer.h"
#include "projectlog/project_commands.h"
#include "screen/text_format.h"

namespace ProjectLog {
namespace {

constexpr int PrintedLineLength = 80;
constexpr uint8_t RenameCommand = 3;
constexpr uint8_t ZapCommand = 7;

void ShowCannotFind(const std::string& name) {
    Input::ShowMessage("Cannot find \"" + name + "\"");
}

} // namespace

void PrintLog(std::string_view fileName) {
    DosFiles::TextFile log;
    DosFiles::Assign(log, Screen::Cut80(fileName));
    DosFiles::Reset(log);
    bool printed = false;
    while (!DosFiles::AtEnd(log)) {
        const std::string line = DosFiles::ReadString(log, PrintedLineLength);
        DosFiles::SkipLine(log);
        Printer::WriteLine(line);
        printed = true;
    }
    DosFiles::Close(log);
    if (printed) Printer::EndJob();
    DosFiles::TakeResultCode();
}

void RenameProject(std::string_view oldName, std::string_view newName) {
    const std::string from = Screen::Cut80(oldName);
    const std::string to = Screen::Cut80(newName);
    if (!Input::FileExists(from)) {
        ShowCannotFind(from);
        return;
    }
    DosFiles::Rename(from, to);
    Input::ReportIOError(to, RenameCommand);
}

void ZapProject(std::string_view fileName) {
    const std::string name = Screen::Cut80(fileName);
    if (!Input::FileExists(name)) {
        ShowCannotFind(name);
        return;
    }
    if (Input::AskYesNo("Destroy " + name) != 'Y') return;
    DosFiles::Erase(name);
    Input::ReportIOError(name, ZapCommand);
}

} // namespace ProjectLog
