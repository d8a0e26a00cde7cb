/*
 * Runs the begin, end and start-project commands against files on a temporary drive and checks
 * what they leave behind: the bytes of the log, the start-time file ST_TIME.TMP, the messages, the
 * questions and the bell count. An open session lives in two places, as a half-line at the end of
 * the log and as a record in ST_TIME.TMP, and ending it needs the two to agree. The fixture's idle
 * hook plays the user, answering messages and questions while a command waits for a key. What it
 * records adds up until a test clears it.
 */
#include "app/menu.h"
#include "app/outcome_messages.h"
#include "app/project_commands.h"
#include "platform/console/console.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "support/screen_fixture.h"
#include "support/temp_drive.h"

#include <filesystem>
#include <vector>

namespace {

using namespace App;
using namespace ProjectLog;
using namespace TestSupport;

// The hook takes this text on row 25 as the sign that a message is up, and cuts the row here so
// that the tests compare only the words before it.
const std::string Suffix = "--Press ESC to continue.";

std::string Blanks(size_t n) {
    return std::string(n, ' ');
}

// The worked example's log, line by line.
const std::string Fresh = NewLogText("ALPHA");
// The half-line that a begun session leaves at the end of the log, without a line end: 6 + 9 + 11
// + 6 + 8 = 40 characters. The date starts at offset 15, which is why DESIGN takes 9 blanks here
// and CODE takes 11 further down.
const std::string OpenLine = "DESIGN" + Blanks(9) + "MAR 7, 1988" + Blanks(6) + "09:15:00";
// What ending the session adds to the half-line: 6 + 8 + 9 + 8 + 2 = 33 characters, so a finished
// DESIGN line has 40 + 33 = 73. From 09:15:00 to 10:45:30 is 01:30:30.
const std::string Closing = Blanks(6) + "10:45:30" + Blanks(9) + "01:30:30\r\n";

// gtest builds a new fixture object for each test, so the drive, the recorded texts and the
// default answer start afresh each time.
class SessionsTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        WatchMessages();
    }
    // The hook's lambda holds this, so it must be gone before the fixture object is destroyed.
    void TearDown() override { Headless::SetIdleHook(nullptr); }

    // Each message as it stood on row 25, and ESC to dismiss it; each yes/no
    // question on the prompt's row 5, answered with Answer.
    void WatchMessages() {
        // Each call has to push a key that lets the waiting command go on. Row 25 is looked at
        // first, and the rows above are searched for a question only when no message is up. If
        // neither is found, the whole of row 25 is recorded as a message and ESC is sent, so a
        // wait that the test did not expect shows up as a wrong message.
        Headless::SetIdleHook([this] {
            std::string row = RowText(25);
            const size_t end = row.find(Suffix);
            if (end == std::string::npos) {
                // No message up: a question on the screen waits for its answer.
                for (int r = 1; r <= 24; ++r) {
                    const std::string asked = RowText(r);
                    const size_t at = asked.find(" (Y/N)? ");
                    if (at == std::string::npos) continue;
                    Questions.push_back(asked.substr(0, at));
                    Headless::PushKeys(std::string(1, Answer));
                    return;
                }
            }
            const size_t first = row.find_first_not_of(' ');
            Messages.push_back(end == std::string::npos ? row : row.substr(first, end - first));
            Headless::PushKeys("\x1b");
        });
    }

    // What a later start of the program has: the files, and nothing else.
    void NewRun() {
        // The hook is set again at the end, after the reset and the start-up. Drive and the
        // recorded lists are left alone, and the tests set the clock anew after this call.
        Headless::Reset();
        Console::StartUp();
        DosFiles::StartFailure why;
        ASSERT_TRUE(DosFiles::StartUp(why)) << why.Directory;
        WatchMessages();
    }

    std::string Log() const { return Drive.ReadFile("ALPHA.LOG"); }
    // Looks at the start-time file alone; whether the log ends in a half-line has to be checked
    // separately.
    bool SessionOpen() const { return Drive.Exists("ST_TIME.TMP"); }

    std::vector<std::string> RootFiles() const { return Drive.RootFiles(); }

    TempDrive Drive;
    std::vector<std::string> Messages;
    std::vector<std::string> Questions;
    // With N as the default, a test that does not set an answer expects a session it is asked
    // about to be kept.
    char Answer = 'N';
};

TEST_F(SessionsTest, WorkedExampleAcrossTwoRuns) {
    RunStartProject("ALPHA.LOG", "ALPHA");
    EXPECT_EQ(Messages, std::vector<std::string>{"File ALPHA.LOG has been created!"});
    EXPECT_EQ(Headless::BellCount(), 0);
    EXPECT_EQ(Log(), Fresh);
    // The sums below rest on this size: 37 + 5 + 2 = 44 for the title line, 20 + 9 + 2 = 31 for
    // the line with the total, and 76 for the headings with their line end.
    ASSERT_EQ(Log().size(), 151u);

    Messages.clear();
    RunBeginSession("ALPHA.LOG", "DESIGN");
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Log(), Fresh + OpenLine);
    EXPECT_EQ(OpenLine.size(), 40u);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "ALPHA.LOG 09:15:00\r\n");

    NewRun();
    // The end runs in a new start of the program, so the start time can come only from the files:
    // 10:45:30 less 09:15:00 gives 01:30:30.
    Headless::SetClock(1988, 3, 7, 10, 45, 30);
    RunEndSession();
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Headless::BellCount(), 0);
    // The total's nine characters begin at offset 44 + 20 = 64, the place that other tests read
    // and overwrite directly.
    const std::string want = Blanks(37) + "ALPHA\r\n  Time used so far :001:30:30\r\n" +
                             HeadingsLine() + "\r\n" + OpenLine + Closing;
    EXPECT_EQ(Log(), want);
    // The total is replaced by one of the same width, so the log grows by just the 73 characters
    // of the finished line.
    EXPECT_EQ(Log().size(), 151u + 73u);
    EXPECT_FALSE(SessionOpen());
    EXPECT_EQ(RootFiles(), std::vector<std::string>{"ALPHA.LOG"});
}

TEST_F(SessionsTest, SecondSessionOnDay17AcrossMidnightAddsUp) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    Headless::SetClock(1988, 3, 17, 23, 59, 30);
    RunBeginSession("ALPHA.LOG", "CODE");
    const std::string opening = "CODE" + Blanks(11) + "MAR 17, 1988" + Blanks(6) + "23:59:30";
    EXPECT_EQ(Log(), Fresh + opening);

    NewRun();
    // The time of day is now smaller than at the start, but the date has moved on: 30 seconds
    // before midnight and 10 after it make 00:00:40. The two-digit day makes the line one
    // character longer than the worked example's, 74 with its line end.
    Headless::SetClock(1988, 3, 18, 0, 0, 10);
    RunEndSession();
    const std::string line = opening + Blanks(6) + "00:00:10" + Blanks(9) + "00:00:40\r\n";
    EXPECT_EQ(line.size(), 72u + 2u);
    EXPECT_EQ(Log().substr(Fresh.size()), line);
    EXPECT_EQ(Log().substr(64, 9), "000:00:40");
    EXPECT_EQ(Log().size(), Fresh.size() + line.size());
}

TEST_F(SessionsTest, FullPathIsRecordedAndUsedAsGiven) {
    Drive.MakeDir("WORK");
    Drive.WriteFile("WORK/ALPHA.LOG", Fresh);
    RunBeginSession("C:\\WORK\\ALPHA.LOG", "DESIGN");
    // The name is stored as it was given, directory included, so that the end finds the log by the
    // same name.
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "C:\\WORK\\ALPHA.LOG 09:15:00\r\n");
    Headless::AdvanceClock(60);
    RunEndSession();
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Drive.ReadFile("WORK/ALPHA.LOG").substr(64, 9), "000:01:00");
}

TEST_F(SessionsTest, BeginThatCannotAppendLeavesBothFilesAsTheyWere) {
    // A log without a write bit refuses the append even to the super-user.
    Drive.WriteFile("ALPHA.LOG", Fresh);
    std::filesystem::permissions(Drive.HostPath("ALPHA.LOG"), std::filesystem::perms::owner_read);
    RunBeginSession("ALPHA.LOG", "DESIGN");
    EXPECT_EQ(Messages, std::vector<std::string>{"IO error #5"});
    EXPECT_EQ(Log(), Fresh);

    // A directory of that name exists, but nothing can be appended to it.
    Drive.MakeDir("BETA.LOG");
    RunBeginSession("BETA.LOG", "DESIGN");
    // Messages was not cleared after the first refusal, so 2 means one message for each failed
    // begin; the bell count adds up in the same way.
    EXPECT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Headless::BellCount(), 2);
    EXPECT_FALSE(SessionOpen());
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"ALPHA.LOG", "BETA.LOG"}));
}

TEST_F(SessionsTest, BeginOnMissingLogCreatesNothing) {
    RunBeginSession("C:\\GONE.LOG", "DESIGN");
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot find \"C:\\GONE.LOG\""});
    EXPECT_TRUE(RootFiles().empty());
}

TEST_F(SessionsTest, BeginWhileAnotherCopyHoldsTheSessionChangesNothing) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    // The record names another log, which is not even on the drive. Its presence alone is enough
    // to refuse the begin, and neither file may change.
    Drive.WriteFile("ST_TIME.TMP", "OTHER.LOG 08:00:00\r\n");
    RunBeginSession("ALPHA.LOG", "DESIGN");
    EXPECT_EQ(Messages, std::vector<std::string>{"One project already has been started !"});
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "OTHER.LOG 08:00:00\r\n");
    EXPECT_EQ(Log(), Fresh);
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"ALPHA.LOG", "ST_TIME.TMP"}));
}

TEST_F(SessionsTest, ASessionThatCannotBeEndedStaysUntilTheUserDropsIt) {
    // Contents from which no name and start time can be taken: nothing at all, no blank between
    // the two, no name before the blank, a long run without a blank, and a line end inside the
    // name.
    const std::string damaged[] = {
        "",
        "ALPHA.LOG09:15:00\r\n",
        " 09:15:00\r\n",
        std::string(5000, 'A'),
        "ALPHA.LOG\r\n 09:15:00\r\n",
    };
    for (const std::string& content : damaged) {
        for (const char answer : {'N', 'Y'}) {
            Messages.clear();
            Questions.clear();
            Answer = answer;
            // Both files are written again in each round, because Y in the round before has
            // removed ST_TIME.TMP.
            Drive.WriteFile("ALPHA.LOG", Fresh + OpenLine);
            Drive.WriteFile("ST_TIME.TMP", content);
            RunEndSession();
            EXPECT_EQ(Messages,
                      std::vector<std::string>{"No session can be read from \"ST_TIME.TMP\" !"})
                << content;
            EXPECT_EQ(Questions.size(), 1u) << content;
            EXPECT_EQ(Log(), Fresh + OpenLine) << content;
            EXPECT_EQ(SessionOpen(), answer == 'N') << content;
        }
    }
    // Not stuck: the next session begins as usual.
    Messages.clear();
    // The last round answered Y, so the start-time file is gone, while the log still ends in the
    // half-line of the dropped session. That half-line does not stop a new begin.
    RunBeginSession("ALPHA.LOG", "NEXT");
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(SessionOpen());
}

// Every End session from the menu that cannot finish names what stops it and
// asks to drop what is there, naming the session or, when ST_TIME.TMP tells
// of none, the file itself; N keeps all as it was, Y lets it go, and no log
// that cannot be ended in is changed.
TEST_F(SessionsTest, EveryEndThatCannotFinishOffersTheDrop) {
    namespace fs = std::filesystem;
    enum class Kind { Content, LinkTo, Directory };
    // One obstacle to ending a session, with the files that produce it and what the user is told
    // and asked. Each case runs once with N and once with Y, from files built anew.
    struct Case {
        const char* What;
        Kind StartKind;
        std::string Start;     // the content, or what the link leads to
        std::string LogBefore; // "-": no log
        bool ReadOnlyLog;
        std::string Message;
        std::string Question;
        std::string AfterDrop; // the message once dropped; empty: none
    };
    const std::string session = "ALPHA.LOG 09:15:00\r\n";
    const std::string damaged = "No session can be read from \"ST_TIME.TMP\" !";
    // This question is used when the record yields no log name. With a name but a spoilt time the
    // question names just the log, and with both it gives the time too.
    const std::string dropDamaged = "Drop the damaged \"ST_TIME.TMP\"";
    const std::string dropSession = "Drop the session begun at 09:15:00 in ALPHA.LOG";
    const Case cases[] = {
        {"an empty ST_TIME.TMP", Kind::Content, "", Fresh + OpenLine, false, damaged, dropDamaged,
         ""},
        {"no blank in it", Kind::Content, "ALPHA.LOG09:15:00\r\n", Fresh + OpenLine, false, damaged,
         dropDamaged, ""},
        {"a link to a file that holds no session", Kind::LinkTo, "NOTES.TXT", Fresh + OpenLine,
         false, "Cannot use \"ST_TIME.TMP\": it is not a file !", dropDamaged, ""},
        {"a link to nowhere", Kind::LinkTo, "nowhere", Fresh + OpenLine, false,
         "Cannot use \"ST_TIME.TMP\": it is not a file !", dropDamaged, ""},
        {"a directory", Kind::Directory, "", Fresh + OpenLine, false,
         "Cannot use \"ST_TIME.TMP\": it is not a file !", dropDamaged, ""},
        {"a spoilt start time and no open line", Kind::Content, "ALPHA.LOG 9:15\r\n", Fresh, false,
         damaged, "Drop the session in ALPHA.LOG", ""},
        {"a log that became read-only", Kind::Content, session, Fresh + OpenLine, true,
         "IO error #5", dropSession, "The session is dropped; its line stays in \"ALPHA.LOG\" !"},
        {"the log is gone", Kind::Content, session, "-", false, "Cannot find \"ALPHA.LOG\"",
         dropSession, ""},
        {"no project log", Kind::Content, session, "milk\r\n" + OpenLine, false,
         "Cannot use \"ALPHA.LOG\": it is not a project log !", dropSession, ""},
    };
    Drive.WriteFile("NOTES.TXT", "milk,eggs\r\n");
    for (const Case& c : cases) {
        for (const char answer : {'N', 'Y'}) {
            SCOPED_TRACE(std::string(c.What) + ", " + answer);
            Messages.clear();
            Questions.clear();
            Answer = answer;
            // The read-only case leaves a log without its write bit, so the rights are given back
            // before the log is removed for the next round.
            if (fs::exists(Drive.HostPath("ALPHA.LOG")))
                fs::permissions(Drive.HostPath("ALPHA.LOG"), fs::perms::owner_all);
            fs::remove(Drive.HostPath("ALPHA.LOG"));
            // fs::remove takes away a link itself and not what it leads to, removes an empty
            // directory as well, and does nothing when the name is missing, so one call clears up
            // after each kind of case.
            fs::remove(Drive.HostPath("ST_TIME.TMP"));
            if (c.LogBefore != "-") Drive.WriteFile("ALPHA.LOG", c.LogBefore);
            // The write bit goes only after the content has been written.
            if (c.ReadOnlyLog) fs::permissions(Drive.HostPath("ALPHA.LOG"), fs::perms::owner_read);
            if (c.StartKind == Kind::Content) Drive.WriteFile("ST_TIME.TMP", c.Start);
            // The target is relative and so is looked up beside the link: NOTES.TXT exists there,
            // and nowhere does not.
            if (c.StartKind == Kind::LinkTo)
                fs::create_symlink(c.Start, Drive.HostPath("ST_TIME.TMP"));
            if (c.StartKind == Kind::Directory) Drive.MakeDir("ST_TIME.TMP");
            // Later than the 09:15:00 in the records, so that the refusal for a clock set back
            // cannot take the place of the one under test.
            Headless::SetClock(1988, 3, 7, 10, 45, 30);
            // Goes through the menu's dispatcher, where the other tests call RunEndSession
            // directly.
            DispatchCommand(Commands::EndSessionCommand);

            std::vector<std::string> told{c.Message};
            if (answer == 'Y' && !c.AfterDrop.empty()) told.push_back(c.AfterDrop);
            EXPECT_EQ(Messages, told);
            EXPECT_EQ(Questions, std::vector<std::string>{c.Question});
            // symlink_status looks at the link itself. A check that follows links would report the
            // link to nowhere as missing even while it is still there.
            EXPECT_EQ(fs::symlink_status(Drive.HostPath("ST_TIME.TMP")).type() !=
                          fs::file_type::not_found,
                      answer == 'N');
            if (c.LogBefore != "-") {
                EXPECT_EQ(Log(), c.LogBefore) << "the log is never changed";
            }
        }
    }
    EXPECT_EQ(Drive.ReadFile("NOTES.TXT"), "milk,eggs\r\n") << "a link goes, never its file";
}

TEST_F(SessionsTest, AClockSetBackKeepsTheSessionUntilItReadsTrueAgain) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    Headless::SetClock(1988, 3, 7, 10, 0, 30);
    RunBeginSession("ALPHA.LOG", "DESIGN");
    // Thirty seconds before the start on the same day. Unlike the end after midnight, no later
    // date makes up for the smaller time, so the end is refused and the default N keeps the
    // session.
    Headless::SetClock(1988, 3, 7, 10, 0, 0);
    RunEndSession();
    EXPECT_EQ(Messages,
              std::vector<std::string>{"The clock reads earlier than the session's start !"});
    EXPECT_EQ(Questions,
              std::vector<std::string>{"Drop the session begun at 10:00:30 in ALPHA.LOG"});
    EXPECT_TRUE(SessionOpen()) << "N keeps it";
    EXPECT_EQ(Log(), Fresh + SessionOpening("DESIGN", "MAR 7, 1988", "10:00:30"));

    Messages.clear();
    // Exactly half an hour after 10:00:30. The last ten characters of the log are the line's
    // duration, eight of them, and the line end.
    Headless::SetClock(1988, 3, 7, 10, 30, 30);
    RunEndSession();
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Log().substr(Log().size() - 10), "00:30:00\r\n");
}

TEST_F(SessionsTest, DroppingASessionItCannotEndLeavesTheLogAsItIs) {
    struct Case {
        const char* What;
        std::string Before, After;
        std::string Question;
    };
    // In both cases the record can be read, but the end of the log is not the half-line it speaks
    // of: text follows it, or its start time is 08:00:00 and not 09:15:00. Before and After are
    // equal, since the drop removes the record and not a byte of the log.
    const Case cases[] = {
        {"a note saved after the open line", Fresh + OpenLine + "note\r\n",
         Fresh + OpenLine + "note\r\n", "Drop the session begun at 09:15:00 in ALPHA.LOG"},
        {"a line begun at another time", Fresh + "OTHER          MAR 7, 1988      08:00:00",
         Fresh + "OTHER          MAR 7, 1988      08:00:00",
         "Drop the session begun at 09:15:00 in ALPHA.LOG"},
    };
    for (const Case& c : cases) {
        Messages.clear();
        Questions.clear();
        Answer = 'Y';
        Drive.WriteFile("ALPHA.LOG", c.Before);
        Drive.WriteFile("ST_TIME.TMP", "ALPHA.LOG 09:15:00\r\n");
        RunEndSession();
        EXPECT_EQ(Questions, std::vector<std::string>{c.Question}) << c.What;
        EXPECT_EQ(Log(), c.After) << c.What;
        EXPECT_FALSE(SessionOpen()) << c.What;
    }
}

TEST_F(SessionsTest, FileWithoutTotalIsNotTouchedAndNamed) {
    // None has a nine-character total on its second line: other text, a total that is too short, a
    // blank line below a title full of colons, and no heading at all. The open line is sound in
    // each, so the missing total is what stops the end.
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
        RunEndSession();
        EXPECT_EQ(Log(), before);
        EXPECT_EQ(Messages,
                  std::vector<std::string>{"Cannot use \"ALPHA.LOG\": it is not a project log !"});
        EXPECT_TRUE(SessionOpen()) << "kept until the user drops it";
    }
}

TEST_F(SessionsTest, ColonInTitleIsNeverTakenForTheTotal) {
    RunStartProject("ALPHA.LOG", "A:B");
    const std::string fresh = Log();
    RunBeginSession("ALPHA.LOG", "DESIGN");
    Headless::SetClock(1988, 3, 7, 10, 45, 30);
    RunEndSession();
    EXPECT_EQ(Log().substr(0, 40), Blanks(38) + "A:");
    // The title is two characters shorter than ALPHA and is indented by one blank more, so the
    // total sits at 63 and not 64; it is searched for in the log as it was before the session.
    EXPECT_EQ(Log().substr(fresh.find("000:00:00"), 9), "001:30:30");
    EXPECT_EQ(Log().size(), fresh.size() + 73u);
}

TEST_F(SessionsTest, TotalStopsAt999HoursAndLineKeepsTrueTime) {
    std::string before = Fresh + OpenLine;
    // 999:00:00 plus 01:30:30 would be 1000:30:30, which does not fit the nine characters. The
    // total stops at 999:59:59 while the line still gets its 01:30:30.
    before.replace(64, 9, "999:00:00");
    Drive.WriteFile("ALPHA.LOG", before);
    Drive.WriteFile("ST_TIME.TMP", "ALPHA.LOG 09:15:00\r\n");
    Headless::SetClock(1988, 3, 7, 10, 45, 30);
    RunEndSession();
    std::string want = before + Closing;
    want.replace(64, 9, "999:59:59");
    EXPECT_EQ(Log(), want);
    EXPECT_EQ(Messages,
              std::vector<std::string>{"Cannot count the time used so far past 999:59:59"});
}

TEST_F(SessionsTest, EndWithoutAnOpenLineLeavesTheLogAsItWas) {
    // A start-time file whose half-line never reached the log, or was completed already.
    struct Case {
        std::string Before;
        std::string Message;
        bool Kept; // and the user is asked whether to drop it
    };
    // Only the second case drops the record without asking: the finished line shows that nothing
    // is left to end. In the other two the default N keeps it.
    const Case cases[] = {
        {Fresh, "No session is open in \"ALPHA.LOG\" !", true},
        {Fresh + OpenLine + Closing, "The session in \"ALPHA.LOG\" was ended already !", false},
        {"", "Cannot use \"ALPHA.LOG\": it is not a project log !", true},
    };
    for (const Case& c : cases) {
        Messages.clear();
        Questions.clear();
        Drive.WriteFile("ALPHA.LOG", c.Before);
        Drive.WriteFile("ST_TIME.TMP", "ALPHA.LOG 09:15:00\r\n");
        RunEndSession();
        EXPECT_EQ(Log(), c.Before);
        EXPECT_EQ(Messages, std::vector<std::string>{c.Message});
        EXPECT_EQ(SessionOpen(), c.Kept);
        EXPECT_EQ(Questions.size(), c.Kept ? 1u : 0u);
    }
}

TEST_F(SessionsTest, StartTimeFileThatIsNoFileIsNamedAsSuch) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    Drive.MakeDir("ST_TIME.TMP");
    RunBeginSession("ALPHA.LOG", "DESIGN");
    RunEndSession();
    // The same message is expected twice, once from the begin and once from the end.
    EXPECT_EQ(Messages,
              std::vector<std::string>(2, "Cannot use \"ST_TIME.TMP\": it is not a file !"));
    EXPECT_EQ(Log(), Fresh);
}

TEST_F(SessionsTest, EndOnVanishedLogReportsOnceAndKeepsTheSession) {
    Drive.WriteFile("ST_TIME.TMP", "C:\\GONE.LOG 09:15:00\r\n");
    RunEndSession();
    EXPECT_EQ(Messages, std::vector<std::string>{"Cannot find \"C:\\GONE.LOG\""});
    EXPECT_EQ(Headless::BellCount(), 1);
    EXPECT_EQ(RootFiles(), std::vector<std::string>{"ST_TIME.TMP"});
    // Once the log is back, the same session ends.
    Drive.WriteFile("GONE.LOG", Fresh + OpenLine);
    Messages.clear();
    // The clock has not moved from 09:15:00, so this also ends a session of no length.
    RunEndSession();
    EXPECT_TRUE(Messages.empty());
    EXPECT_FALSE(SessionOpen());
}

TEST_F(SessionsTest, StartProjectNamesTheFileItCannotCreate) {
    // From the root the name is shown as it was given; from C:\WORK the current directory is put
    // in front of it.
    RunStartProject("NODIR\\A.LOG", "A");
    Drive.MakeDir("WORK");
    DosFiles::ChangeDirectory("C:\\WORK");
    RunStartProject("NODIR\\A.LOG", "A");
    // A directory past 55 characters is cut there; the row then shortens the name in its middle.
    Drive.MakeDir("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF");
    // This directory has 2 + 6 * 9 = 56 characters, so the cut at 55 takes the last F, and the
    // message shows seven of the eight.
    DosFiles::ChangeDirectory("C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF");
    RunStartProject("X\\A.LOG", "A");
    EXPECT_EQ(Messages, (std::vector<std::string>{
                            "Cannot create the project file \"NODIR\\A.LOG\"",
                            "Cannot create the project file \"C:\\WORK\\NODIR\\A.LOG\"",
                            "Cannot create the project file \"C:\\...\\FFFFFFF\\X\\A.LOG\""}));
    // The three failed creations leave no result code pending for a later file operation to pick
    // up.
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

} // namespace
