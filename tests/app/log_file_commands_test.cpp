/*
 * Runs the print, rename and zap commands on a temporary drive with a headless screen and checks
 * what they leave on disk, at the printer and on row 25. The fixture's idle hook plays the user:
 * when a command waits for a key, it notes the question and message rows and supplies the next
 * answer. The print tests add a printer target, passed through the environment, that points at a
 * host file. Answers must be queued before the command starts, since it runs to its end inside one
 * call.
 */
#include "app/project_commands.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/printer.h"
#include "screen/text_format.h"
#include "screen/windows.h"
#include "support/screen_fixture.h"
#include "support/temp_drive.h"

#include <cstdlib>
#include <deque>
#include <vector>

namespace {

using namespace TestSupport;

const std::string Suffix = "--Press ESC to continue.";

class LogFileCommandsTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Screen::SelectWindow(Screen::Window(Screen::PromptWindow));
        // Each wait records the question row and the message row, then answers.
        Headless::SetIdleHook([this] {
            Questions.push_back(RowText(13));
            std::string row = RowText(25);
            // Row 25 counts as a message only if it carries the suffix; the stored text drops that
            // suffix and the centring blanks, so tests compare the bare wording.
            const size_t end = row.find(Suffix);
            if (end != std::string::npos) {
                // The suffix starts with a dash, so a non-blank is found at or before end and the
                // length cannot wrap.
                const size_t first = row.find_first_not_of(' ');
                Messages.push_back(row.substr(first, end - first));
            }
            PushNextAnswer(Answers);
        });
    }
    void TearDown() override { Headless::SetIdleHook(nullptr); }

    TempDrive Drive;
    std::deque<char> Answers;
    std::vector<std::string> Questions;
    std::vector<std::string> Messages;
};

class PrintLogTest : public LogFileCommandsTest {
  protected:
    void SetUp() override {
        LogFileCommandsTest::SetUp();
        // The target lies one level above the drive's root, so the printed text does not turn up
        // among the files of C:.
        PrinterPath = Drive.Root() + "/../lpt1.txt";
        setenv("QUORVANT_PRINTER", PrinterPath.c_str(), 1);
    }
    void TearDown() override {
        // The variable belongs to the whole process; left set, it would steer the printer of later
        // tests.
        unsetenv("QUORVANT_PRINTER");
        LogFileCommandsTest::TearDown();
    }
    std::string Printed() const { return Drive.ReadFile("../lpt1.txt"); }

    std::string PrinterPath;
};

TEST_F(PrintLogTest, LinesAreCutAt80AndEndInCrLf) {
    const std::string long1(120, 'L');
    const std::string exact(80, 'E');
    // Five lines cover the rules: 120 characters lose 40, exactly 80 stay whole, an empty line
    // survives, a short one is unchanged, and the open last line gains the CR LF it lacks.
    Drive.WriteFile("A.LOG", long1 + "\r\n\r\n" + exact + "\r\nshort\r\nOPEN LINE");
    App::RunPrintLog("C:\\A.LOG");
    EXPECT_EQ(Printed(), long1.substr(0, 80) + "\r\n\r\n" + exact + "\r\nshort\r\nOPEN LINE\r\n");
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(Questions.empty()) << "Print log waits for nothing";
}

TEST_F(PrintLogTest, MissingLogPrintsAndShowsNothing) {
    App::RunPrintLog("C:\\GONE.LOG");
    EXPECT_EQ(Printed(), "");
    EXPECT_TRUE(Questions.empty());
    EXPECT_EQ(Headless::BellCount(), 0);
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk) << "nothing left pending";
}

TEST_F(PrintLogTest, AJobThePrinterDidNotGetIsReportedOnceWithHostTextMadeSafe) {
    Drive.WriteFile("A.LOG", "line\r\n");
    // Each target gives way at its slashes, so the request to press ESC stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/nonexistent\x1b]0;x\x07/lpt", "Cannot print to \"/.../lpt\": no such directory"},
        {"/no/l\x1bp", "Cannot print to \"/no/l\\x1bp\": no such directory"},
    };
    for (const auto& [target, message] : cases) {
        setenv("QUORVANT_PRINTER", target, 1);
        std::vector<std::string> rows;
        // This replaces the fixture's hook, so rows holds the untrimmed row 25 and its size counts
        // the waits: one per failed job.
        Headless::SetIdleHook([&] {
            rows.push_back(RowText(25));
            Headless::PushKeys("\x1b");
        });
        App::RunPrintLog("C:\\A.LOG");
        ASSERT_EQ(rows.size(), 1u) << target;
        const std::string shown =
            Screen::CentreText(std::string(message) + "--Press ESC to continue.");
        EXPECT_EQ(rows[0], shown + std::string(80 - shown.size(), ' ')) << target;
    }
    EXPECT_EQ(Headless::BellCount(), 2);
}

TEST_F(LogFileCommandsTest, RenameMovesTheLog) {
    Drive.WriteFile("A.LOG", "alpha");
    App::RunRenameProject("C:\\A.LOG", "B.LOG");
    EXPECT_FALSE(Drive.Exists("A.LOG"));
    EXPECT_EQ(Drive.ReadFile("B.LOG"), "alpha");
    EXPECT_TRUE(Messages.empty());
}

TEST_F(LogFileCommandsTest, RenameOntoExistingNameLeavesBoth) {
    Drive.WriteFile("A.LOG", "alpha");
    Drive.WriteFile("B.LOG", "beta");
    App::RunRenameProject("C:\\A.LOG", "B.LOG");
    EXPECT_EQ(Messages, std::vector<std::string>{"The file \"B.LOG\" already exists"});
    EXPECT_EQ(Headless::BellCount(), 1);
    EXPECT_EQ(Drive.ReadFile("A.LOG"), "alpha");
    EXPECT_EQ(Drive.ReadFile("B.LOG"), "beta");
}

TEST_F(LogFileCommandsTest, MissingLogCannotBeRenamedOrZapped) {
    App::RunRenameProject("C:\\GONE.LOG", "B.LOG");
    App::RunZapProject("C:\\GONE.LOG");
    EXPECT_EQ(Messages, (std::vector<std::string>{"Cannot find \"C:\\GONE.LOG\"",
                                                  "Cannot find \"C:\\GONE.LOG\""}));
    EXPECT_EQ(Headless::BellCount(), 0) << "these two come without a beep";
    EXPECT_FALSE(Drive.Exists("B.LOG"));
}

TEST_F(LogFileCommandsTest, ZapAsksAndObeysTheAnswer) {
    Drive.WriteFile("A.LOG", "alpha");
    // The x is no answer, so the command waits again and takes the n; each wait adds a question
    // row, hence the look at front() below.
    Answers = {'x', 'n'};
    App::RunZapProject("C:\\A.LOG");
    ASSERT_FALSE(Questions.empty());
    EXPECT_EQ(Questions.front(), "Destroy C:\\A.LOG (Y/N)? " + std::string(56, ' '));
    EXPECT_TRUE(Drive.Exists("A.LOG"));

    Answers = {'y'};
    App::RunZapProject("C:\\A.LOG");
    EXPECT_FALSE(Drive.Exists("A.LOG"));
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Headless::BellCount(), 0);
}

TEST_F(LogFileCommandsTest, ZapOfTheLogWithTheOpenSessionSaysTheSessionIsGone) {
    Drive.WriteFile("A.LOG", "alpha");
    // The start-time file names the very log being zapped, which is what makes zap remove both
    // files and say so.
    Drive.WriteFile("ST_TIME.TMP", "C:\\A.LOG 09:15:00\r\n");
    Answers = {'y'};
    App::RunZapProject("C:\\A.LOG");
    EXPECT_EQ(Messages, std::vector<std::string>{"The session open in \"C:\\A.LOG\" is gone too"});
    EXPECT_EQ(Headless::BellCount(), 0);
    EXPECT_FALSE(Drive.Exists("A.LOG"));
    EXPECT_FALSE(Drive.Exists("ST_TIME.TMP"));
}

} // namespace
