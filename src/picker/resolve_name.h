// Turning a typed file name into a full DOS path, with the picker for patterns.
#pragma once
#include <cstdint>
#include <string>

namespace Picker {

// Shows the command's first prompt on row 1 of the current window and reads the
// answer. Gives the full path (echoed behind the prompt), the answer as typed
// for a command that takes names unresolved, or CancelText. The current drive
// and directory are the same afterwards.
std::string ResolveFileName(uint8_t command);

} // namespace Picker
