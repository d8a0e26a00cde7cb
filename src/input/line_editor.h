// The one-line editor: characters are appended at the end, Backspace removes the
// last one, Ctrl-A, Ctrl-U and Ctrl-X clear the field, Enter accepts, ESC cancels.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Input {

// The text of one ESC character, returned by every input the user abandons.
inline const std::string CancelText(1, '\x1b');

// Writes the prompt at column 1 of the row in slot 6 and reads up to 55
// characters behind it. Empty prompt: CancelText at once.
std::string Prompt(std::string_view promptText, int row);
// Runs the editor at the cursor: the text in capitals, possibly empty, or CancelText.
std::string ReadLine(int maxLength);

} // namespace Input
