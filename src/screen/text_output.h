// Coloured text at the cursor of the current window. Texts are cut to 80 characters.
#pragma once
#include <string_view>

namespace Screen {

void WriteInSlot(std::string_view text, int slot);
// Moves to (column, row) of the current window first; a position outside it is ignored.
void WriteAt(std::string_view text, int slot, int column, int row);
// Capitals in slot 8, every other character in slot 9.
void WriteMenuItem(std::string_view text, int column, int row);
// The key name in slot 4, then the label in slot 5.
void WriteKeyLegend(std::string_view key, std::string_view label);

} // namespace Screen
