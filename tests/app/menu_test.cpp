/*
 * Runs the main menu's commands against a headless screen and keyboard and a temporary drive C:,
 * and checks what the user would see and which files are left. Each test queues its keys first,
 * then calls RunCommand, which dispatches one command, notes row 25 while the command waits, and
 * answers with ESC so that it returns. Keys, bell counts and files carry over from one command to
 * the next within a test, so the order of the steps matters. Most refusals are checked three ways:
 * by their text, by one more bell, and by no prompt drawn or no file changed.
 */
#include "app/menu.h"
#include "app/outcome_messages.h"

#include "platform/dos/dos_files.h"
#include "platform/dos/program_files.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"
#include "support/temp_drive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace TestSupport;

class MenuTest : public ScreenTest {
  protected:
    // What row 25 showed while the command waited for ESC; empty when nothing was shown.
    // Rows 11 and 24 of that moment are kept in Row11 and Row24.
    std::string RunCommand(Commands::CommandCode code) {
        // Filled by the hook below, which holds a reference to it.
        std::string message;
        // Runs while the command waits for a key. Only the first text seen on row 25 is kept, and
        // ESC is pushed only once: a second ESC would stay in the queue and answer the next
        // command's prompt.
        Headless::SetIdleHook([this, &message] {
            if (message.empty() && RowText(25) != std::string(80, ' ')) {
                message = RowText(25);
                Row11 = RowText(11);
                Row24 = RowText(24);
                Headless::PushKeys("\x1b");
            }
        });
        Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
        // A command that waits with no key queued and nothing on row 25 ends in this exception.
        // Catching it turns the hang into a plain failure and still lets the hook be removed.
        try {
            App::DispatchCommand(code);
        } catch (const Headless::OutOfKeys&) {
            ADD_FAILURE() << "the command waited for a key that never came";
        }
        // The hook refers to the local message, so it must be gone before this method returns.
        Headless::SetIdleHook(nullptr);
        return message;
    }
    // Handles a blank row as well: the first erase then empties the string, and the second starts
    // at npos + 1, which wraps to 0, and erases nothing.
    static std::string Trimmed(std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // Written only when a command shows something on row 25; after a silent command they still
    // hold the rows of an earlier one.
    std::string Row11, Row24;
};

// The keys x, 9 and Enter and the extended key 72 are not commands and must be passed over without
// a bell. The code 72 is also the letter H, so an extended key mistaken for a plain one would come
// back here as an extra HelpCommand.
TEST_F(MenuTest, CommandKeysInEitherCase) {
    Headless::PushKeys("x9\rb");
    Headless::PushExtended(72);
    Headless::PushKeys("eEpPrRtTsShHzZ\x1b");
    const Commands::CommandCode want[] = {
        Commands::BeginSessionCommand,  Commands::EndSessionCommand,
        Commands::EndSessionCommand,    Commands::PrintLogCommand,
        Commands::PrintLogCommand,      Commands::RenameProjectCommand,
        Commands::RenameProjectCommand, Commands::TypeProjectCommand,
        Commands::TypeProjectCommand,   Commands::StartProjectCommand,
        Commands::StartProjectCommand,  Commands::HelpCommand,
        Commands::HelpCommand,          Commands::ZapProjectCommand,
        Commands::ZapProjectCommand,    Commands::QuitCommand};
    // Each call reads on to the next key that is a command, so a wrongly accepted key shifts all
    // the results after it.
    for (Commands::CommandCode w : want) EXPECT_EQ(App::ReadMenuCommand(), w);
    EXPECT_EQ(Headless::BellCount(), 0);
}

TEST_F(MenuTest, SessionPreconditionsFollowTheStartTimeFile) {
    TempDrive drive;
    EXPECT_EQ(Trimmed(RunCommand(Commands::EndSessionCommand)),
              "There is no starting time yet !--Press ESC to continue.");
    EXPECT_EQ(Headless::BellCount(), 1);
    // The file alone decides: with it present, the same directory now allows End and refuses
    // Begin.
    drive.WriteFile("ST_TIME.TMP", "C:\\A.LOG 09:00:00\r\n");
    EXPECT_EQ(Trimmed(RunCommand(Commands::BeginSessionCommand)),
              "One project already has been started !--Press ESC to continue.");
    // The count runs on through the test: one bell from End's refusal and one from Begin's.
    EXPECT_EQ(Headless::BellCount(), 2);
    EXPECT_TRUE(AllBlank(1, 9, 80, 13)) << "no prompt was shown";
}

TEST_F(MenuTest, BeginRefusesUnderASessionOpenAbove) {
    TempDrive drive;
    drive.MakeDir("WORK");
    drive.MakeDir("WORK/SUB");
    drive.WriteFile("WORK/SUB/ALPHA.LOG", "x");
    drive.WriteFile("WORK/ST_TIME.TMP", "C:\\WORK\\A.LOG 09:00:00\r\n");
    // The session file lies in WORK, one level above the current directory, which has none of its
    // own.
    DosFiles::ChangeDirectory("C:\\WORK\\SUB");
    EXPECT_EQ(Trimmed(RunCommand(Commands::BeginSessionCommand)),
              "A project has been started above in \"C:\\WORK\" !--Press ESC to continue.");
    EXPECT_EQ(Headless::BellCount(), 1);
    EXPECT_TRUE(AllBlank(1, 9, 80, 13)) << "no prompt was shown";
    // The refusal must also come before Begin writes a start time file here.
    EXPECT_FALSE(drive.Exists("WORK/SUB/ST_TIME.TMP"));

    // Two levels up, and the drive's root, count as above; a session below does not.
    std::filesystem::rename(drive.HostPath("WORK/ST_TIME.TMP"), drive.HostPath("ST_TIME.TMP"));
    EXPECT_EQ(Trimmed(RunCommand(Commands::BeginSessionCommand)),
              "A project has been started above in \"C:\\\" !--Press ESC to continue.");
    std::filesystem::rename(drive.HostPath("ST_TIME.TMP"), drive.HostPath("WORK/SUB/ST_TIME.TMP"));
    DosFiles::ChangeDirectory("C:\\");
    Headless::PushKeys("\x1b");
    EXPECT_EQ(RunCommand(Commands::BeginSessionCommand), "") << "the file prompt is shown";
}

// End session names it too, then offers to drop it (the session tests show that).
TEST_F(MenuTest, AStartTimeFileThatCannotBeUsedIsNamedBeforeBeginsPrompts) {
    TempDrive drive;
    // A directory takes the name, so ST_TIME.TMP exists but cannot be read as a file.
    drive.MakeDir("ST_TIME.TMP");
    EXPECT_EQ(Trimmed(RunCommand(Commands::BeginSessionCommand)),
              "Cannot use \"ST_TIME.TMP\": it is not a file !--Press ESC to continue.");
    EXPECT_TRUE(AllBlank(1, 9, 80, 13)) << "no prompt was shown";
}

TEST_F(MenuTest, BeginSessionOnAMissingLogAndEscAtThePrompt) {
    TempDrive drive;
    // Answers only the file prompt. Had the missing log been accepted, the module prompt would
    // find no key and the test would fail.
    Headless::PushKeys("nope.log\r");
    EXPECT_EQ(Trimmed(RunCommand(Commands::BeginSessionCommand)),
              "Cannot find file \"C:\\NOPE.LOG\" !--Press ESC to continue.");
    EXPECT_EQ(Headless::BellCount(), 1);
    EXPECT_EQ(RowText(10, 1, 21), std::string(21, ' ')) << "no module prompt";
    // ESC drops what was already typed: no message appears and the bell count stays at 1.
    Headless::PushKeys("abc\x1b");
    EXPECT_EQ(RunCommand(Commands::BeginSessionCommand), "");
    EXPECT_EQ(Headless::BellCount(), 1);
}

TEST_F(MenuTest, StartProjectRefusesAnExistingFile) {
    TempDrive drive;
    drive.WriteFile("ALPHA.LOG", "x");
    Headless::PushKeys("alpha.log\r");
    EXPECT_EQ(Trimmed(RunCommand(Commands::StartProjectCommand)),
              "File \"ALPHA.LOG\" already exists !--Press ESC to continue.");
    // The existing log must keep its contents, not be created anew and emptied.
    EXPECT_EQ(drive.ReadFile("ALPHA.LOG"), "x");
}

TEST_F(MenuTest, EscOrEmptyAtTheSecondPromptDoesNothing) {
    TempDrive drive;
    drive.WriteFile("ALPHA.LOG", "x");
    // Both ways of giving no second answer, ESC and a bare Enter, must cancel the command after a
    // valid first answer.
    for (const char* second : {"\x1b", "\r"}) {
        Headless::PushKeys(std::string("alpha.log\r") + second);
        EXPECT_EQ(RunCommand(Commands::RenameProjectCommand), "");
        EXPECT_TRUE(drive.Exists("ALPHA.LOG"));
        Headless::PushKeys(std::string("new.log\r") + second);
        EXPECT_EQ(RunCommand(Commands::StartProjectCommand), "");
        EXPECT_FALSE(drive.Exists("NEW.LOG"));
        // Shows that the second prompt was really reached: a command that gave up after the first
        // answer would leave the second key in the queue.
        EXPECT_EQ(Headless::KeysLeft(), 0u);
    }
}

TEST_F(MenuTest, HelpIsLookedForInTheCurrentDirectory) {
    TempDrive drive;
    drive.MakeDir("WORK");
    EXPECT_EQ(Trimmed(RunCommand(Commands::HelpCommand)),
              "Cannot find \"Quorva.hlp\"--Press ESC to continue.");
    DosFiles::ChangeDirectory("C:\\WORK");
    EXPECT_EQ(Trimmed(RunCommand(Commands::HelpCommand)),
              "Cannot find \"C:\\WORK\\Quorva.hlp\"--Press ESC to continue.");
}

// Help takes the current directory's file, then the installed one, then the
// one beside the program; found nowhere, the message names the first, and row
// 24 stays the picker's.
TEST_F(MenuTest, HelpIsLookedForHereThenInstalledThenBesideTheProgram) {
    TempDrive drive;
    // In DOS form this directory is 74 characters long: 3 for "C:\", 64 letters and 7 separators.
    // With "\Quorva.hlp" the name comes to 85, too long to use.
    const std::string deep =
        "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH";
    drive.MakeDir("WORK");
    drive.MakeDir(deep);
    // Laid out like an installed program, with bin and share/quorvant under one prefix. It lies
    // beside the drive's root, so no DOS path on C: leads to it.
    const std::filesystem::path prefix = std::filesystem::path(drive.Root()).parent_path() / "p";
    const std::filesystem::path share = prefix / "share/quorvant";
    const std::filesystem::path bin = prefix / "bin";
    ProgramFiles::SetProgramDirectory(bin.string());
    struct Case {
        const char* Where; // the current directory, '/' separated
        bool Here, Installed, Beside;
        std::string Shown; // row 11, the viewer's first line, or row 25's message
        bool Missing;
    };
    const std::string missing = "Cannot find \"C:\\WORK\\Quorva.hlp\"--Press ESC to continue.";
    // Each row takes away one more place, so each file is seen to win over those after it. The two
    // deep rows show that a name too long in the current directory does not end the search; it is
    // reported only when the other places have no file either.
    const Case cases[] = {
        {"WORK", true, true, true, "here", false},
        {"WORK", false, true, true, "installed", false},
        {"WORK", false, false, true, "beside", false},
        {"WORK", false, false, false, missing, true},
        {deep.c_str(), false, false, true, "beside", false},
        {deep.c_str(), false, false, false,
         "Cannot use a name so long: \"C:\\...\\HHHHHHHH\\Quorva.hlp\"--Press ESC to continue.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Where) + (c.Here ? " here" : "") +
                     (c.Installed ? " installed" : "") + (c.Beside ? " beside" : ""));
        // Clears what the row before left in all three places; a leftover file would otherwise be
        // found in place of the one meant.
        std::filesystem::remove_all(prefix);
        std::filesystem::create_directories(share);
        std::filesystem::create_directories(bin);
        std::filesystem::remove(drive.HostPath(std::string(c.Where) + "/Quorva.hlp"));
        if (c.Here) drive.WriteFile(std::string(c.Where) + "/Quorva.hlp", "here\r\n");
        // The temporary stream is destroyed at the end of the statement, which writes the file out
        // before the command reads it.
        if (c.Installed) std::ofstream(share / "Quorva.hlp") << "installed\r\n";
        if (c.Beside) std::ofstream(bin / "Quorva.hlp") << "beside\r\n";
        std::string dosDir = "C:\\" + std::string(c.Where);
        std::replace(dosDir.begin(), dosDir.end(), '/', '\\');
        DosFiles::ChangeDirectory(dosDir);
        const int bells = Headless::BellCount();
        const std::string message = Trimmed(RunCommand(Commands::HelpCommand));
        if (!c.Missing) {
            // Leaves out the first and last columns of row 11, so only the 78 between them are
            // compared.
            EXPECT_EQ(Trimmed(Row11.substr(1, 78)), c.Shown);
            EXPECT_EQ(Headless::BellCount(), bells);
        } else {
            EXPECT_EQ(message, c.Shown);
            EXPECT_EQ(Trimmed(Row24), "");
            EXPECT_EQ(Headless::BellCount(), bells + 1);
        }
        EXPECT_TRUE(AllBlank(1, 10, 80, 25)) << "the viewer or the message stayed";
    }
    // Points the program away from this test's directories, as a later test in the same process
    // that expects no help file could otherwise find one there.
    ProgramFiles::SetProgramDirectory("");
}

// In a directory 74 characters deep, every command refuses ALPHA.LOG (84)
// before it touches a file, and the neighbour ALPHA (80) stays as it was.
TEST_F(MenuTest, NamesThatDoNotFitAreRefusedBeforeAnyFileIsTouched) {
    TempDrive drive;
    const std::string host =
        "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH";
    drive.MakeDir(host);
    // This neighbour is what a shortened name would hit: the path of ALPHA.LOG is 74 + 1 + 9 = 84
    // characters, and its first 80 are exactly the path of ALPHA.
    drive.WriteFile(host + "/ALPHA", "neighbour\r\n");
    DosFiles::ChangeDirectory(
        "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH");
    const std::string refused = "Cannot use a name so long: \"C:\\...\\HHHHHHHH\\";
    struct Case {
        Commands::CommandCode Code;
        // Rename appears twice because either answer can be too long: "alpha" fits, so the refusal
        // then comes from the second name.
        const char* Keys;
        std::string Message;
    };
    // Only the answers up to the refusal: a command that asked on would run out of keys.
    const Case cases[] = {
        {Commands::BeginSessionCommand, "alpha.log\r", refused + "ALPHA.LOG\""},
        {Commands::ZapProjectCommand, "alpha.log\r", refused + "ALPHA.LOG\""},
        {Commands::TypeProjectCommand, "alpha.log\r", refused + "ALPHA.LOG\""},
        {Commands::PrintLogCommand, "alpha.log\r", refused + "ALPHA.LOG\""},
        {Commands::StartProjectCommand, "alpha.log\r", refused + "ALPHA.LOG\""},
        {Commands::RenameProjectCommand, "alpha\ralpha.log\r", refused + "ALPHA.LOG\""},
        {Commands::RenameProjectCommand, "alpha.log\r", refused + "ALPHA.LOG\""},
        {Commands::HelpCommand, "", refused + "Quorva.hlp\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        // Taken anew for each row, as the bell count is never reset.
        const int bells = Headless::BellCount();
        Headless::PushKeys(c.Keys);
        const std::string shown = Trimmed(RunCommand(c.Code));
        EXPECT_EQ(shown, c.Message + "--Press ESC to continue.");
        EXPECT_EQ(Headless::BellCount() - bells, 1);
        // A file operation tried with the long name could leave an error code here; the refusal
        // must come before any.
        EXPECT_EQ(DosFiles::TakeResultCode(), 0);
    }
    EXPECT_EQ(drive.ReadFile(host + "/ALPHA"), "neighbour\r\n");
    EXPECT_FALSE(drive.Exists("ST_TIME.TMP"));
    // One entry means that ALPHA is still alone: no command created a log, a cut-off name or a
    // start time file in this directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.HostPath(host)),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
