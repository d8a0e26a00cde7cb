#include "app/menu.h"

#include "platform/dos_files.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"
#include "support/temp_drive.h"

namespace {

using namespace TestSupport;

class MenuTest : public ScreenTest {
  protected:
    // What row 25 showed while the command waited for ESC; empty when nothing was shown.
    std::string RunCommand(App::CommandCode code) {
        std::string message;
        Headless::SetIdleHook([&message] {
            if (message.empty() && RowText(25) != std::string(80, ' ')) {
                message = RowText(25);
                Headless::PushKeys("\x1b");
            }
        });
        Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
        try {
            App::DispatchCommand(code);
        } catch (const Headless::OutOfKeys&) {
            ADD_FAILURE() << "the command waited for a key that never came";
        }
        Headless::SetIdleHook(nullptr);
        return message;
    }
    static std::string Trimmed(std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
};

TEST_F(MenuTest, CommandKeysInEitherCase) {
    Headless::PushKeys("x9\rb");
    Headless::PushExtended(72);
    Headless::PushKeys("eEpPrRtTsShHzZ\x1b");
    const App::CommandCode want[] = {
        App::BeginSessionCommand,  App::EndSessionCommand,   App::EndSessionCommand,
        App::PrintLogCommand,      App::PrintLogCommand,     App::RenameProjectCommand,
        App::RenameProjectCommand, App::TypeProjectCommand,  App::TypeProjectCommand,
        App::StartProjectCommand,  App::StartProjectCommand, App::HelpCommand,
        App::HelpCommand,          App::ZapProjectCommand,   App::ZapProjectCommand,
        App::QuitCommand};
    for (App::CommandCode w : want) EXPECT_EQ(App::ReadMenuCommand(), w);
    EXPECT_EQ(Headless::BellCount(), 0);
}

TEST_F(MenuTest, SessionPreconditionsFollowTheStartTimeFile) {
    TempDrive drive;
    EXPECT_EQ(Trimmed(RunCommand(App::EndSessionCommand)),
              "There is no starting time yet !--Press ESC to continue.");
    EXPECT_EQ(Headless::BellCount(), 1);
    drive.WriteFile("ST_TIME.TMP", "C:\\A.LOG 09:00:00\r\n");
    EXPECT_EQ(Trimmed(RunCommand(App::BeginSessionCommand)),
              "One project already has been started !--Press ESC to continue.");
    EXPECT_EQ(Headless::BellCount(), 2);
    EXPECT_TRUE(AllBlank(1, 9, 80, 13)) << "no prompt was shown";
}

TEST_F(MenuTest, BeginSessionOnAMissingLogAndEscAtThePrompt) {
    TempDrive drive;
    Headless::PushKeys("nope.log\r");
    EXPECT_EQ(Trimmed(RunCommand(App::BeginSessionCommand)),
              "Cannot find file \"C:\\NOPE.LOG\" !--Press ESC to continue.");
    EXPECT_EQ(Headless::BellCount(), 1);
    EXPECT_EQ(RowText(10, 1, 21), std::string(21, ' ')) << "no module prompt";
    Headless::PushKeys("abc\x1b");
    EXPECT_EQ(RunCommand(App::BeginSessionCommand), "");
    EXPECT_EQ(Headless::BellCount(), 1);
}

TEST_F(MenuTest, StartProjectRefusesAnExistingFile) {
    TempDrive drive;
    drive.WriteFile("ALPHA.LOG", "x");
    Headless::PushKeys("alpha.log\r");
    EXPECT_EQ(Trimmed(RunCommand(App::StartProjectCommand)),
              "File \"ALPHA.LOG\" already exists !--Press ESC to continue.");
    EXPECT_EQ(drive.ReadFile("ALPHA.LOG"), "x");
}

TEST_F(MenuTest, EscOrEmptyAtTheSecondPromptDoesNothing) {
    TempDrive drive;
    drive.WriteFile("ALPHA.LOG", "x");
    for (const char* second : {"\x1b", "\r"}) {
        Headless::PushKeys(std::string("alpha.log\r") + second);
        EXPECT_EQ(RunCommand(App::RenameProjectCommand), "");
        EXPECT_TRUE(drive.Exists("ALPHA.LOG"));
        Headless::PushKeys(std::string("new.log\r") + second);
        EXPECT_EQ(RunCommand(App::StartProjectCommand), "");
        EXPECT_FALSE(drive.Exists("NEW.LOG"));
        EXPECT_EQ(Headless::KeysLeft(), 0u);
    }
}

TEST_F(MenuTest, HelpIsLookedForInTheCurrentDirectory) {
    TempDrive drive;
    drive.MakeDir("WORK");
    EXPECT_EQ(Trimmed(RunCommand(App::HelpCommand)),
              "Cannot find \"Quorva.hlp\"--Press ESC to continue.");
    DosFiles::ChangeDirectory("C:\\WORK");
    EXPECT_EQ(Trimmed(RunCommand(App::HelpCommand)),
              "Cannot find \"C:\\WORK\\Quorva.hlp\"--Press ESC to continue.");
}

} // namespace
