// The in-memory text screen that the console draws into and the presenter shows.
#pragma once
#include <cstdint>

namespace Console {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

struct Cell {
    uint8_t Char = ' ';
    uint8_t Attr = 0x07; // foreground in the low nibble, background in bits 4..6
};

struct ScreenImage {
    Cell Cells[ScreenRows][ScreenColumns];
    int CursorX = 1; // screen column of the cursor, 1-based
    int CursorY = 1;
    bool CursorVisible = true;
    uint32_t Version = 0; // bumped on every change, so a presenter can skip idle flushes
};

// The screen as drawn so far; owned by the console, read by presenters and tests.
const ScreenImage& Screen();

inline uint8_t Foreground(const Cell& c) {
    return c.Attr & 0x0F;
}
inline uint8_t Background(const Cell& c) {
    return (c.Attr >> 4) & 0x07;
}

} // namespace Console
