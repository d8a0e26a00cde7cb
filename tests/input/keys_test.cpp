/*
 * Checks how raw key codes become the single byte that callers receive, and what waiting for a key
 * does to the clock, the cursor and the program's life. Codes are queued beforehand, or pushed by
 * the idle hook once a wait finds the queue empty.
 */
#include "input/keys.h"

#include "platform/console/console.h"
#include "screen/cursor.h"
#include "support/screen_fixture.h"

namespace {

using namespace TestSupport;

class KeysTest : public ScreenTest {};

struct KeyCase {
    std::vector<uint8_t> Codes; // as the console reports them
    uint8_t Want;
};

TEST_F(KeysTest, KeyCodesAsTheCallerSeesThem) {
    // Letters come back in upper case. An extended key arrives as 0 and a scan code and is
    // returned as the scan code plus 128 in one byte: 81 gives 209, while 129 gives 257, which
    // wraps to 1. A 0 with nothing after it stays 0.
    const KeyCase cases[] = {
        {{'a'}, 'A'},   {{'z'}, 'Z'},   {{'1'}, '1'},   {{'-'}, '-'},
        {{0xE9}, 0xE9}, {{0, 81}, 209}, {{0, 72}, 200}, {{0, 71}, 199},
        {{0, 129}, 1},  {{0, 128}, 0},  {{0}, 0},       {{13}, 13},
    };
    for (const KeyCase& c : cases) {
        for (uint8_t b : c.Codes) Headless::PushKey(b);
        EXPECT_EQ(Input::WaitKey(false), c.Want) << "first code " << int(c.Codes[0]);
        EXPECT_EQ(Headless::KeysLeft(), 0u);
    }
}

TEST_F(KeysTest, CtrlCAndAltEqualsEndTheProgram) {
    // Ctrl-C is the single code 3, Alt-= the pair 0 and 131.
    for (const std::vector<uint8_t>& codes :
         {std::vector<uint8_t>{3}, std::vector<uint8_t>{0, 131}}) {
        for (uint8_t b : codes) Headless::PushKey(b);
        try {
            Input::WaitKey(false);
            FAIL() << "did not end";
        } catch (const Headless::ProgramEnded& e) {
            EXPECT_EQ(e.ExitCode, 0);
        }
        EXPECT_EQ(RowText(1, 1, 18), "** INTERRUPTED ** ");
        EXPECT_TRUE(AllBlank(1, 2, 80, 25));
    }
}

TEST_F(KeysTest, ReadKeyFromSwallowsOthersWhileTheClockTicks) {
    int idle = 0;
    Headless::SetIdleHook([&idle] {
        ++idle;
        Headless::AdvanceClock(1);
        // Three idle rounds of one second bring the clock to 09:15:03. Then x and q are swallowed
        // and Y is returned.
        if (idle == 3) Headless::PushKeys("xqY");
    });
    EXPECT_EQ(Input::ReadKeyFrom(Input::MakeKeySet({'Y', 'N'}), false), 'Y');
    EXPECT_EQ(RowText(2, 71, 78), "09:15:03");
    Headless::PushKeys("y");
    EXPECT_EQ(Input::ReadKeyFrom(Input::MakeKeySet({'Y', 'N'}), false), 'Y');
}

TEST_F(KeysTest, CursorShownOnlyWhileWaitingWhenAsked) {
    bool visibleWhileWaiting = false;
    // The flag is written anew in each wait, so the second call can turn it back to false.
    Headless::SetIdleHook([&] {
        visibleWhileWaiting = Console::Screen().CursorVisible;
        Headless::PushKeys("k");
    });
    Input::WaitKey(true);
    EXPECT_TRUE(visibleWhileWaiting);
    EXPECT_FALSE(Console::Screen().CursorVisible);
    Input::WaitKey(false);
    EXPECT_FALSE(visibleWhileWaiting);
}

TEST_F(KeysTest, BeepRingsAndPauses100ms) {
    Input::Beep();
    EXPECT_EQ(Headless::BellCount(), 1);
    EXPECT_EQ(Headless::PausedMilliseconds(), 100);
}

} // namespace
