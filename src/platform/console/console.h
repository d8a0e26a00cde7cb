// The text console: an 80 x 25 screen of code page 437 cells with a window,
// a window-relative cursor and current colours, plus keys, tone, pause and the
// video services. Coordinates are 1-based.
#pragma once
#include <cstdint>
#include <string_view>

namespace Console {

// Text mode 80 x 25; the window is the whole screen; colours light grey on black.
void StartUp();

// Screen coordinates; later positions, clears and writes apply to the rectangle.
// The cursor goes to its top-left cell.
void SetTextWindow(int x1, int y1, int x2, int y2);
// Window-relative; a position outside the window is ignored.
void MoveCursor(int x, int y);
int CursorColumn();
int CursorRow();
// Blanks the window in the current colours; cursor to (1, 1).
void ClearWindow();
// Blanks from the cursor to the window's right edge; the cursor stays.
void ClearToLineEnd();
void SetForeground(uint8_t colour); // 0..15
void SetBackground(uint8_t colour); // 0..7
// Writes the bytes at the cursor: wraps at the right edge, scrolls the window at
// its bottom; CR goes to column 1, LF to the next row. Every other byte is a glyph.
void WriteText(std::string_view text);

// True while a key is waiting; consumes nothing. Returns at once, but for the
// escape delay when the bytes of a key are still arriving.
bool KeyWaiting();
// Waits for one key: its character code; an extended key gives 0, then its scan code.
uint8_t ReadKeyCode();
// Blocks until a key is waiting or the wall clock has moved on to a new second.
void WaitForInput();

// Sends the screen to the terminal now: before work that may take a while
// without a key being waited for (reading a large directory, say).
void ShowScreen();
void Pause(int milliseconds);
void ToneOn(int hertz);
void ToneOff();

void GetCursorShape(uint8_t& start, uint8_t& end);
// A start line with bit 5 set hides the cursor.
void SetCursorShape(uint8_t start, uint8_t end);
// 3 for colour text, 7 for monochrome.
uint8_t GetVideoMode();

} // namespace Console
