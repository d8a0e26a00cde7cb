#include "screen/windows.h"

#include "platform/console/console.h"

namespace Screen {
namespace {

Palette Active = ColourPalette;
WindowSpec Current{};

void SetRect(const WindowSpec& w, int inset) {
    Console::SetTextWindow(w.Column + inset, w.Row + inset, w.Column + w.Width - 1 - inset,
                           w.Row + w.Height - 1 - inset);
}

void WriteByte(uint8_t c) {
    const char ch = static_cast<char>(c);
    Console::WriteText(std::string_view(&ch, 1));
}

void WriteRun(uint8_t c, int count) {
    for (int i = 0; i < count; ++i) WriteByte(c);
}

} // namespace

const Palette& ActivePalette() {
    return Active;
}
void UseMonoPalette() {
    Active = MonoPalette;
}
void UseColourPalette() {
    Active = ColourPalette;
}
const WindowSpec& CurrentWindow() {
    return Current;
}

void SelectColourSlot(uint8_t slot) {
    const SlotColours& c = Active[slot & 0x0F];
    Console::SetForeground(c.Fore);
    Console::SetBackground(c.Back);
}

void SelectWindow(WindowSpec window) {
    SelectColourSlot(window.Slot);
    SetRect(window, 0);
    Console::MoveCursor(1, 1);
    Current = window;
}

void DrawFrame(WindowSpec window) {
    if (window.Frame != SingleFrame && window.Frame != DoubleFrame) return;
    if (window.Width < 2 || window.Height < 2) return;
    const auto& f = FrameChars[window.Frame];
    const int c = window.Column, r = window.Row, w = window.Width, h = window.Height;
    SelectWindow(Window(ScreenWindow));
    SelectColourSlot(window.Slot);
    Console::MoveCursor(c, r);
    WriteByte(f[0]);
    WriteRun(f[4], w - 2);
    WriteByte(f[1]);
    for (int i = 1; i <= h - 2; ++i) {
        Console::MoveCursor(c, r + i);
        WriteByte(f[5]);
        Console::MoveCursor(c + w - 1, r + i);
        WriteByte(f[5]);
    }
    Console::MoveCursor(c, r + h - 1);
    WriteByte(f[2]);
    WriteRun(f[4], w - 2);
    WriteByte(f[3]);
    SelectWindow(window);
}

void OpenWindow(WindowSpec window) {
    SelectWindow(window);
    Console::ClearWindow();
    if (window.Frame != NoFrame) DrawFrame(window);
}

void ClearInterior(WindowSpec window) {
    if (window.Width >= 3 && window.Height >= 3) {
        SelectColourSlot(15);
        SetRect(window, 1);
        Console::MoveCursor(1, 1);
        Console::ClearWindow();
    }
    SelectWindow(window);
}

void EraseWindow(WindowSpec window) {
    SelectWindow(window);
    SelectColourSlot(15);
    Console::ClearWindow();
}

SavedPlace SavePlace() {
    return {Current, Console::CursorColumn(), Console::CursorRow()};
}

void RestorePlace(const SavedPlace& place) {
    SelectWindow(place.Window);
    Console::MoveCursor(place.Column, place.Row);
}

} // namespace Screen
