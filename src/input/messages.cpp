#include "input/messages.h"

#include "input/keys.h"
#include "platform/console/console.h"
#include "platform/dos/dos_files.h"
#include "screen/text_format.h"
#include "screen/text_output.h"
#include "screen/windows.h"

#include <algorithm>
#include <vector>

namespace Input {

char AskYesNo(std::string_view question) {
    const std::string text = Screen::Cut80(Screen::Cut80(question) + " (Y/N)? ");
    Screen::WriteAt(text, 0, 1, 5);
    return static_cast<char>(ReadKeyFrom(MakeKeySet({'Y', 'N'}), true));
}

namespace {

constexpr std::string_view PressEsc = "--Press ESC to continue.";
// What a shortenable piece keeps at least while a later one can still give
// way: "...\" and a DOS name whole.
constexpr size_t LeastShown = 16;
// What a question leaves for " (Y/N)? " on its row.
constexpr size_t QuestionRoom = Screen::MaxText - 8;

} // namespace

std::string Question(std::string_view form, std::initializer_list<std::string_view> values) {
    return FittedText(Commands::Fill(form, values), QuestionRoom);
}

std::string FittedText(const Commands::MessageText& text, size_t room) {
    const std::vector<Commands::MessagePiece>& pieces = text.Pieces;
    size_t fixed = 0;
    std::vector<size_t> later(pieces.size() + 1, 0); // the shortenable pieces' length after each
    for (size_t i = pieces.size(); i-- > 0;) {
        later[i] = later[i + 1] + (pieces[i].Shortenable ? pieces[i].Text.size() : 0);
        if (!pieces[i].Shortenable) fixed += pieces[i].Text.size();
    }
    size_t left = room > fixed ? room - fixed : 0;
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i].Text;
        if (!pieces[i].Shortenable) {
            out += piece;
            continue;
        }
        const size_t after = later[i + 1];
        size_t width = std::min(left > after ? left - after : 0, left);
        std::string shown = Screen::ShortenPath(piece, width);
        // Its file name cut, it takes more while a later piece can give way.
        const std::string_view file = std::string_view(piece).substr(piece.find_last_of("\\/") + 1);
        const bool fileWhole = shown.size() >= file.size() &&
                               std::string_view(shown).substr(shown.size() - file.size()) == file;
        if (after > 0 && !fileWhole) {
            width = std::min(std::max(width, std::min(piece.size(), LeastShown)), left);
            shown = Screen::ShortenPath(piece, width);
        }
        left -= std::min(left, shown.size());
        out += shown;
    }
    // A fixed text too long on its own gives way rather than the request after it.
    if (out.size() > room) out.resize(room);
    return out;
}

void ShowMessage(const Commands::MessageText& text) {
    const std::string message = FittedText(text, MessageRoom);
    const Screen::WindowSpec remembered = Screen::CurrentWindow();
    Screen::SelectWindow(Screen::Window(Screen::StatusWindow));
    Console::MoveCursor(1, 2);
    Screen::SelectColourSlot(0);
    Console::ClearToLineEnd();
    const std::string line =
        Screen::FitText(Screen::CentreText(message + std::string(PressEsc)), 79);
    Screen::WriteAt(line, 0, 1, 2);
    ReadKeyFrom(MakeKeySet({KeyEsc}), false);
    Screen::SelectColourSlot(15);
    Console::MoveCursor(1, 2);
    Console::ClearToLineEnd();
    Screen::SelectWindow(remembered);
}

Commands::MessageText IOErrorText(uint8_t resultCode, std::string_view fileName, uint8_t command) {
    using Commands::MessageId;
    if (resultCode == DosFiles::ResultOk) return {};
    if (resultCode == DosFiles::ResultNameTooLong)
        return Commands::Message(MessageId::NameTooLong, {fileName});
    if (resultCode == DosFiles::ResultBadName && command == 3)
        return Commands::Message(MessageId::NameTaken, {fileName});
    if (resultCode == DosFiles::ResultBadName && command == 5)
        return Commands::Message(MessageId::CannotCreateProject, {fileName});
    if (resultCode == DosFiles::ResultBadName)
        return Commands::Message(MessageId::CannotFind, {fileName});
    if (resultCode == DosFiles::ResultDiskFull) return Commands::Message(MessageId::DiskFull);
    return Commands::Message(MessageId::IOError, {std::to_string(resultCode)});
}

Commands::MessageText TooDeepText(std::string_view directory) {
    return Commands::Message(Commands::MessageId::TooDeep, {directory});
}

bool RoomForNames(std::string_view directory) {
    return directory.size() + 1 + DosFiles::MaxNameLength <= DosFiles::MaxPathLength;
}

void ReportNameTooLong(std::string_view fullName) {
    Beep();
    ShowMessage(IOErrorText(DosFiles::ResultNameTooLong, fullName, 0));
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
    Beep();
    ShowMessage(IOErrorText(code, fileName, command));
    return true;
}

// Never cut: part of a name that does not fit would be another file.
bool FileExists(std::string_view fileName) {
    return DosFiles::FileExists(fileName);
}

} // namespace Input
