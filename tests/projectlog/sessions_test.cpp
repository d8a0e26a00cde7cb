/*
 * Runs the project-log commands against a temporary drive and a scripted screen, then compares the
 * resulting files and messages with exact texts. StartProject writes a new log, BeginSession
 * appends a half-finished line and leaves ST_TIME.TMP with the log's name and the start time, and
 * EndSession uses that file to complete the line, raise the total and close the session. The files
 * are the only link between the two session commands, so some tests restart the simulated program
 * with NewRun in between. Messages gathers what appears on row 25 until a test clears it.
 */
#include "platform/console.h"
#include "platform/dos_files.h"
#include "projectlog/log_format.h"
#include "projectlog/project_commands.h"
#include "projectlog/start_time_file.h"
#include "projectlog/tell_user.h"
#include "support/screen_fixture.h"
#include "support/temp_drive.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace ProjectLog;
using namespace TestSupport;

constexpr uint8_t BeginCode = 0;
constexpr uint8_t EndCode = 1;
constexpr uint8_t StartCode = 5;
const std::string Suffix = "--Press ESC to continue.";

std::string Blanks(size_t n) {
    return std::string(n, ' ');
}

// The worked example's log, line by line.
const std::string Fresh = NewLogText("ALPHA");
// An open line has no line end: 15 columns of name, 11 of date, 6 blanks and 8 of time make 40
// bytes. EndSession can therefore finish it by appending to the log.
const std::string OpenLine = "DESIGN" + Blanks(9) + "MAR 7, 1988" + Blanks(6) + "09:15:00";
// From 09:15:00 to 10:45:30 is 01:30:30. These 33 bytes bring the finished line to 73, line end
// included.
const std::string Closing = Blanks(6) + "10:45:30" + Blanks(9) + "01:30:30\r\n";

class SessionsTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        WatchMessages();
    }
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { Headless::SetIdleHook(nullptr); }

    // Each message as it stood on row 25, and ESC to dismiss it.
    void WatchMessages() {
        // Runs when the program waits for a key, which is when a message is complete on the
        // screen. The pushed ESC ends that wait; without it the command under test would never
        // return.
        Headless::SetIdleHook([this] {
            std::string row = RowText(25);
            const size_t end = row.find(Suffix);
            const size_t first = row.find_first_not_of(' ');
            // Only the text between the leading blanks and the suffix is kept. A row without the
            // suffix is stored whole, so an unexpected wait shows up as a mismatch in Messages.
            Messages.push_back(end == std::string::npos ? row : row.substr(first, end - first));
            Headless::PushKeys("\x1b");
        });
    }

    // What a later start of the program has: the files, and nothing else.
    void NewRun() {
        // Drive and Messages survive, while console and DOS state start afresh. The tests set the
        // clock again after this call, and the message hook is installed anew.
        Headless::Reset();
        Console::StartUp();
        std::string why;
        ASSERT_TRUE(DosFiles::StartUp(why)) << why;
        WatchMessages();
    }

    std::string Log() const { return Drive.ReadFile("ALPHA.LOG"); }
    // The existence of this file is what marks a session as open, whatever it contains.
    bool SessionOpen() const { return Drive.Exists("ST_TIME.TMP"); }

    // Files of the drive's root, to see that nothing is left lying about.
    std::vector<std::string> RootFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Drive.Root()))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDrive Drive;
    std::vector<std::string> Messages;
};

TEST_F(SessionsTest, WorkedExampleAcrossTwoRuns) {
    StartProject("ALPHA.LOG", "ALPHA", StartCode);
    EXPECT_EQ(Messages, std::vector<std::string>{"File ALPHA.LOG has been created!"});
    // The success message is silent; the failure tests below expect one bell for each message.
    EXPECT_EQ(Headless::BellCount(), 0);
    EXPECT_EQ(Log(), Fresh);
    ASSERT_EQ(Log().size(), 151u);

    Messages.clear();
    BeginSession("ALPHA.LOG", "DESIGN", BeginCode);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Log(), Fresh + OpenLine);
    EXPECT_EQ(OpenLine.size(), 40u);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "ALPHA.LOG 09:15:00\r\n");

    NewRun();
    Headless::SetClock(1988, 3, 7, 10, 45, 30);
    EndSession(EndCode);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Headless::BellCount(), 0);
    // The title is indented by (80 - 5) / 2 = 37 blanks. The total is rewritten in place at the
    // same width, so the log grows only by the 73 bytes of the session line.
    const std::string want = Blanks(37) + "ALPHA\r\n  Time used so far :001:30:30\r\n" +
                             HeadingsLine() + "\r\n" + OpenLine + Closing;
    EXPECT_EQ(Log(), want);
    EXPECT_EQ(Log().size(), 151u + 73u);
    EXPECT_FALSE(SessionOpen());
    EXPECT_EQ(RootFiles(), std::vector<std::string>{"ALPHA.LOG"});
}

// The end time is earlier in the day than the start, so a plain subtraction would go negative.
// 23:59:30 to 00:00:10 must count as 30 + 10 = 40 seconds. The two-digit day also makes the line
// one byte longer than in the worked example.
TEST_F(SessionsTest, SecondSessionOnDay17AcrossMidnightAddsUp) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    Headless::SetClock(1988, 3, 17, 23, 59, 30);
    BeginSession("ALPHA.LOG", "CODE", BeginCode);
    const std::string opening = "CODE" + Blanks(11) + "MAR 17, 1988" + Blanks(6) + "23:59:30";
    EXPECT_EQ(Log(), Fresh + opening);

    NewRun();
    Headless::SetClock(1988, 3, 18, 0, 0, 10);
    EndSession(EndCode);
    const std::string line = opening + Blanks(6) + "00:00:10" + Blanks(9) + "00:00:40\r\n";
    EXPECT_EQ(line.size(), 72u + 2u);
    EXPECT_EQ(Log().substr(Fresh.size()), line);
    // The total starts at byte 64: 37 blanks, 5 of title and 2 of line end make 44, and the label
    // before the digits takes 20 more.
    EXPECT_EQ(Log().substr(64, 9), "000:00:40");
    EXPECT_EQ(Log().size(), Fresh.size() + line.size());
}

// The start-time file keeps the path exactly as it was passed, and EndSession finds the log
// through it. Begin and end happen here within one run, 60 seconds apart.
TEST_F(SessionsTest, FullPathIsRecordedAndUsedAsGiven) {
    Drive.MakeDir("WORK");
    Drive.WriteFile("WORK/ALPHA.LOG", Fresh);
    BeginSession("C:\\WORK\\ALPHA.LOG", "DESIGN", BeginCode);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "C:\\WORK\\ALPHA.LOG 09:15:00\r\n");
    Headless::AdvanceClock(60);
    EndSession(EndCode);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Drive.ReadFile("WORK/ALPHA.LOG").substr(64, 9), "000:01:00");
}

TEST_F(SessionsTest, BeginThatCannotAppendLeavesBothFilesAsTheyWere) {
    // A log without a write bit refuses the append even to the super-user.
    Drive.WriteFile("ALPHA.LOG", Fresh);
    // This replaces the whole permission set, leaving read for the owner and no write bit at all.
    std::filesystem::permissions(Drive.HostPath("ALPHA.LOG"), std::filesystem::perms::owner_read);
    BeginSession("ALPHA.LOG", "DESIGN", BeginCode);
    EXPECT_EQ(Messages, std::vector<std::string>{"IO error #5"});
    EXPECT_EQ(Log(), Fresh);

    // A directory of that name exists, but nothing can be appended to it.
    Drive.MakeDir("BETA.LOG");
    BeginSession("BETA.LOG", "DESIGN", BeginCode);
    // Messages is not cleared between the two attempts, so both counts include the first failure.
    EXPECT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Headless::BellCount(), 2);
    // A failed append must give up the claim too, or the next BeginSession would report a session
    // that never started.
    EXPECT_FALSE(SessionOpen());
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"ALPHA.LOG", "BETA.LOG"}));
}

TEST_F(SessionsTest, BeginOnMissingLogCreatesNothing) {
    BeginSession("C:\\GONE.LOG", "DESIGN", BeginCode);
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot find \"C:\\GONE.LOG\""});
    EXPECT_TRUE(RootFiles().empty());
}

// An existing ST_TIME.TMP blocks the new session even though it names a different log. Neither
// file may change, since the other copy still needs its start time.
TEST_F(SessionsTest, BeginWhileAnotherCopyHoldsTheSessionChangesNothing) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    Drive.WriteFile("ST_TIME.TMP", "OTHER.LOG 08:00:00\r\n");
    BeginSession("ALPHA.LOG", "DESIGN", BeginCode);
    EXPECT_EQ(Messages, std::vector<std::string>{std::string(AlreadyStartedText)});
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "OTHER.LOG 08:00:00\r\n");
    EXPECT_EQ(Log(), Fresh);
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"ALPHA.LOG", "ST_TIME.TMP"}));
}

// Real processes compete for the same file, because a check followed by a separate create could
// let two of them through. Several rounds give the race more chances to appear.
TEST_F(SessionsTest, OfProgramsClaimingAtOnceExactlyOneWins) {
    constexpr int Rounds = 10;
    constexpr int Copies = 6;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<pid_t> children;
        for (int i = 0; i < Copies; ++i) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                const Claim c = ClaimStartTimeFile(StartTimeLine("COPY" + std::to_string(i), "x"));
                // The outcome travels back as the exit status. _exit skips the test framework's
                // cleanup and static destructors, which belong to the parent.
                _exit(static_cast<int>(c.Outcome));
            }
            children.push_back(pid);
        }
        int claimed = 0;
        for (pid_t pid : children) {
            int status = 0;
            // Waiting for each child also guarantees that no claim is still in progress when the
            // drive is inspected.
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == static_cast<int>(ClaimOutcome::Claimed)) ++claimed;
        }
        EXPECT_EQ(claimed, 1) << "round " << round;
        // The losers must leave no scratch files of their own behind.
        EXPECT_EQ(RootFiles(), std::vector<std::string>{"ST_TIME.TMP"});
        const std::string held = Drive.ReadFile("ST_TIME.TMP");
        EXPECT_EQ(held.substr(0, 4), "COPY");
        // COPY plus one digit, a blank, x and the line end make 9 bytes. Any other size would mean
        // a partial line or a mixture of two.
        EXPECT_EQ(held.size(), 5u + 1u + 1u + 2u) << "one whole line";
        // The next round needs an unclaimed drive, otherwise none of its children could win.
        std::filesystem::remove(Drive.HostPath("ST_TIME.TMP"));
    }
}

TEST_F(SessionsTest, DamagedStartTimeFileIsRemovedAndLogUntouched) {
    // Among these are a line with no blank between name and time, one with no name, one far too
    // long with no time, and one with a line break inside the name. Each must be rejected before
    // the log is touched.
    const std::string damaged[] = {
        "",
        "ALPHA.LOG09:15:00\r\n",
        " 09:15:00\r\n",
        std::string(5000, 'A'),
        "ALPHA.LOG\r\n 09:15:00\r\n",
    };
    for (const std::string& content : damaged) {
        Messages.clear();
        Drive.WriteFile("ALPHA.LOG", Fresh + OpenLine);
        Drive.WriteFile("ST_TIME.TMP", content);
        EndSession(EndCode);
        EXPECT_EQ(Messages, std::vector<std::string>{std::string(DamagedStartTimeText)}) << content;
        EXPECT_EQ(Log(), Fresh + OpenLine) << content;
        EXPECT_FALSE(SessionOpen()) << content;
    }
    // Not stuck: the next session begins as usual.
    Messages.clear();
    BeginSession("ALPHA.LOG", "NEXT", BeginCode);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(SessionOpen());
}

// A missing or malformed total must not cost the user the session line. The samples include a
// total with too few fields and a title full of colons, neither of which may be overwritten.
TEST_F(SessionsTest, LogWithoutTotalGetsOnlyItsLineCompleted) {
    const std::string logs[] = {
        "TITLE\r\nno total here\r\n" + OpenLine,
        "TITLE\r\n  Time used so far :000:00\r\n" + OpenLine,
        "  T:I:T:L:E  \r\n\r\n" + OpenLine,
        OpenLine,
    };
    for (const std::string& before : logs) {
        Messages.clear();
        Drive.WriteFile("ALPHA.LOG", before);
        Drive.WriteFile("ST_TIME.TMP", "ALPHA.LOG 09:15:00\r\n");
        Headless::SetClock(1988, 3, 7, 10, 45, 30);
        EndSession(EndCode);
        // Comparing the whole text proves that the closing part was appended and no earlier byte
        // changed.
        EXPECT_EQ(Log(), before + Closing);
        EXPECT_EQ(Messages, std::vector<std::string>{NoTotalText("ALPHA.LOG")});
        EXPECT_FALSE(SessionOpen());
    }
}

TEST_F(SessionsTest, ColonInTitleIsNeverTakenForTheTotal) {
    StartProject("ALPHA.LOG", "A:B", StartCode);
    const std::string fresh = Log();
    BeginSession("ALPHA.LOG", "DESIGN", BeginCode);
    Headless::SetClock(1988, 3, 7, 10, 45, 30);
    EndSession(EndCode);
    EXPECT_EQ(Log().substr(0, 40), Blanks(38) + "A:");
    // The three-character title is indented by 38, which puts the total at byte 63 instead of 64,
    // so its place is looked up in the fresh log.
    EXPECT_EQ(Log().substr(fresh.find("000:00:00"), 9), "001:30:30");
    EXPECT_EQ(Log().size(), fresh.size() + 73u);
}

// 999:00:00 plus 01:30:30 would be 1000:30:30, which does not fit the nine-character field. The
// total stays at 999:59:59, while the session line still records 01:30:30.
TEST_F(SessionsTest, TotalStopsAt999HoursAndLineKeepsTrueTime) {
    std::string before = Fresh + OpenLine;
    before.replace(64, 9, "999:00:00");
    Drive.WriteFile("ALPHA.LOG", before);
    Drive.WriteFile("ST_TIME.TMP", "ALPHA.LOG 09:15:00\r\n");
    Headless::SetClock(1988, 3, 7, 10, 45, 30);
    EndSession(EndCode);
    std::string want = before + Closing;
    want.replace(64, 9, "999:59:59");
    EXPECT_EQ(Log(), want);
    EXPECT_EQ(Messages, std::vector<std::string>{std::string(TotalAtLimitText)});
}

// With no half-line at the end there is nothing to complete, and appending would produce a stray
// fragment. The session is closed all the same, so the leftover start-time file cannot block the
// next one.
TEST_F(SessionsTest, EndWithoutAnOpenLineLeavesTheLogAsItWas) {
    // A start-time file whose half-line never reached the log.
    for (const std::string& before : {Fresh, Fresh + OpenLine + Closing, std::string()}) {
        Messages.clear();
        Drive.WriteFile("ALPHA.LOG", before);
        Drive.WriteFile("ST_TIME.TMP", "ALPHA.LOG 09:15:00\r\n");
        EndSession(EndCode);
        EXPECT_EQ(Log(), before);
        EXPECT_EQ(Messages, std::vector<std::string>{NoOpenLineText("ALPHA.LOG")});
        EXPECT_FALSE(SessionOpen());
    }
}

TEST_F(SessionsTest, StartTimeFileThatCannotBeOpenedCountsAsAnOpenSession) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    // A directory of that name stands in the way of creating the file, which gives a claim that
    // fails for a reason other than another session.
    Drive.MakeDir("ST_TIME.TMP");
    BeginSession("ALPHA.LOG", "DESIGN", BeginCode);
    EXPECT_EQ(Messages, std::vector<std::string>{std::string(AlreadyStartedText)});
    EXPECT_EQ(Log(), Fresh);
}

// The start-time file is removed even though its log is gone; otherwise each later begin would be
// refused.
TEST_F(SessionsTest, EndOnVanishedLogReportsOnceAndClosesSession) {
    Drive.WriteFile("ST_TIME.TMP", "C:\\GONE.LOG 09:15:00\r\n");
    EndSession(EndCode);
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot find \"C:\\GONE.LOG\""});
    EXPECT_EQ(Headless::BellCount(), 1);
    EXPECT_TRUE(RootFiles().empty());
}

TEST_F(SessionsTest, StartProjectNamesTheFileItCannotCreate) {
    StartProject("NODIR\\A.LOG", "A", StartCode);
    Drive.MakeDir("WORK");
    // The same relative name is shown as given from the root, but with its full path from C:\WORK,
    // so the user can tell where creation failed.
    DosFiles::ChangeDirectory("C:\\WORK");
    StartProject("NODIR\\A.LOG", "A", StartCode);
    EXPECT_EQ(Messages, (std::vector<std::string>{
                            "Cannot create the project file \"NODIR\\A.LOG\"",
                            "Cannot create the project file \"C:\\WORK\\NODIR\\A.LOG\""}));
    // A failed create must not leave an error code pending, where a later file operation could be
    // blamed for it.
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

} // namespace
