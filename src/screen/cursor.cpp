#include "screen/cursor.h"

#include "platform/console/console.h"

namespace Screen {
namespace {
CursorShape Saved;
}

void HideCursor() {
    Console::GetCursorShape(Saved.Start, Saved.End);
    Console::SetCursorShape(0x20, 0);
}

void RestoreCursor() {
    Console::SetCursorShape(Saved.Start, Saved.End);
}

const CursorShape& SavedCursorShape() {
    return Saved;
}

} // namespace Screen
