#include "picker/resolve_name.h"

#include "commands/commands.h"
#include "input/line_editor.h"
#include "input/messages.h"
#include "picker/dir_scan.h"
#include "picker/picker.h"
#include "platform/console/console.h"
#include "platform/dos/dos_files.h"
#include "screen/text_format.h"
#include "screen/text_output.h"
#include "screen/windows.h"

namespace Picker {
namespace {

constexpr int EchoWidth = 55;
constexpr int EchoSlot = 15;

void Echo(std::string_view text, int row, uint8_t command) {
    const int column = static_cast<int>(Commands::PromptTable[command].Prompt1.size()) + 1;
    Screen::WriteAt(Screen::FitText(text, EchoWidth), EchoSlot, column, row);
}

std::string DriveDirectory(char letter) {
    if (letter < 'A' || letter > 'Z') return Screen::Cut80(std::string(1, letter) + ":\\");
    return Screen::Cut80(DosFiles::CurrentDirectory(letter - 'A' + 1));
}

} // namespace

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string AddSlash(std::string_view path) {
    std::string result(path);
    if (!result.empty() && result.back() != '\\') result.push_back('\\');
    return Screen::Cut80(result);
}

std::string StripSlash(std::string_view path) {
    const bool driveRoot = path.size() == 3 && path.substr(1) == ":\\";
    if (!path.empty() && path.back() == '\\' && path != "\\" && !driveRoot) path.remove_suffix(1);
    return std::string(path);
}

void SplitPath(std::string& dir, std::string& name) {
    size_t i = dir.size();
    while (i > 0 && dir[i - 1] != ':' && dir[i - 1] != '\\') --i;
    if (i == 0) {
        name = dir;
        dir.clear();
    } else {
        name = dir.substr(i);
        dir.resize(i);
    }
    if (!dir.empty() && dir.back() == ':') dir = DriveDirectory(dir.front());
    dir = AddSlash(dir);
}

void ExpandName(std::string& dir, std::string& name) {
    if (HasWildcard(name)) return;
    if (name.empty() && dir.empty()) {
        name = "*.*";
        return;
    }
    if (name.empty()) dir = StripSlash(dir);
    uint8_t attr = 0;
    const std::string found = FindFirstName(dir + name, attr);
    if (!found.empty() && attr == DirectoryAttr) {
        dir = Screen::Cut80(AddSlash(dir) + AddSlash(name));
        name = "*.*";
    } else if (name.empty()) {
        name = "*.*";
    }
    dir = AddSlash(dir);
}

void ResolvePath(std::string& name, int echoRow, uint8_t command) {
    const Commands::PromptSpec& spec = Commands::PromptTable[command];
    std::string dirPart = Screen::Cut80(name);
    std::string namePart;
    SplitPath(dirPart, namePart);
    ExpandName(dirPart, namePart);

    const std::string saved = Screen::Cut80(DosFiles::CurrentDirectory(0));
    // Without the trailing backslash, which only a root may carry when entered.
    if (!dirPart.empty()) DosFiles::ChangeDirectory(StripSlash(dirPart));
    if (Input::ReportIOError(AddSlash(dirPart), Commands::StartProjectCommand)) {
        name = Input::CancelText;
        return;
    }
    dirPart = AddSlash(DosFiles::CurrentDirectory(0));
    Echo(Screen::Cut80(dirPart + namePart), echoRow, command);

    if (HasWildcard(namePart)) {
        const std::string picked = RunPicker(dirPart, namePart, spec.NameMode);
        DosFiles::ChangeDirectory(saved);
        name = picked;
        if (picked == Input::CancelText) return;
        Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
        if (spec.PickMode != NoResolution) Echo(picked, echoRow, command);
        return;
    }
    DosFiles::ChangeDirectory(saved);
    name = Screen::Cut80(dirPart + namePart);
}

std::string ResolveFileName(uint8_t command) {
    const Commands::PromptSpec& spec = Commands::PromptTable[command];
    const int echoRow = Console::CursorRow();
    std::string answer = Input::Prompt(spec.Prompt1, 1);
    if (answer.empty() && spec.NameMode == NoResolution) answer = Input::CancelText;
    if (answer == Input::CancelText) return Input::CancelText;
    if (spec.NameMode != NoResolution) ResolvePath(answer, echoRow, command);
    return answer;
}

} // namespace Picker
