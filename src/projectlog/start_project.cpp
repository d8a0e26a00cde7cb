// Start project: a new log with its title, running total and headings.
#include "input/messages.h"
#include "platform/dos_files.h"
#include "projectlog/log_format.h"
#include "projectlog/project_commands.h"
#include "projectlog/tell_user.h"
#include "screen/text_format.h"

namespace ProjectLog {
namespace {

// The name failure reports show: the file within the current directory.
std::string NameToShow(const std::string& fileName) {
    const std::string dir = DosFiles::CurrentDirectory(0).substr(0, 55);
    return dir.size() > 3 ? dir + "\\" + fileName : fileName;
}

} // namespace

void StartProject(std::string_view fileName, std::string_view projectName, uint8_t command) {
    const std::string name = Screen::Cut80(fileName);
    const std::string shown = NameToShow(name);

    DosFiles::TextFile log;
    DosFiles::Assign(log, name);
    DosFiles::Rewrite(log);
    if (Input::ReportIOError(shown, command)) return;
    DosFiles::Write(log, NewLogText(Screen::Cut80(projectName)));
    DosFiles::Close(log);
    const uint8_t code = DosFiles::TakeResultCode();
    if (code != DosFiles::ResultOk) {
        // An empty log would block the same name being started again, and has
        // no running total for End session to find.
        DosFiles::Erase(name);
        DosFiles::TakeResultCode();
        ReportFailure(code, shown, command);
        return;
    }
    Input::ShowMessage(Screen::Cut80("File " + name + " has been created!"));
}

} // namespace ProjectLog
