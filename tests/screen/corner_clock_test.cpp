/*
 * Checks the clock in the top right corner: the date on row 1 and the time on row 2, both ending
 * in column 78. UpdateClock compares the current time with what it last showed and draws only on a
 * difference, so the tests move the headless clock between calls.
 */
#include "screen/corner_clock.h"

#include "platform/console/console.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"

namespace {

using namespace Screen;
using namespace TestSupport;

// The day is not padded, so the date varies in length; each part of the time has two digits.
TEST(ClockTexts, DateAndTimeForms) {
    EXPECT_EQ(FormatDate(1988, 1, 5), "JAN 5, 1988");
    EXPECT_EQ(FormatDate(1988, 3, 17), "MAR 17, 1988");
    EXPECT_EQ(FormatDate(2026, 12, 31), "DEC 31, 2026");
    EXPECT_EQ(FormatTime(9, 5, 7), "09:05:07");
    EXPECT_EQ(FormatTime(23, 59, 59), "23:59:59");
}

class ClockTest : public ScreenTest {};

TEST_F(ClockTest, FirstUpdateDrawsDateAndTimeEndingInColumn78) {
    Headless::SetClock(1988, 3, 7, 9, 15, 0);
    // SetUp has already drawn a clock, so it must be forgotten for this update to count as the
    // first.
    ForgetShownClock();
    UpdateClock();
    EXPECT_EQ(RowText(1, 66, 79), "  MAR 7, 1988 ");
    EXPECT_EQ(RowText(2, 71, 78), "09:15:00");
    EXPECT_TRUE(AllColoured(66, 1, 67, 1, 15, 0));
    EXPECT_TRUE(AllColoured(68, 1, 78, 1, 7, 0));
    EXPECT_TRUE(AllColoured(71, 2, 78, 2, 15, 0));
}

TEST_F(ClockTest, DrawsOnlyOnChangeAndLeavesCallerAsItWas) {
    SelectWindow(Window(PromptWindow));
    Console::MoveCursor(18, 2);
    // Version serves as a drawing counter: if it is unchanged, nothing was written to the screen.
    const uint32_t before = Console::Screen().Version;
    UpdateClock();
    EXPECT_EQ(Console::Screen().Version, before) << "same second must draw nothing";
    Headless::AdvanceClock(1);
    UpdateClock();
    EXPECT_EQ(RowText(2, 71, 78), "09:15:01");
    EXPECT_EQ(CurrentWindow(), Window(PromptWindow));
    EXPECT_EQ(Console::CursorColumn(), 18);
    EXPECT_EQ(Console::CursorRow(), 2);
}

// SEP 30, 1988 has 12 characters and starts in column 67, OCT 1, 1988 has 11 and starts in column
// 68. Column 67 must be blanked, or the old S would remain.
TEST_F(ClockTest, MidnightRedrawsTheShorterDateWithoutLeftovers) {
    Headless::SetClock(1988, 9, 30, 23, 59, 59);
    UpdateClock();
    EXPECT_EQ(RowText(1, 66, 78), " SEP 30, 1988");
    Headless::AdvanceClock(1);
    UpdateClock();
    EXPECT_EQ(RowText(2, 71, 78), "00:00:00");
    EXPECT_EQ(RowText(1, 66, 78), "  OCT 1, 1988");
}

} // namespace
