/*
 * Drives the program's start-up against a headless console and reads back what it left there. The
 * tests queue keys in advance or push them from a hook that runs while the code under test pauses
 * or waits, so hooks have to be in place before the call. Afterwards they compare screen cells,
 * colours, the total of paused milliseconds and the bell count. The command line, console and
 * current directory are shared state, which the fixture puts back to a known start.
 */
#include "app/startup.h"

#include "input/messages.h"
#include "platform/console/console.h"
#include "platform/dos/command_line.h"
#include "platform/dos/dos_files.h"
#include "screen/cursor.h"
#include "screen/text_format.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"
#include "support/temp_drive.h"

#include <vector>

namespace {

using namespace TestSupport;

// Builds an argument list in the form main receives, with the program's name first. A null arg
// gives a count of 1, while "" gives a count of 2 with an empty argument, so the palette table can
// tell the two apart.
void SetArgument(const char* arg) {
    std::vector<char*> argv{const_cast<char*>("quorvant")};
    if (arg != nullptr) argv.push_back(const_cast<char*>(arg));
    CommandLine::Set(static_cast<int>(argv.size()), argv.data());
}

class StartUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Headless::Reset();
        Console::StartUp();
        Screen::UseColourPalette();
        SetArgument(nullptr);
    }
    // The command line outlives the fixture, so an argument set by a test is taken back here.
    void TearDown() override { SetArgument(nullptr); }
    // Its root is current, whatever directory an earlier test left current.
    TestSupport::TempDrive Drive;
};

TEST_F(StartUpTest, PaletteFromArgumentOrVideoMode) {
    struct Case {
        const char* Arg;
        bool Colours;
        bool Mono;
    };
    // A first letter m or b, in either case, asks for monochrome even where colours exist, and c
    // asks for colours even where they don't. No argument, an empty one, "1" and "/x" leave the
    // choice to the video mode: "1" with colours gives false, "/x" without colours gives true.
    const Case cases[] = {
        {nullptr, true, false}, {nullptr, false, true},   {"m", true, true},
        {"Mono", true, true},   {"b", true, true},        {"B", true, true},
        {"c", false, false},    {"Colour", false, false}, {"1", true, false},
        {"/x", false, true},    {"", true, false},
    };
    for (const Case& c : cases) {
        SetArgument(c.Arg);
        Headless::SetHasColours(c.Colours);
        EXPECT_EQ(App::WantsMonochrome(), c.Mono) << (c.Arg ? c.Arg : "(none)") << " " << c.Colours;
    }
}

TEST_F(StartUpTest, SplashShowsItsTextsInSlot1) {
    std::string row2, row3;
    bool blue = false;
    // The box is gone again when ShowSplash returns, so its rows have to be copied during a pause.
    Headless::SetPauseHook([&] {
        row2 = RowText(2, 1, 37);
        row3 = RowText(3, 1, 37);
        // The numbers are left column, top row, right column, bottom row, text colour and
        // background colour.
        blue = AllColoured(1, 1, 37, 6, 15, 1);
    });
    App::ShowSplash();
    EXPECT_EQ(row2, "\xBA QUORVANT" + std::string(19, ' ') + "1.00   \xBA");
    EXPECT_EQ(row3, "\xBA IBM-PC and Compatibles" + std::string(12, ' ') + "\xBA");
    EXPECT_TRUE(blue);
    // With nobody typing, the splash runs its full time: fifteen of the 100 ms steps that the next
    // two tests measure.
    EXPECT_EQ(Headless::PausedMilliseconds(), 1500);
    EXPECT_TRUE(AllBlank(1, 1, 37, 6));
    EXPECT_TRUE(AllColoured(1, 1, 37, 6, 7, 0));
}

TEST_F(StartUpTest, KeysTypedAheadEndTheSplashAndAreThrownAway) {
    Headless::PushKeys("Bz");
    Headless::PushExtended(72);
    App::ShowSplash();
    // One step passes before the waiting keys are noticed. The queue must then be empty, not
    // merely one key shorter, or the rest would reach the menu as commands.
    EXPECT_EQ(Headless::PausedMilliseconds(), 100);
    EXPECT_EQ(Headless::KeysLeft(), 0u);
}

TEST_F(StartUpTest, KeyTypedDuringTheSplashEndsItAtThatStep) {
    int pauses = 0;
    Headless::SetPauseHook([&] {
        // The key arrives within the fourth pause, and the splash ends when that pause is over: 4
        // x 100 = 400 ms.
        if (++pauses == 4) Headless::PushKeys("x");
    });
    App::ShowSplash();
    EXPECT_EQ(Headless::PausedMilliseconds(), 400);
}

TEST_F(StartUpTest, CtrlCDuringTheSplashInterrupts) {
    Headless::PushKeys("\x03");
    // Ctrl-C is the exception to keys being thrown away. The headless console reports the end of
    // the program as an exception, which leaves the screen readable afterwards.
    EXPECT_THROW(App::StartUp(), Headless::ProgramEnded);
    EXPECT_EQ(RowText(1, 1, 17), "** INTERRUPTED **");
}

TEST_F(StartUpTest, ScreenAfterStartUp) {
    Headless::PushKeys(" ");
    App::StartUp();
    EXPECT_EQ(RowText(1),
              std::string(8, ' ') + "QUORVANT" + std::string(51, ' ') + "MAR 7, 1988  ");
    EXPECT_TRUE(AllColoured(1, 1, 65, 1, 14, 0));
    EXPECT_TRUE(AllColoured(67, 1, 67, 1, 15, 0));
    EXPECT_EQ(RowText(2, 71, 78), "09:15:00");
    EXPECT_EQ(RowText(3, 1, 35), "\xBA Begin session    Start project  \xBA");
    EXPECT_EQ(RowText(4, 1, 35), "\xBA End session      Rename project \xBA");
    EXPECT_EQ(RowText(5, 1, 35), "\xBA Print log        Zap project    \xBA");
    EXPECT_EQ(RowText(6, 1, 35), "\xBA Type project     Help           \xBA");
    EXPECT_EQ(RowText(7, 1, 35), "\xBA          ESCape                 \xBA");
    EXPECT_TRUE(AllColoured(3, 3, 3, 3, 14, 3)) << "B of Begin";
    EXPECT_TRUE(AllColoured(4, 3, 15, 3, 15, 3)) << "egin session";
    EXPECT_TRUE(AllBlank(36, 2, 65, 8));
    EXPECT_TRUE(AllBlank(1, 9, 80, 25));
    EXPECT_FALSE(Console::Screen().CursorVisible);
}

TEST_F(StartUpTest, ADirectoryTooDeepForAnyNameIsReportedAndTheMenuFollows) {
    const std::string host = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/";
    const std::string dos =
        "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\";
    struct Case {
        std::string Last; // the last directory, after 65 characters
        std::string Message;
    };
    // A name needs a backslash and up to 12 characters after the directory: 67 + 1 + 12 = 80 fits,
    // while HH makes 81. The message has 55 columns, so the last case drops FFFFFFFF too, as
    // keeping it would take 58.
    const Case cases[] = {
        {"H", ""}, // 67: a 12-character name just fits
        {"HH", "No file name fits in \"C:\\...\\FFFFFFFF\\GGGGGGGG\\HH\" !"},
        {"HHHHHHHH", "No file name fits in \"C:\\...\\GGGGGGGG\\HHHHHHHH\" !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Last);
        Drive.MakeDir(host + c.Last);
        DosFiles::ChangeDirectory(dos + c.Last);
        // If the change of directory had failed, the case would run in a shorter directory and
        // prove nothing.
        ASSERT_EQ(DosFiles::TakeResultCode(), 0);
        Headless::Reset();
        std::string legend, message;
        bool menu = false;
        // ESC has to come from the hook: pushed in advance, it would be thrown away with the
        // splash.
        Headless::SetIdleHook([&] {
            legend = RowText(24);
            message = RowText(25);
            menu = RowText(7, 1, 35) == "\xBA          ESCape                 \xBA";
            Headless::PushKeys("\x1b");
        });
        Headless::PushKeys(" ");
        App::StartUp();
        // The hook refers to locals of this loop pass, so it is removed before they go.
        Headless::SetIdleHook(nullptr);
        if (c.Message.empty()) {
            EXPECT_EQ(message, "") << "nothing waited for a key";
        } else {
            EXPECT_EQ(message, Screen::FitText(
                                   Screen::CentreText(c.Message + "--Press ESC to continue."), 80));
            EXPECT_EQ(legend, std::string(80, ' ')) << "row 24 stays the picker's";
            EXPECT_TRUE(menu) << "the menu stands behind the message";
        }
        EXPECT_EQ(Headless::BellCount(), c.Message.empty() ? 0 : 1);
        EXPECT_TRUE(AllBlank(1, 24, 80, 25));
        EXPECT_EQ(RowText(2, 71, 78), "09:15:00");
    }
}

TEST_F(StartUpTest, EscEndsWithTheCursorShapeOfStartUp) {
    Headless::SetIdleHook([] { Headless::PushKeys("\x1b"); });
    try {
        App::RunProgram();
        // Reached if RunProgram returns, which counts as a failure because the program must end by
        // ProgramEnded.
        FAIL();
    } catch (const Headless::ProgramEnded& e) {
        EXPECT_EQ(e.ExitCode, 0);
    }
    uint8_t start = 0, end = 0;
    Console::GetCursorShape(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 7);
    EXPECT_TRUE(AllBlank(1, 1, 80, 25));
    EXPECT_EQ(Console::CursorRow(), 1) << "no closing line after ESC";
}

} // namespace
