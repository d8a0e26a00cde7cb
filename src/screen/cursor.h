// Hiding the text cursor and giving it back the shape it had.
#pragma once
#include <cstdint>

namespace Screen {

struct CursorShape {
    uint8_t Start = 0;
    uint8_t End = 0;
};

// Records the shape found, then hides the cursor. Hides and restores alternate.
void HideCursor();
// Sets the shape that the last HideCursor found.
void RestoreCursor();
const CursorShape& SavedCursorShape();

} // namespace Screen
