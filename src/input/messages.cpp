#include "input/messages.h"

#include "input/keys.h"
#include "platform/console/console.h"
#include "platform/dos/dos_files.h"
#include "screen/text_format.h"
#include "screen/text_output.h"
#include "screen/windows.h"

namespace Input {

char AskYesNo(std::string_view question) {
    const std::string text = Screen::Cut80(Screen::Cut80(question) + " (Y/N)? ");
    Screen::WriteAt(text, 0, 1, 5);
    return static_cast<char>(ReadKeyFrom(MakeKeySet({'Y', 'N'}), true));
}

void ShowMessage(std::string_view text) {
    const std::string message = Screen::Cut80(text);
    const Screen::WindowSpec remembered = Screen::CurrentWindow();
    Screen::SelectWindow(Screen::Window(Screen::StatusWindow));
    Console::MoveCursor(1, 2);
    Screen::SelectColourSlot(0);
    Console::ClearToLineEnd();
    const std::string line = Screen::FitText(
        Screen::CentreText(Screen::Cut80(message + "--Press ESC to continue.")), 79);
    Screen::WriteAt(line, 0, 1, 2);
    ReadKeyFrom(MakeKeySet({KeyEsc}), false);
    Screen::SelectColourSlot(15);
    Console::MoveCursor(1, 2);
    Console::ClearToLineEnd();
    Screen::SelectWindow(remembered);
}

namespace {

// What the message row shows of a text beside "--Press ESC to continue.".
constexpr size_t MessageRoom = 55;
constexpr std::string_view TooLongLead = "Name too long: ";
constexpr std::string_view TooDeepLead = "Too deep for file names: ";

void ClearAdviceRow(int slot) {
    Screen::SelectWindow(Screen::Window(Screen::StatusWindow));
    Console::MoveCursor(1, 1);
    Screen::SelectColourSlot(slot);
    Console::ClearToLineEnd();
}

} // namespace

std::string IOErrorText(uint8_t resultCode, std::string_view fileName, uint8_t command) {
    if (resultCode == DosFiles::ResultOk) return "";
    if (resultCode == DosFiles::ResultNameTooLong)
        return std::string(TooLongLead) +
               Screen::ShortenPath(fileName, MessageRoom - TooLongLead.size());
    const std::string quoted = Screen::Cut80("\"" + Screen::Cut80(fileName) + "\"");
    std::string message;
    if (resultCode == DosFiles::ResultBadName && command == 3)
        message = "The file " + quoted + " already exists";
    else if (resultCode == DosFiles::ResultBadName && command == 5)
        message = "Cannot create the project file " + quoted;
    else if (resultCode == DosFiles::ResultBadName)
        message = "Cannot find " + quoted;
    else if (resultCode == DosFiles::ResultDiskFull)
        message = "--DISK FULL";
    else
        message = "IO error #" + std::to_string(resultCode);
    return Screen::Cut80(message);
}

std::string TooDeepText(std::string_view directory) {
    return std::string(TooDeepLead) +
           Screen::ShortenPath(directory, MessageRoom - TooDeepLead.size());
}

bool RoomForNames(std::string_view directory) {
    return directory.size() + 1 + DosFiles::MaxNameLength <= DosFiles::MaxPathLength;
}

void ShowWithDriveAdvice(std::string_view text) {
    ShowWithNote(DriveAdviceText, text);
}

void ShowWithNote(std::string_view note, std::string_view text) {
    const Screen::WindowSpec remembered = Screen::CurrentWindow();
    ClearAdviceRow(0);
    Screen::WriteAt(Screen::CentreText(Screen::Cut80(note)), 0, 1, 1);
    Screen::SelectWindow(remembered);
    ShowMessage(text);
    ClearAdviceRow(15);
    Screen::SelectWindow(remembered);
}

void ReportNameTooLong(std::string_view fullName) {
    Beep();
    ShowWithDriveAdvice(IOErrorText(DosFiles::ResultNameTooLong, fullName, 0));
}

bool RefuseNameTooLong(std::string_view name) {
    const std::string full = DosFiles::FullName(name);
    if (full.size() <= DosFiles::MaxPathLength) return false;
    ReportNameTooLong(full);
    return true;
}

bool ReportIOError(std::string_view fileName, uint8_t command) {
    const uint8_t code = DosFiles::TakeResultCode();
    if (code == DosFiles::ResultOk) return false;
    if (code == DosFiles::ResultNameTooLong) {
        ReportNameTooLong(fileName);
        return true;
    }
    Beep();
    ShowMessage(IOErrorText(code, fileName, command));
    return true;
}

// Never cut: part of a name that does not fit would be another file.
bool FileExists(std::string_view fileName) {
    return DosFiles::FileExists(fileName);
}

} // namespace Input
