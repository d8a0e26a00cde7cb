/*
 * Checks how windows are framed, cleared, coloured and written to, by reading single cells of the
 * headless screen. Window and cursor positions handed to the writers count from the selected
 * window's corner, while the reading helpers use screen positions, so the expected rows are
 * shifted by the window's top. Colours are passed as palette slots and checked as the foreground
 * and background they produce.
 */
#include "screen/text_output.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"

#include "platform/console/console.h"

namespace {

using namespace Screen;
using namespace TestSupport;

class WindowsTest : public ScreenTest {};

TEST_F(WindowsTest, MenuWindowGetsDoubleFrameAndBlankInterior) {
    OpenWindow(Window(MenuWindow));
    // These are code page 437 box characters: two corners around 33 double lines fill columns 1 to
    // 35.
    EXPECT_EQ(RowText(2, 1, 35), "\xC9" + std::string(33, '\xCD') + "\xBB");
    EXPECT_EQ(RowText(8, 1, 35), "\xC8" + std::string(33, '\xCD') + "\xBC");
    for (int row = 3; row <= 7; ++row) {
        EXPECT_EQ(CellAt(1, row).Char, 0xBA);
        EXPECT_EQ(CellAt(35, row).Char, 0xBA);
    }
    EXPECT_TRUE(AllBlank(2, 3, 34, 7));
    EXPECT_TRUE(AllColoured(1, 2, 35, 8, 14, 3));
    EXPECT_TRUE(AllBlank(36, 2, 65, 8)) << "nothing drawn beside the window";
    EXPECT_EQ(CurrentWindow(), Window(MenuWindow));
    // The cursor counts within the window, so 1, 1 is its own top left corner and not that of the
    // screen.
    EXPECT_EQ(Console::CursorColumn(), 1);
    EXPECT_EQ(Console::CursorRow(), 1);
}

// Writing a character in the last column can wrap the cursor and scroll the contents. TOP staying
// on row 1 shows that drawing the right edge did not.
TEST_F(WindowsTest, FrameTouchingColumn80DoesNotScroll) {
    SelectWindow(Window(ScreenWindow));
    WriteAt("TOP", 15, 1, 1);
    OpenWindow(Window(PickerWindow));
    EXPECT_EQ(RowText(1, 1, 3), "TOP");
    EXPECT_EQ(CellAt(80, 14).Char, 0xBB);
    EXPECT_EQ(CellAt(80, 23).Char, 0xBC);
    EXPECT_EQ(CellAt(80, 18).Char, 0xBA);
    EXPECT_TRUE(AllBlank(1, 24, 80, 25));
}

TEST_F(WindowsTest, OpenWindowWithoutFrameOnlyClears) {
    SelectWindow(Window(ScreenWindow));
    WriteAt(std::string(80, '#'), 6, 1, 9);
    OpenWindow(Window(PromptWindow));
    EXPECT_TRUE(AllBlank(1, 9, 80, 13));
    EXPECT_TRUE(AllColoured(1, 9, 80, 13, 7, 0));
}

TEST_F(WindowsTest, ClearInteriorKeepsTheFrame) {
    OpenWindow(Window(ViewerWindow));
    // Row 2 of this window is screen row 11, and 78 characters reach from column 2 to 79, just
    // inside the frame.
    WriteAt(std::string(78, 'T'), 10, 2, 2);
    ClearInterior(Window(ViewerWindow));
    EXPECT_TRUE(AllBlank(2, 11, 79, 23));
    EXPECT_TRUE(AllColoured(2, 11, 79, 23, 7, 0));
    EXPECT_EQ(CellAt(1, 10).Char, 0xDA);
    EXPECT_EQ(CellAt(80, 24).Char, 0xD9);
    EXPECT_EQ(CellAt(1, 15).Char, 0xB3);
    EXPECT_EQ(CurrentWindow(), Window(ViewerWindow));
}

TEST_F(WindowsTest, EraseSplashLeavesSlot15Colours) {
    OpenWindow(Window(SplashWindow));
    EraseWindow(Window(SplashWindow));
    EXPECT_TRUE(AllBlank(1, 1, 37, 6));
    EXPECT_TRUE(AllColoured(1, 1, 37, 6, 7, 0));
    // Erasing must also leave the cursor at the top left and the writing colour at 7, so that
    // following text lands and looks as expected.
    Console::WriteText("x");
    EXPECT_EQ(Console::Foreground(CellAt(1, 1)), 7);
}

TEST_F(WindowsTest, MonoPaletteSelectionBarAndMenuCapitals) {
    UseMonoPalette();
    OpenWindow(Window(MenuWindow));
    // Row 4 in a window whose top is row 2 appears on screen row 5. In this palette only
    // brightness sets the capital apart, 15 against 7.
    WriteMenuItem("Zap project", 20, 4);
    EXPECT_TRUE(AllColoured(20, 5, 20, 5, 15, 0));
    EXPECT_TRUE(AllColoured(21, 5, 30, 5, 7, 0));
    SelectWindow(Window(ScreenWindow));
    WriteAt("DIR", 13, 1, 20);
    WriteAt("FILE", 14, 10, 20);
    // The same slot numbers give dark text on a light bar here, so callers need no separate code
    // for the mono palette.
    EXPECT_TRUE(AllColoured(1, 20, 3, 20, 0, 7));
    EXPECT_TRUE(AllColoured(10, 20, 13, 20, 8, 7));
}

TEST_F(WindowsTest, WritersCutTextsAndColourMenuCapitals) {
    SelectWindow(Window(ScreenWindow));
    WriteAt(std::string(100, 'L'), 15, 1, 3);
    EXPECT_EQ(RowText(3), std::string(80, 'L'));
    // Without the cut, the remaining 20 characters would wrap onto row 4.
    EXPECT_EQ(RowText(4, 1, 20), std::string(20, ' ')) << "text past 80 characters was written";
    OpenWindow(Window(MenuWindow));
    WriteMenuItem("ESCape", 12, 6);
    EXPECT_EQ(RowText(7, 12, 17), "ESCape");
    // Each capital is coloured by itself, not just the first letter: ESC gets 14 and ape gets 15.
    // An item without capitals has no highlight.
    EXPECT_TRUE(AllColoured(12, 7, 14, 7, 14, 3));
    EXPECT_TRUE(AllColoured(15, 7, 17, 7, 15, 3));
    WriteMenuItem("help", 3, 2);
    EXPECT_TRUE(AllColoured(3, 3, 6, 3, 15, 3));
}

TEST_F(WindowsTest, WriteAtOutsideTheWindowWritesAtTheCursor) {
    SelectWindow(Window(MenuWindow));
    Console::MoveCursor(4, 3);
    // Row 14 lies outside this seven-row window, so the position is ignored and the text goes to
    // the cursor. Window row 3 is screen row 4.
    WriteAt("AB", 15, 1, 14);
    EXPECT_EQ(RowText(4, 4, 5), "AB");
}

TEST_F(WindowsTest, SavedPlaceComesBack) {
    SelectWindow(Window(PromptWindow));
    Console::MoveCursor(23, 2);
    // The cursor position is relative to its window, so window and cursor have to be saved and
    // restored together.
    const SavedPlace place = SavePlace();
    SelectWindow(Window(ClockWindow));
    RestorePlace(place);
    EXPECT_EQ(CurrentWindow(), Window(PromptWindow));
    EXPECT_EQ(Console::CursorColumn(), 23);
    EXPECT_EQ(Console::CursorRow(), 2);
}

} // namespace
