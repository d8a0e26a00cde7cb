// The one way the program ends.
#pragma once
#include <string_view>

namespace Screen {

// Clears the screen, restores the cursor, writes the message (cut to 80
// characters) alone on the top row and ends the program with exit code 0.
[[noreturn]] void ExitProgram(std::string_view message);

} // namespace Screen
