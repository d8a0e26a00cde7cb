// ReadLogEnds on logs ending every way a byte 26 can leave them, and on logs
// that may only be read.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "projectlog/log_ends.h"
#include "projectlog/log_format.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace ProjectLog;
using TestSupport::TempDrive;

const std::string Fresh = NewLogText("ALPHA"); // three lines
// A session without its finish and without CR LF: a log ending like this is open.
const std::string Opening = SessionOpening("DESIGN", "MAR 7, 1988", "09:15:00");
const std::string Closed = Opening + SessionClosing("10:45:30", "01:30:30");
// Without the CR LF, as LastLine is returned.
const std::string ClosedLine = Closed.substr(0, Closed.size() - 2);

class LogEndsTest : public ::testing::Test {
  protected:
    // ReadLogEnds reports trouble in Failure and must not leave a result code behind for the next
    // file operation, even after a failed read.
    void TearDown() override {
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk) << "nothing is left pending";
    }
    TempDrive Drive;
};

TEST_F(LogEndsTest, OnlyARunOfByte26ThatEndsTheLogIsItsEnd) {
    std::string many; // more than 64 KiB
    for (int i = 0; i < 1000; ++i) many += Closed;
    // A CR LF split across the first two 64 KiB counted, before the last 1024 bytes.
    const std::string split = Fresh + std::string(65535 - Fresh.size(), 'P') + "\r\n";
    struct Case {
        const char* What;
        std::string Text;
        bool Open;
        std::string LastLine;
        long long StrayLine; // 0: none
    };
    const Case cases[] = {
        {"an empty log", "", false, "", 0},
        {"an open line", Fresh + Opening, true, Opening, 0},
        {"a closed line", Fresh + Closed, false, ClosedLine, 0},
        {"a closed line, then ^Z", Fresh + Closed + "\x1a", false, ClosedLine, 0},
        {"a closed line, then ^Z^Z", Fresh + Closed + "\x1a\x1a", false, ClosedLine, 0},
        {"an open line, then ^Z", Fresh + Opening + "\x1a", true, Opening, 0},
        {"nothing but ^Z", "\x1a", false, "", 0},
        {"^Z, then a session line", Fresh + "\x1a" + Closed, false, "\x1a" + ClosedLine, 4},
        {"^Z, then CR LF", Fresh + Closed + "\x1a\r\n", false, "\x1a", 5},
        {"^Z, then an open line", Fresh + Closed + "\x1a" + Opening, true, "\x1a" + Opening, 5},
        {"^Z within a line", Fresh + "DESIGN\x1aXYZ\r\n", false, "DESIGN\x1aXYZ", 4},
        {"lone LF and CR before it", "A\nB\rC\r\n\x1a" + Closed, false, "\x1a" + ClosedLine, 4},
        {"a run longer than appending cuts", Fresh + Closed + std::string(200, '\x1a'), true,
         std::string(72, '\x1a'), 5},
        {"^Z before the last 1024 bytes", Fresh + "\x1a" + many, false, ClosedLine, 0},
        {"^Z after 64 KiB", Fresh + many + "\x1a" + Closed, false, "\x1a" + ClosedLine, 1004},
        {"^Z after a CR LF across two reads", split + many + "\x1a" + Closed, false,
         "\x1a" + ClosedLine, 1005},
    };
    for (const Case& c : cases) {
        Drive.WriteFile("ALPHA.LOG", c.Text);
        // Read alone, where its folder is locked (its size then not asked
        // first), and through the file a plan opens to write its changes.
        DosFiles::Changes plan;
        const LogEnds alone = ReadLogEnds("ALPHA.LOG");
        DosFiles::Lock lock;
        ASSERT_EQ(DosFiles::LockForWriting(lock, {"ALPHA.LOG"}).Outcome,
                  DosFiles::LockOutcome::Held);
        for (const LogEnds& ends :
             {alone, ReadLogEnds("ALPHA.LOG"), ReadLogEnds("ALPHA.LOG", plan)}) {
            EXPECT_EQ(ends.Failure, DosFiles::ResultOk) << c.What;
            EXPECT_EQ(ends.Open, c.Open) << c.What;
            EXPECT_EQ(ends.LastLine, c.LastLine) << c.What;
            EXPECT_EQ(ends.StrayEndMark, c.StrayLine != 0) << c.What;
            EXPECT_EQ(ends.StrayEndMarkLine, c.StrayLine) << c.What;
            EXPECT_EQ(ends.Head, c.Text.substr(0, HeadLimit)) << c.What;
        }
        EXPECT_EQ(plan.Open.size(), 1u) << c.What;
    }
}

// Read through a plan's file, the log is written through the same one.
TEST_F(LogEndsTest, APlanWritesThroughTheFileItsEndsWereReadFrom) {
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    DosFiles::Changes plan;
    const LogEnds ends = ReadLogEnds("ALPHA.LOG", plan);
    DosFiles::PlanAppend(plan, "ALPHA.LOG", SessionClosing("10:45:30", "01:30:30"));
    EXPECT_EQ(plan.Open.size(), 1u);
    ASSERT_EQ(DosFiles::Commit(plan), DosFiles::ResultOk);
    EXPECT_EQ(ends.LastLine, Opening);
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Fresh + Closed);
}

TEST_F(LogEndsTest, ALogThatMayOnlyBeReadIsRead) {
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    chmod(Drive.HostPath("ALPHA.LOG").c_str(), 0444);
    const LogEnds ends = ReadLogEnds("ALPHA.LOG");
    EXPECT_EQ(ends.Failure, DosFiles::ResultOk);
    EXPECT_TRUE(ends.Open);
    EXPECT_EQ(ends.LastLine, Opening);

    // A plan that may not write it still has it read, and fails as it would have.
    DosFiles::Changes plan;
    const LogEnds viaPlan = ReadLogEnds("ALPHA.LOG", plan);
    EXPECT_EQ(viaPlan.Failure, DosFiles::ResultOk);
    EXPECT_EQ(viaPlan.LastLine, Opening);
    EXPECT_EQ(plan.Failure, DosFiles::ResultAccessDenied);

    Drive.MakeDir("BETA.LOG");
    EXPECT_EQ(ReadLogEnds("BETA.LOG").Failure, DosFiles::ResultAccessDenied);
    EXPECT_EQ(ReadLogEnds("GONE.LOG").Failure, DosFiles::ResultBadName);
    {
        // Alike where the folder is locked and what the file is, not asked, is told by its read.
        DosFiles::Lock lock;
        ASSERT_EQ(DosFiles::LockForWriting(lock, {"BETA.LOG"}).Outcome,
                  DosFiles::LockOutcome::Held);
        EXPECT_EQ(ReadLogEnds("BETA.LOG").Failure, DosFiles::ResultAccessDenied);
        EXPECT_EQ(ReadLogEnds("GONE.LOG").Failure, DosFiles::ResultBadName);
        EXPECT_EQ(ReadLogEnds("ALPHA.LOG").LastLine, Opening);
    }
    DosFiles::Changes another;
    EXPECT_EQ(ReadLogEnds("GONE.LOG", another).Failure, DosFiles::ResultBadName);
}

} // namespace
