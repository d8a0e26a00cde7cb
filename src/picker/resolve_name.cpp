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

DosFiles::FileId Resolved;

void Echo(std::string_view text, int row, uint8_t command) {
    const int column = static_cast<int>(Commands::PromptTable[command].Prompt1.size()) + 1;
    Screen::WriteAt(Screen::FitText(text, EchoWidth), EchoSlot, column, row);
}

std::string DriveDirectory(char letter) {
    if (letter < 'A' || letter > 'Z') return std::string(1, letter) + ":\\";
    return DosFiles::CurrentDirectory(letter - 'A' + 1);
}

bool Fits(std::string_view path) {
    return path.size() <= DosFiles::MaxPathLength;
}

} // namespace

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string AddSlash(std::string_view path) {
    std::string result(path);
    if (!result.empty() && result.back() != '\\') result.push_back('\\');
    return result;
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
        dir = AddSlash(dir) + AddSlash(name);
        name = "*.*";
    } else if (name.empty()) {
        name = "*.*";
    }
    dir = AddSlash(dir);
}

void ResolvePath(std::string& name, int echoRow, uint8_t command) {
    const Commands::PromptSpec& spec = Commands::PromptTable[command];
    Resolved = {};
    // No text here is ever cut: a path that does not fit is refused whole, since
    // part of it would name another file or directory.
    std::string dirPart = name;
    std::string namePart;
    SplitPath(dirPart, namePart);
    ExpandName(dirPart, namePart);

    const std::string saved = DosFiles::CurrentDirectory(0);
    // Without the trailing backslash, which only a root may carry when entered.
    if (!dirPart.empty()) DosFiles::ChangeDirectory(StripSlash(dirPart));
    if (Input::ReportIOError(AddSlash(dirPart), Commands::StartProjectCommand)) {
        name = Input::CancelText;
        return;
    }
    dirPart = AddSlash(DosFiles::CurrentDirectory(0));
    if (!Fits(dirPart + namePart)) {
        DosFiles::ChangeDirectory(saved);
        Input::ReportNameTooLong(dirPart + namePart);
        name = Input::CancelText;
        return;
    }
    Echo(dirPart + namePart, echoRow, command);

    if (HasWildcard(namePart)) {
        const std::string picked = RunPicker(dirPart, namePart, spec.NameMode);
        DosFiles::ChangeDirectory(saved);
        name = picked;
        if (picked == Input::CancelText) return;
        Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
        if (!Fits(picked)) {
            Input::ReportNameTooLong(picked);
            name = Input::CancelText;
            return;
        }
        if (spec.PickMode != NoResolution) Echo(picked, echoRow, command);
        Resolved = PickedIdentity();
        return;
    }
    DosFiles::ChangeDirectory(saved);
    name = dirPart + namePart;
    Resolved = DosFiles::IdentityOf(name);
}

TypedName ResolveTypedName(std::string_view typed) {
    std::string dirPart(typed);
    std::string namePart;
    SplitPath(dirPart, namePart);
    ExpandName(dirPart, namePart);
    const std::string saved = DosFiles::CurrentDirectory(0);
    if (!dirPart.empty()) DosFiles::ChangeDirectory(StripSlash(dirPart));
    if (const uint8_t code = DosFiles::TakeResultCode())
        return {TypedOutcome::NoDirectory, AddSlash(dirPart), code};
    const std::string full = AddSlash(DosFiles::CurrentDirectory(0)) + namePart;
    DosFiles::ChangeDirectory(saved);
    DosFiles::TakeResultCode();
    if (HasWildcard(namePart)) return {TypedOutcome::Pattern, full, 0};
    return {Fits(full) ? TypedOutcome::Resolved : TypedOutcome::TooLong, full, 0};
}

DosFiles::FileId ResolvedIdentity() {
    return Resolved;
}

std::string ResolveFileName(uint8_t command) {
    const Commands::PromptSpec& spec = Commands::PromptTable[command];
    const int echoRow = Console::CursorRow();
    Resolved = {};
    std::string answer = Input::Prompt(spec.Prompt1, 1);
    if (answer.empty() && spec.NameMode == NoResolution) answer = Input::CancelText;
    if (answer == Input::CancelText) return Input::CancelText;
    if (spec.NameMode != NoResolution) ResolvePath(answer, echoRow, command);
    return answer;
}

} // namespace Picker
