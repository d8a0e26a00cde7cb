#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "platform/console/screen_cells.h"

namespace Console {
namespace {

struct ConsoleState {
    ScreenImage Image;
    int X1 = 1, Y1 = 1, X2 = ScreenColumns, Y2 = ScreenRows; // window, screen coordinates
    uint8_t Fore = 7, Back = 0;
    uint8_t ShapeStart = 6, ShapeEnd = 7;
};

ConsoleState State;

uint8_t CurrentAttr() {
    return static_cast<uint8_t>((State.Fore & 0x0F) | ((State.Back & 0x07) << 4));
}

void Touch() {
    ++State.Image.Version;
}

void BlankRect(int x1, int y1, int x2, int y2) {
    const Cell blank{' ', CurrentAttr()};
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) State.Image.Cells[y - 1][x - 1] = blank;
    Touch();
}

void ScrollUp() {
    for (int y = State.Y1; y < State.Y2; ++y)
        for (int x = State.X1; x <= State.X2; ++x)
            State.Image.Cells[y - 1][x - 1] = State.Image.Cells[y][x - 1];
    BlankRect(State.X1, State.Y2, State.X2, State.Y2);
}

void NextRow() {
    if (State.Image.CursorY < State.Y2)
        ++State.Image.CursorY;
    else
        ScrollUp();
}

} // namespace

const ScreenImage& Screen() {
    return State.Image;
}

void StartUp() {
    State = ConsoleState{};
    State.Image.CursorVisible = true;
    Touch();
}

void SetTextWindow(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x2 > ScreenColumns || y2 > ScreenRows || x1 > x2 || y1 > y2) return;
    State.X1 = x1;
    State.Y1 = y1;
    State.X2 = x2;
    State.Y2 = y2;
    State.Image.CursorX = x1;
    State.Image.CursorY = y1;
    Touch();
}

void MoveCursor(int x, int y) {
    const int sx = State.X1 + x - 1, sy = State.Y1 + y - 1;
    if (x < 1 || y < 1 || sx > State.X2 || sy > State.Y2) return;
    State.Image.CursorX = sx;
    State.Image.CursorY = sy;
    Touch();
}

int CursorColumn() {
    return State.Image.CursorX - State.X1 + 1;
}
int CursorRow() {
    return State.Image.CursorY - State.Y1 + 1;
}

void ClearWindow() {
    BlankRect(State.X1, State.Y1, State.X2, State.Y2);
    State.Image.CursorX = State.X1;
    State.Image.CursorY = State.Y1;
}

void ClearToLineEnd() {
    BlankRect(State.Image.CursorX, State.Image.CursorY, State.X2, State.Image.CursorY);
}

void SetForeground(uint8_t colour) {
    State.Fore = colour & 0x0F;
}
void SetBackground(uint8_t colour) {
    State.Back = colour & 0x07;
}

void WriteText(std::string_view text) {
    for (char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        if (c == '\r') {
            State.Image.CursorX = State.X1;
            continue;
        }
        if (c == '\n') {
            NextRow();
            continue;
        }
        State.Image.Cells[State.Image.CursorY - 1][State.Image.CursorX - 1] =
            Cell{c, CurrentAttr()};
        if (State.Image.CursorX < State.X2) {
            ++State.Image.CursorX;
        } else {
            State.Image.CursorX = State.X1;
            NextRow();
        }
    }
    Touch();
}

bool KeyWaiting() {
    Backend::Present();
    return Backend::KeyWaiting();
}

uint8_t ReadKeyCode() {
    Backend::Present();
    return Backend::ReadKeyCode();
}

void WaitForInput() {
    Backend::Present();
    Backend::WaitForInput();
}

void ShowScreen() {
    Backend::Present();
}

void Pause(int milliseconds) {
    Backend::Present();
    Backend::Pause(milliseconds);
}

void ToneOn(int) {
    Backend::Bell();
}
void ToneOff() {}

void GetCursorShape(uint8_t& start, uint8_t& end) {
    start = State.ShapeStart;
    end = State.ShapeEnd;
}

void SetCursorShape(uint8_t start, uint8_t end) {
    State.ShapeStart = start;
    State.ShapeEnd = end;
    State.Image.CursorVisible = (start & 0x20) == 0;
    Touch();
}

uint8_t GetVideoMode() {
    return Backend::HasColours() ? 3 : 7;
}

} // namespace Console
