/*
 * Exercises the text console through its public calls and reads the result back from cursor and
 * cells. Each test starts from a reset headless platform and a fresh StartUp. Window coordinates
 * count from 1 and are relative to the window, while RowText, CellAt and AllColoured look at the
 * whole screen.
 */
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "support/screen_fixture.h"

namespace {

using namespace TestSupport;

class TextConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Headless::Reset();
        Console::StartUp();
    }
};

TEST_F(TextConsoleTest, MoveOutsideTheWindowIsIgnored) {
    // The window is 35 columns by 7 rows, so row 14 and column 36 both lie outside it and the
    // cursor must stay at (4, 3).
    Console::SetTextWindow(1, 2, 35, 8);
    Console::MoveCursor(4, 3);
    Console::MoveCursor(1, 14);
    EXPECT_EQ(Console::CursorColumn(), 4);
    EXPECT_EQ(Console::CursorRow(), 3);
    Console::MoveCursor(36, 1);
    EXPECT_EQ(Console::CursorColumn(), 4);
}

TEST_F(TextConsoleTest, WritingColumn80OfRow24WrapsWithoutScrolling) {
    Console::WriteText("TOP");
    Console::MoveCursor(80, 24);
    Console::WriteText("Z");
    EXPECT_EQ(Console::CursorColumn(), 1);
    EXPECT_EQ(Console::CursorRow(), 25);
    EXPECT_EQ(RowText(1, 1, 3), "TOP");
    EXPECT_EQ(CellAt(80, 24).Char, 'Z');
}

TEST_F(TextConsoleTest, WritingPastTheBottomScrollsOnlyTheWindow) {
    Console::WriteText("OUTSIDE");
    Console::SetTextWindow(1, 9, 80, 10);
    // Three lines go into a window of two rows: ONE scrolls out, and row 1 above the window keeps
    // its text.
    Console::WriteText("ONE\r\nTWO\r\nTHREE");
    EXPECT_EQ(RowText(9, 1, 5), "TWO  ");
    EXPECT_EQ(RowText(10, 1, 5), "THREE");
    EXPECT_EQ(RowText(1, 1, 7), "OUTSIDE");
}

TEST_F(TextConsoleTest, ControlBytesOtherThanLineEndsAreGlyphs) {
    Console::WriteText("\x1b[2J\x07\x08\t");
    // Seven bytes give seven cells, the tab included, so the cursor ends in column 8, which is
    // still blank.
    EXPECT_EQ(RowText(1, 1, 8), std::string("\x1b[2J\x07\x08\t "));
    EXPECT_EQ(Console::CursorColumn(), 8);
}

TEST_F(TextConsoleTest, ClearsUseCurrentColours) {
    Console::SetForeground(14);
    Console::SetBackground(3);
    Console::SetTextWindow(10, 5, 20, 6);
    Console::ClearWindow();
    EXPECT_TRUE(AllColoured(10, 5, 20, 6, 14, 3));
    EXPECT_TRUE(AllColoured(9, 5, 9, 6, 7, 0));
    Console::SetBackground(4);
    // Window position (5, 2) is screen column 14, row 6, so the cells from 14 to 20 change and
    // those from 10 to 13 keep background 3.
    Console::MoveCursor(5, 2);
    Console::ClearToLineEnd();
    EXPECT_TRUE(AllColoured(14, 6, 20, 6, 14, 4));
    EXPECT_TRUE(AllColoured(10, 6, 13, 6, 14, 3));
    EXPECT_EQ(Console::CursorColumn(), 5);
}

TEST_F(TextConsoleTest, CursorShapeHidesWithBit5) {
    uint8_t start = 0, end = 0;
    Console::GetCursorShape(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 7);
    Console::SetCursorShape(0x20, 0);
    EXPECT_FALSE(Console::Screen().CursorVisible);
    Console::SetCursorShape(6, 7);
    EXPECT_TRUE(Console::Screen().CursorVisible);
}

TEST_F(TextConsoleTest, VideoModeFollowsColours) {
    EXPECT_EQ(Console::GetVideoMode(), 3);
    Headless::SetHasColours(false);
    EXPECT_EQ(Console::GetVideoMode(), 7);
}

} // namespace
