// Talking to the user about outcomes: yes/no questions, messages on the bottom
// row that wait for ESC, the report of a pending file failure, and a test
// whether a file exists.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Input {

// Asks on row 5 of the current window in slot 0; gives 'Y' or 'N'.
char AskYesNo(std::string_view question);
// Shows the text centred on screen row 25 with "--Press ESC to continue." and
// waits for ESC. The window current before the call is current again afterwards.
void ShowMessage(std::string_view text);
// The message for a pending result code under a command; empty for code 0.
// A name too long is shortened in its middle so the message fits the row.
std::string IOErrorText(uint8_t resultCode, std::string_view fileName, uint8_t command);
// The start-up message for a working directory too deep for an 8.3 name in it.
std::string TooDeepText(std::string_view directory);
// True when the directory has room for every 8.3 name in it.
bool RoomForNames(std::string_view directory);

// What to do about a name that does not fit, shown on screen row 24 above the
// message about it.
constexpr std::string_view DriveAdviceText =
    "Paths stop at 80 characters: map a drive nearer with QUORVANT_DRIVE_<letter>";
// ShowMessage with a note, cut to 80 characters and centred, on row 24
// meanwhile; both rows are blank after.
void ShowWithNote(std::string_view note, std::string_view text);
// ShowWithNote with DriveAdviceText.
void ShowWithDriveAdvice(std::string_view text);
// Beeps and shows "Name too long" for the full name, with the drive advice.
void ReportNameTooLong(std::string_view fullName);
// When the full DOS form of name does not fit, reports it as ReportNameTooLong
// does and gives true; otherwise shows nothing and gives false.
bool RefuseNameTooLong(std::string_view name);
// Takes the pending result code; when it is a failure, beeps, shows its message
// (a name too long with the drive advice) and gives true.
bool ReportIOError(std::string_view fileName, uint8_t command);
// True when the file can be opened for reading and writing. Leaves nothing pending.
bool FileExists(std::string_view fileName);

} // namespace Input
