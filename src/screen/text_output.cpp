#include "screen/text_output.h"

#include "platform/console/console.h"
#include "screen/text_format.h"
#include "screen/windows.h"

namespace Screen {

void WriteInSlot(std::string_view text, int slot) {
    SelectColourSlot(static_cast<uint8_t>(slot));
    Console::WriteText(text.substr(0, MaxText));
}

void WriteAt(std::string_view text, int slot, int column, int row) {
    Console::MoveCursor(column, row);
    WriteInSlot(text, slot);
}

void WriteMenuItem(std::string_view text, int column, int row) {
    Console::MoveCursor(column, row);
    for (char c : text.substr(0, MaxText))
        WriteInSlot(std::string_view(&c, 1), c >= 'A' && c <= 'Z' ? 8 : 9);
}

void WriteKeyLegend(std::string_view key, std::string_view label) {
    WriteInSlot(key, 4);
    WriteInSlot(label, 5);
}

} // namespace Screen
