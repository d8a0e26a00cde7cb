/*
 * Prepares a known screen before each test and reads it back cell by cell. The text, colour and
 * blank checks all go through CellAt, so they share its 1-based screen coordinates, whichever
 * window is selected.
 */
#include "support/screen_fixture.h"

#include "platform/console/console.h"
#include "screen/corner_clock.h"
#include "screen/cursor.h"
#include "screen/windows.h"

namespace TestSupport {

std::string RowText(int row, int first, int last) {
    std::string s;
    for (int x = first; x <= last; ++x) s.push_back(static_cast<char>(CellAt(x, row).Char));
    return s;
}

const Console::Cell& CellAt(int column, int row) {
    // Column 80 of row 25 is Cells[24][79]. The indexes are not checked, so callers must stay on
    // the screen.
    return Console::Screen().Cells[row - 1][column - 1];
}

// Both corners are included. A rectangle whose second corner lies before the first has no cells
// and counts as true.
bool AllColoured(int x1, int y1, int x2, int y2, int fore, int back) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const Console::Cell& c = CellAt(x, y);
            if (Console::Foreground(c) != fore || Console::Background(c) != back) return false;
        }
    return true;
}

bool AllBlank(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (CellAt(x, y).Char != ' ') return false;
    return true;
}

void PushNextAnswer(std::deque<char>& answers) {
    // Key 27 is ESC, so a prompt that outlives the script is cancelled instead of waiting forever.
    uint8_t key = 27;
    if (!answers.empty()) {
        key = static_cast<uint8_t>(answers.front());
        answers.pop_front();
    }
    Headless::PushKey(key);
}

void ScreenTest::SetUp() {
    Headless::Reset();
    Console::StartUp();
    Screen::UseColourPalette();
    // The remembered clock outlives a single test, and a matching time would otherwise leave the
    // fresh screen without one.
    Screen::ForgetShownClock();
    Screen::HideCursor();
    // The clock is drawn now, so that a test sees only what its own step changes.
    Screen::UpdateClock();
    Screen::SelectWindow(Screen::Window(Screen::ScreenWindow));
}

} // namespace TestSupport
