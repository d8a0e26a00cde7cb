#include "input/messages.h"

#include "platform/console/console.h"
#include "platform/dos/dos_files.h"
#include "screen/text_format.h"
#include "screen/windows.h"

#include "support/screen_fixture.h"
#include "support/temp_drive.h"
#include <functional>
#include <sys/stat.h>

namespace {

using namespace TestSupport;

class MessagesTest : public ScreenTest {
  protected:
    // Row 25 as it stood while the message waited for ESC.
    std::string ShownRow(std::string_view text) {
        std::string seen;
        Headless::SetIdleHook([&seen] {
            seen = RowText(25);
            Headless::PushKeys("\x1b");
        });
        Input::ShowMessage(text);
        Headless::SetIdleHook(nullptr);
        return seen;
    }
};

TEST_F(MessagesTest, ShortMessageIsCentred) {
    const std::string row = ShownRow("There is no starting time yet !");
    EXPECT_EQ(row, std::string(12, ' ') +
                       "There is no starting time yet !--Press ESC to continue." +
                       std::string(13, ' '));
}

TEST_F(MessagesTest, LongMessageFillsRowButColumn80) {
    const std::string text(60, 'M');
    const std::string row = ShownRow(text);
    EXPECT_EQ(row, (text + "--Press ESC to continue.").substr(0, 79) + " ");
}

TEST_F(MessagesTest, MessageRowColoursAndRestore) {
    Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
    Console::MoveCursor(10, 3);
    std::string seen;
    bool red = false;
    Headless::SetIdleHook([&] {
        red = AllColoured(1, 25, 80, 25, 15, 4);
        Headless::PushKeys("q\r\x1b");
    });
    Input::ShowMessage("Hello");
    EXPECT_TRUE(red);
    EXPECT_EQ(Headless::KeysLeft(), 0u) << "keys before ESC are swallowed";
    EXPECT_TRUE(AllBlank(1, 25, 80, 25));
    EXPECT_TRUE(AllColoured(1, 25, 80, 25, 7, 0));
    EXPECT_EQ(Screen::CurrentWindow(), Screen::Window(Screen::PromptWindow));
    EXPECT_EQ(Console::CursorColumn(), 1);
    EXPECT_EQ(Console::CursorRow(), 1);
    EXPECT_EQ(Headless::BellCount(), 0) << "ShowMessage itself does not beep";
}

TEST(IOErrorTextTest, TextsByCodeAndCommand) {
    struct Case {
        uint8_t Code;
        uint8_t Command;
        std::string Want;
    };
    const Case cases[] = {
        {0, 0, ""},
        {1, 0, "Cannot find \"C:\\A.LOG\""},
        {1, 1, "Cannot find \"C:\\A.LOG\""},
        {1, 4, "Cannot find \"C:\\A.LOG\""},
        {1, 7, "Cannot find \"C:\\A.LOG\""},
        {1, 3, "The file \"C:\\A.LOG\" already exists"},
        {1, 5, "Cannot create the project file \"C:\\A.LOG\""},
        {240, 3, "--DISK FULL"},
        {3, 5, "IO error #3"},
        {101, 0, "IO error #101"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Input::IOErrorText(c.Code, "C:\\A.LOG", c.Command), c.Want);
    const std::string eighty(80, 'N');
    EXPECT_EQ(Input::IOErrorText(1, eighty, 0), ("Cannot find \"" + eighty).substr(0, 80));
}

const std::string Deep =
    "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH";
const std::string DeepHost =
    "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH";

TEST(IOErrorTextTest, ANameTooLongIsShortenedInItsMiddleToFitTheRow) {
    struct Case {
        std::string Got;
        std::string Want;
    };
    const Case cases[] = {
        {Input::IOErrorText(206, Deep + "\\ALPHA.LOG", 7),
         "Name too long: C:\\...\\GGGGGGGG\\HHHHHHHH\\ALPHA.LOG"},
        {Input::IOErrorText(206, "C:\\WORK\\A.LOG", 0), "Name too long: C:\\WORK\\A.LOG"},
        {Input::IOErrorText(206, Deep + "\\" + std::string(50, 'N'), 4),
         "Name too long: C:\\..." + std::string(34, 'N')},
        {Input::TooDeepText(Deep), "Too deep for file names: C:\\...\\GGGGGGGG\\HHHHHHHH"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Got, c.Want);
        EXPECT_LE(c.Got.size() + 24, 79u) << "fits beside --Press ESC to continue.";
    }
    EXPECT_TRUE(Input::RoomForNames("C:\\"));
    EXPECT_TRUE(Input::RoomForNames(Deep.substr(0, 65) + "\\A")); // 67 + 1 + 12 = 80
    EXPECT_FALSE(Input::RoomForNames(Deep.substr(0, 65) + "\\AB"));
    EXPECT_FALSE(Input::RoomForNames(Deep));
}

TEST_F(MessagesTest, ReportWithNothingPendingIsSilent) {
    DosFiles::TakeResultCode();
    EXPECT_FALSE(Input::ReportIOError("X", 0));
    EXPECT_EQ(Headless::BellCount(), 0);
    EXPECT_TRUE(AllBlank(1, 25, 80, 25));
}

TEST_F(MessagesTest, ReportOfAPendingFailureBeepsOnceAndClearsIt) {
    TestSupport::TempDrive drive;
    DosFiles::Erase("NONE.LOG");
    std::string row;
    Headless::SetIdleHook([&row] {
        row = RowText(25);
        Headless::PushKeys("\x1b");
    });
    EXPECT_TRUE(Input::ReportIOError("C:\\NONE.LOG", 7));
    EXPECT_EQ(Headless::BellCount(), 1);
    EXPECT_NE(row.find("Cannot find \"C:\\NONE.LOG\"--Press ESC to continue."), std::string::npos);
    EXPECT_FALSE(Input::ReportIOError("C:\\NONE.LOG", 7));
    EXPECT_EQ(Headless::BellCount(), 1);
}

// What a report showed on rows 24 and 25 while it waited for ESC.
struct Report {
    bool Reported = false;
    std::string Advice;
    std::string Message;
};

TEST_F(MessagesTest, ANameTooLongIsReportedWithTheDriveAdviceAndNeverCut) {
    TestSupport::TempDrive drive;
    drive.MakeDir(DeepHost);
    drive.WriteFile(DeepHost + "/ALPHA", "neighbour");
    DosFiles::ChangeDirectory(Deep);
    Report seen;
    Headless::SetIdleHook([&seen] {
        seen.Advice = RowText(24);
        seen.Message = RowText(25);
        Headless::PushKeys("\x1b");
    });
    const std::string advice = Screen::FitText(
        "  Paths stop at 80 characters: map a drive nearer with QUORVANT_DRIVE_<letter>", 80);
    const std::string shown = Screen::FitText(
        Screen::CentreText(
            "Name too long: C:\\...\\GGGGGGGG\\HHHHHHHH\\ALPHA.LOG--Press ESC to continue."),
        80);
    struct Case {
        const char* What;
        std::function<bool()> Act;
        bool Want;
        bool Refused; // beeped and showed the message with the advice
    };
    const Case cases[] = {
        {"exists", [] { return Input::FileExists("ALPHA.LOG"); }, false, false},
        {"exists, the 80 that fit", [] { return Input::FileExists(Deep + "\\ALPHA"); }, true,
         false},
        {"refuse", [] { return Input::RefuseNameTooLong("alpha.log"); }, true, true},
        {"refuse what fits", [] { return Input::RefuseNameTooLong("ALPHA"); }, false, false},
        {"refuse a missing directory", [] { return Input::RefuseNameTooLong("NOPE\\ALPHA.LOG"); },
         false, false},
        {"report",
         [] {
             DosFiles::Erase(Deep + "\\ALPHA.LOG");
             return Input::ReportIOError(Deep + "\\ALPHA.LOG", 7);
         },
         true, true},
    };
    for (const Case& c : cases) {
        seen = {};
        const int bells = Headless::BellCount();
        const bool got = c.Act();
        EXPECT_EQ(got, c.Want) << c.What;
        EXPECT_EQ(seen.Advice, c.Refused ? advice : "") << c.What;
        EXPECT_EQ(seen.Message, c.Refused ? shown : "") << c.What;
        EXPECT_EQ(Headless::BellCount() - bells, c.Refused ? 1 : 0) << c.What;
        EXPECT_TRUE(AllBlank(1, 24, 80, 25)) << c.What;
        EXPECT_TRUE(AllColoured(1, 24, 80, 25, 7, 0)) << c.What;
        EXPECT_EQ(DosFiles::TakeResultCode(), 0) << c.What;
    }
    Headless::SetIdleHook(nullptr);
    EXPECT_EQ(drive.ReadFile(DeepHost + "/ALPHA"), "neighbour");
}

TEST_F(MessagesTest, FileExistsTreatsReadOnlyAsMissing) {
    TestSupport::TempDrive drive;
    drive.WriteFile("A.LOG", "a");
    drive.WriteFile("RO.LOG", "r");
    chmod(drive.HostPath("RO.LOG").c_str(), 0444);
    EXPECT_TRUE(Input::FileExists("A.LOG"));
    EXPECT_TRUE(Input::FileExists("c:\\a.log"));
    EXPECT_FALSE(Input::FileExists("RO.LOG"));
    EXPECT_FALSE(Input::FileExists("NONE.LOG"));
    EXPECT_EQ(DosFiles::TakeResultCode(), 0) << "nothing left pending";
}

TEST_F(MessagesTest, AskYesNoOnRow5) {
    Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
    Headless::PushKeys("xq\rn");
    EXPECT_EQ(Input::AskYesNo("Destroy C:\\A.LOG"), 'N');
    EXPECT_EQ(RowText(13, 1, 25), "Destroy C:\\A.LOG (Y/N)?  ");
    EXPECT_TRUE(AllColoured(1, 13, 24, 13, 15, 4));
    Headless::PushKeys("y");
    EXPECT_EQ(Input::AskYesNo("Again"), 'Y');
}

} // namespace
