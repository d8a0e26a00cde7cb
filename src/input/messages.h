// Talking to the user about outcomes: yes/no questions, messages on the bottom
// row that wait for ESC, the report of a pending file failure, and a test
// whether a file exists.
#pragma once
#include "commands/message_texts.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Input {

// What the bottom row leaves for a message beside "--Press ESC to continue.".
constexpr size_t MessageRoom = 55;

// Asks on row 5 of the current window in slot 0; gives 'Y' or 'N'.
char AskYesNo(std::string_view question);
// A question of the form with its holes filled, fitted to leave room for " (Y/N)? ".
std::string Question(std::string_view form, std::initializer_list<std::string_view> values);
// The text in at most room characters: its shortenable pieces give way in
// their middle, the first down to a dozen characters before the next gives
// way; fixed text too long on its own is cut.
std::string FittedText(const Commands::MessageText& text, size_t room);
// Shows the text, fitted to MessageRoom, centred on screen row 25 with the
// whole of "--Press ESC to continue.", and waits for ESC. The window current
// before the call is current again afterwards.
void ShowMessage(const Commands::MessageText& text);
// The message for a pending result code under a command; empty for code 0.
Commands::MessageText IOErrorText(uint8_t resultCode, std::string_view fileName, uint8_t command);
// The start-up message for a working directory too deep for an 8.3 name in it.
Commands::MessageText TooDeepText(std::string_view directory);
// True when the directory has room for every 8.3 name in it.
bool RoomForNames(std::string_view directory);

// Beeps and shows the message for a full name that does not fit.
void ReportNameTooLong(std::string_view fullName);
// When the full DOS form of name does not fit, reports it as ReportNameTooLong
// does and gives true; otherwise shows nothing and gives false.
bool RefuseNameTooLong(std::string_view name);
// Takes the pending result code; when it is a failure, beeps, shows its message
// and gives true.
bool ReportIOError(std::string_view fileName, uint8_t command);
// True when the file can be opened for reading and writing. Leaves nothing pending.
bool FileExists(std::string_view fileName);

} // namespace Input
