// The log operations on a temporary drive, with no screen: each outcome, the
// values it carries and the files it leaves.
#include "platform/dos/dos_files.h"
#include "platform/dos/printer.h"
#include "projectlog/log_file_operations.h"
#include "projectlog/log_format.h"
#include "projectlog/sessions.h"
#include "projectlog/start_project.h"
#include "projectlog/start_time_file.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace ProjectLog;
using TestSupport::TempDrive;

const std::string Fresh = NewLogText("ALPHA");
const std::string Opening = SessionOpening("DESIGN", "MAR 7, 1988", "09:15:00");
const std::string Started = "ALPHA.LOG 09:15:00\r\n";

class OperationsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk) << "nothing is left pending";
    }
    std::string Log() const { return Drive.ReadFile("ALPHA.LOG"); }
    std::vector<std::string> RootFiles() const { return Drive.RootFiles(); }
    void ReadOnly(const std::string& name) const {
        std::filesystem::permissions(Drive.HostPath(name), std::filesystem::perms::owner_read);
    }

    TempDrive Drive;
};

TEST_F(OperationsTest, BeginSessionOutcomes) {
    struct Case {
        const char* What;
        bool Log, ReadOnlyLog, Open;
        BeginOutcome Want;
        uint8_t Failure;
    };
    const Case cases[] = {
        {"a log and no session", true, false, false, BeginOutcome::Began, 0},
        {"a session already open", true, false, true, BeginOutcome::AlreadyOpen, 0},
        {"no log", false, false, false, BeginOutcome::Failed, DosFiles::ResultBadName},
        {"a log that cannot be written", true, true, false, BeginOutcome::Failed,
         DosFiles::ResultAccessDenied},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Drive.HostPath("ALPHA.LOG"));
        std::filesystem::remove(Drive.HostPath("ST_TIME.TMP"));
        if (c.Log) Drive.WriteFile("ALPHA.LOG", Fresh);
        if (c.ReadOnlyLog) ReadOnly("ALPHA.LOG");
        if (c.Open) Drive.WriteFile("ST_TIME.TMP", "OTHER.LOG 08:00:00\r\n");

        const BeginResult r = BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "09:15:00");
        EXPECT_EQ(r.Outcome, c.Want) << c.What;
        EXPECT_EQ(r.Failure, c.Failure) << c.What;
        EXPECT_EQ(r.FileName, "ALPHA.LOG") << c.What;
        if (c.Log) {
            EXPECT_EQ(Log(), c.Want == BeginOutcome::Began ? Fresh + Opening : Fresh) << c.What;
        }
        const std::string startFile = c.Open ? "OTHER.LOG 08:00:00\r\n" : Started;
        if (c.Want == BeginOutcome::Failed) {
            EXPECT_FALSE(Drive.Exists("ST_TIME.TMP")) << c.What;
        } else {
            EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), startFile) << c.What;
        }
    }
}

TEST_F(OperationsTest, EndSessionOutcomes) {
    std::string nearLimit = Fresh + Opening;
    nearLimit.replace(64, 9, "999:00:00");
    const std::string closing = SessionClosing("10:45:30", "01:30:30");
    struct Case {
        const char* What;
        std::string StartFile;
        std::string LogBefore; // empty: no log
        EndOutcome Want;
        std::string LogAfter;
        std::string Total;
    };
    std::string clamped = nearLimit + closing;
    clamped.replace(64, 9, "999:59:59");
    std::string ended = Fresh + Opening + closing;
    ended.replace(64, 9, "001:30:30");
    const Case cases[] = {
        {"the worked example", Started, Fresh + Opening, EndOutcome::Ended, ended, "001:30:30"},
        {"a total at its limit", Started, nearLimit, EndOutcome::TotalClamped, clamped,
         "999:59:59"},
        {"a log without a total", Started, "TITLE\r\nno total\r\n" + Opening, EndOutcome::NoTotal,
         "TITLE\r\nno total\r\n" + Opening + closing, ""},
        {"a log without an open line", Started, Fresh, EndOutcome::NoOpenLine, Fresh, ""},
        {"a damaged start-time file", "ALPHA.LOG09:15:00\r\n", Fresh + Opening,
         EndOutcome::StartTimeDamaged, Fresh + Opening, ""},
        {"a log that is gone", Started, "", EndOutcome::Failed, "", ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Drive.HostPath("ALPHA.LOG"));
        if (!c.LogBefore.empty()) Drive.WriteFile("ALPHA.LOG", c.LogBefore);
        Drive.WriteFile("ST_TIME.TMP", c.StartFile);

        const EndResult r = EndSession("10:45:30");
        EXPECT_EQ(r.Outcome, c.Want) << c.What;
        EXPECT_EQ(r.Total, c.Total) << c.What;
        EXPECT_FALSE(Drive.Exists("ST_TIME.TMP")) << c.What;
        if (!c.LogBefore.empty()) {
            EXPECT_EQ(Log(), c.LogAfter) << c.What;
        }
        if (c.Want == EndOutcome::StartTimeDamaged) continue;
        EXPECT_EQ(r.FileName, "ALPHA.LOG") << c.What;
        EXPECT_EQ(r.Start, "09:15:00") << c.What;
        if (c.Want == EndOutcome::Failed) {
            EXPECT_EQ(r.Failure, DosFiles::ResultBadName) << c.What;
        }
    }
}

TEST_F(OperationsTest, EndSessionGivesTheTimesAcrossMidnight) {
    Drive.WriteFile("ALPHA.LOG", Fresh + SessionOpening("CODE", "MAR 17, 1988", "23:59:30"));
    Drive.WriteFile("ST_TIME.TMP", "ALPHA.LOG 23:59:30\r\n");
    const EndResult r = EndSession("00:00:10");
    EXPECT_EQ(r.Outcome, EndOutcome::Ended);
    EXPECT_EQ(r.Start, "23:59:30");
    EXPECT_EQ(r.Finish, "00:00:10");
    EXPECT_EQ(r.Elapsed, "00:00:40");
    EXPECT_EQ(r.Total, "000:00:40");
}

TEST_F(OperationsTest, EndSessionThatCannotRemoveTheStartTimeFileTouchesNoLog) {
    // A directory in its place can be neither read nor erased as a file.
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    Drive.MakeDir("ST_TIME.TMP/INSIDE");
    const EndResult r = EndSession("10:45:30");
    EXPECT_EQ(r.Outcome, EndOutcome::Failed);
    EXPECT_NE(r.Failure, DosFiles::ResultOk);
    EXPECT_EQ(r.FileName, "ST_TIME.TMP");
    EXPECT_EQ(Log(), Fresh + Opening);
}

TEST_F(OperationsTest, StartProjectOutcomes) {
    EXPECT_EQ(StartProject("ALPHA.LOG", "ALPHA").Outcome, StartOutcome::Created);
    EXPECT_EQ(Log(), Fresh);

    const StartResult missingDir = StartProject("NODIR\\A.LOG", "A");
    EXPECT_EQ(missingDir.Outcome, StartOutcome::CannotCreate);
    EXPECT_EQ(missingDir.Failure, DosFiles::ResultBadName);
    EXPECT_EQ(RootFiles(), std::vector<std::string>{"ALPHA.LOG"});
}

TEST_F(OperationsTest, RenameAndZapOutcomes) {
    Drive.WriteFile("A.LOG", "alpha");
    Drive.WriteFile("B.LOG", "beta");
    struct Case {
        const char* What;
        FileResult Got;
        FileOutcome Want;
        uint8_t Failure;
    };
    // Run in order: each case finds the files the one before it left.
    const Case cases[] = {
        {"rename onto a taken name", RenameProject("A.LOG", "B.LOG"), FileOutcome::Failed,
         DosFiles::ResultBadName},
        {"rename a missing log", RenameProject("GONE.LOG", "C.LOG"), FileOutcome::NotFound, 0},
        {"rename", RenameProject("A.LOG", "C.LOG"), FileOutcome::Done, 0},
        {"zap", ZapProject("C.LOG"), FileOutcome::Done, 0},
        {"zap a missing log", ZapProject("C.LOG"), FileOutcome::Failed, DosFiles::ResultBadName},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Got.Outcome, c.Want) << c.What;
        EXPECT_EQ(c.Got.Failure, c.Failure) << c.What;
    }
    EXPECT_EQ(RootFiles(), std::vector<std::string>{"B.LOG"});
    EXPECT_EQ(Drive.ReadFile("B.LOG"), "beta");
}

TEST_F(OperationsTest, PrintLogSendsOneJobOrSaysWhyNot) {
    const std::string printer = Drive.Root() + "/../lpt1.txt";
    setenv("QUORVANT_PRINTER", printer.c_str(), 1);
    Printer::Open();
    Drive.WriteFile("A.LOG", std::string(90, 'L') + "\r\nOPEN");
    EXPECT_EQ(PrintLog("A.LOG").Outcome, FileOutcome::Done);
    const FileResult gone = PrintLog("GONE.LOG");
    EXPECT_EQ(gone.Outcome, FileOutcome::Failed);
    EXPECT_EQ(gone.Failure, DosFiles::ResultBadName);
    unsetenv("QUORVANT_PRINTER");
    EXPECT_EQ(Drive.ReadFile("../lpt1.txt"), std::string(80, 'L') + "\r\nOPEN\r\n");
}

TEST_F(OperationsTest, OfProgramsClaimingAtOnceExactlyOneWins) {
    constexpr int Rounds = 10;
    constexpr int Copies = 6;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<pid_t> children;
        for (int i = 0; i < Copies; ++i) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                const Claim c = ClaimStartTimeFile(StartTimeLine("COPY" + std::to_string(i), "x"));
                _exit(static_cast<int>(c.Outcome));
            }
            children.push_back(pid);
        }
        int claimed = 0;
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == static_cast<int>(ClaimOutcome::Claimed)) ++claimed;
        }
        EXPECT_EQ(claimed, 1) << "round " << round;
        EXPECT_EQ(RootFiles(), std::vector<std::string>{"ST_TIME.TMP"});
        const std::string held = Drive.ReadFile("ST_TIME.TMP");
        EXPECT_EQ(held.substr(0, 4), "COPY");
        EXPECT_EQ(held.size(), 5u + 1u + 1u + 2u) << "one whole line";
        std::filesystem::remove(Drive.HostPath("ST_TIME.TMP"));
    }
}

} // namespace
