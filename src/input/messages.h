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
std::string IOErrorText(uint8_t resultCode, std::string_view fileName, uint8_t command);
// Takes the pending result code; when it is a failure, beeps, shows its message
// and gives true.
bool ReportIOError(std::string_view fileName, uint8_t command);
// True when the file can be opened for reading and writing. Leaves nothing pending.
bool FileExists(std::string_view fileName);

} // namespace Input
