// The log operations on a temporary drive, with no screen: each outcome, the
// values it carries and the files it leaves.
#include "platform/dos/dos_files.h"
#include "platform/dos/printer.h"
#include "projectlog/added_session.h"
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
#include <functional>
#include <sys/stat.h>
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

TEST_F(OperationsTest, BeginSessionPutsTheNewHalfLineOnALineOfItsOwn) {
    const std::string lost = SessionOpening("LOST", "MAR 6, 1988", "08:00:00");
    Drive.WriteFile("ALPHA.LOG", Fresh + lost);
    EXPECT_EQ(BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "09:15:00").Outcome,
              BeginOutcome::Began);
    EXPECT_EQ(Log(), Fresh + lost + "\r\n" + Opening);
}

TEST_F(OperationsTest, BeginSessionNamesWhatIsWrongWithTheStartTimeFile) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    Drive.MakeDir("ST_TIME.TMP");
    BeginResult r = BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "09:15:00");
    EXPECT_EQ(r.Outcome, BeginOutcome::StartTimeUnusable);
    EXPECT_EQ(r.State, StartTimeState::NotAFile);
    std::filesystem::remove(Drive.HostPath("ST_TIME.TMP"));
    std::filesystem::create_symlink("nowhere", Drive.HostPath("ST_TIME.TMP"));
    r = BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "09:15:00");
    EXPECT_EQ(r.State, StartTimeState::NotAFile);
    EXPECT_EQ(Log(), Fresh);
}

TEST_F(OperationsTest, EndSessionOutcomes) {
    const std::string closing = SessionClosing("10:45:30", "01:30:30");
    std::string ended = Fresh + Opening + closing;
    ended.replace(64, 9, "001:30:30");
    std::string nearLimit = Fresh + Opening;
    nearLimit.replace(64, 9, "999:00:00");
    std::string clamped = nearLimit + closing;
    clamped.replace(64, 9, "999:59:59");
    std::string badTotal = Fresh + Opening;
    badTotal.replace(64, 9, "00-:00:00");
    std::string badTotalEnded = badTotal + closing;
    badTotalEnded.replace(64, 9, "001:30:30");
    std::string typedTotal = Fresh + Opening;
    typedTotal.replace(64, 9, "  1:30:00");
    std::string typedTotalEnded = typedTotal + closing;
    typedTotalEnded.replace(64, 9, "003:00:30");
    const std::string notes = "NOTES\r\nMeeting: 10:00:00 with Bob\r\n" + Opening;
    const std::string early = Fresh + SessionOpening("DESIGN", "MAR 7, 1988", "08:00:00");
    const std::string endedWithEof = Fresh + Opening + closing + "\x1a";
    struct Case {
        const char* What;
        std::string StartFile;
        std::string LogBefore; // empty: no log
        EndOutcome Want;
        std::string LogAfter;
        bool SessionStays;
        std::string Total;
    };
    const Case cases[] = {
        {"the worked example", Started, Fresh + Opening, EndOutcome::Ended, ended, false,
         "001:30:30"},
        {"a total at its limit", Started, nearLimit, EndOutcome::TotalClamped, clamped, false,
         "999:59:59"},
        // Whatever stops the line from being completed keeps the session, to mend or to drop.
        {"a file without a total", Started, "TITLE\r\nno total\r\n" + Opening, EndOutcome::NotALog,
         "TITLE\r\nno total\r\n" + Opening, true, ""},
        {"notes with a colon on line 2", Started, notes, EndOutcome::NotALog, notes, true, ""},
        {"a total that is no number", Started, badTotal, EndOutcome::Ended, badTotalEnded, false,
         "001:30:30"},
        {"a total typed by hand", Started, typedTotal, EndOutcome::Ended, typedTotalEnded, false,
         "003:00:30"},
        {"a log without an open line", Started, Fresh, EndOutcome::NoOpenLine, Fresh, true, ""},
        {"a note saved after the open line", Started, Fresh + Opening + "note\r\n",
         EndOutcome::NoOpenLine, Fresh + Opening + "note\r\n", true, ""},
        {"a line begun at another time", Started, early, EndOutcome::OtherSession, early, true, ""},
        {"the line completed before, then ^Z", Started, endedWithEof, EndOutcome::AlreadyEnded,
         endedWithEof, false, ""},
        {"another session's line, then ^Z", "ALPHA.LOG 07:00:00\r\n", endedWithEof,
         EndOutcome::NoOpenLine, endedWithEof, true, ""},
        {"a damaged start-time file", "ALPHA.LOG09:15:00\r\n", Fresh + Opening,
         EndOutcome::StartTimeDamaged, Fresh + Opening, true, ""},
        {"a start time out of range, the open line's own", "ALPHA.LOG 99:99:99\r\n",
         Fresh + Opening, EndOutcome::Ended, ended, false, "001:30:30"},
        {"a start time out of range and no open line", "ALPHA.LOG 9:15\r\n", Fresh,
         EndOutcome::StartTimeDamaged, Fresh, true, ""},
        {"a log that is gone", Started, "", EndOutcome::LogUnusable, "", true, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Drive.HostPath("ALPHA.LOG"));
        if (!c.LogBefore.empty()) Drive.WriteFile("ALPHA.LOG", c.LogBefore);
        Drive.WriteFile("ST_TIME.TMP", c.StartFile);

        const EndResult r = EndSession("MAR 7, 1988", "10:45:30");
        EXPECT_EQ(r.Outcome, c.Want) << c.What;
        EXPECT_EQ(r.Total, c.Total) << c.What;
        EXPECT_EQ(Drive.Exists("ST_TIME.TMP"), c.SessionStays) << c.What;
        if (!c.LogBefore.empty()) {
            EXPECT_EQ(Log(), c.LogAfter) << c.What;
        }
        if (c.Want == EndOutcome::StartTimeDamaged) continue;
        EXPECT_EQ(r.FileName, "ALPHA.LOG") << c.What;
        if (c.Want == EndOutcome::LogUnusable) {
            EXPECT_EQ(r.Failure, DosFiles::ResultBadName) << c.What;
        }
    }
}

TEST_F(OperationsTest, DropSessionCutsOnlyItsOwnHalfLine) {
    const std::string other = Fresh + SessionOpening("DESIGN", "MAR 7, 1988", "08:00:00");
    const std::string notes = "NOTES\r\nMeeting: 10:00:00 with Bob\r\n" + Opening;
    const std::string lost = Fresh + SessionOpening("LOST", "MAR 6, 1988", "08:00:00");
    struct Case {
        const char* What;
        std::string StartFile, LogBefore, LogAfter;
        DropOutcome Want;
        bool LineRemoved;
    };
    const Case cases[] = {
        {"the open line, last", Started, Fresh + Opening, Fresh, DropOutcome::Dropped, true},
        {"after a lost half-line", Started, lost + "\r\n" + Opening, lost + "\r\n",
         DropOutcome::Dropped, true},
        {"a start time spoilt, the open line's own", "ALPHA.LOG 9:15\r\n", Fresh + Opening, Fresh,
         DropOutcome::Dropped, true},
        {"a note after it", Started, Fresh + Opening + "note\r\n", Fresh + Opening + "note\r\n",
         DropOutcome::Dropped, false},
        {"another session's line", Started, other, other, DropOutcome::Dropped, false},
        {"no project log", Started, notes, notes, DropOutcome::Dropped, false},
        {"a log that is gone", Started, "", "", DropOutcome::Dropped, false},
        {"no session", "", Fresh + Opening, Fresh + Opening, DropOutcome::NoStartTime, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Drive.HostPath("ALPHA.LOG"));
        std::filesystem::remove(Drive.HostPath("ST_TIME.TMP"));
        if (!c.LogBefore.empty()) Drive.WriteFile("ALPHA.LOG", c.LogBefore);
        if (!c.StartFile.empty()) Drive.WriteFile("ST_TIME.TMP", c.StartFile);
        const DropResult r = DropSession();
        EXPECT_EQ(r.Outcome, c.Want) << c.What;
        EXPECT_EQ(r.LineRemoved, c.LineRemoved) << c.What;
        EXPECT_FALSE(Drive.Exists("ST_TIME.TMP")) << c.What;
        if (!c.LogBefore.empty()) {
            EXPECT_EQ(Log(), c.LogAfter) << c.What;
        }
    }
}

// What ST_TIME.TMP tells of no session goes as it stands: a link as the link.
TEST_F(OperationsTest, DropRemovesAStartTimeFileThatTellsOfNoSessionAsItStands) {
    namespace fs = std::filesystem;
    struct Case {
        const char* What;
        std::function<void()> Make;
        DropOutcome Want;
        bool Gone;
    };
    const std::string st = Drive.HostPath("ST_TIME.TMP");
    const Case cases[] = {
        {"empty", [&] { Drive.WriteFile("ST_TIME.TMP", ""); }, DropOutcome::Dropped, true},
        {"a link to a file of no session", [&] { fs::create_symlink("NOTES.TXT", st); },
         DropOutcome::Dropped, true},
        {"a link to nowhere", [&] { fs::create_symlink("nowhere", st); }, DropOutcome::Dropped,
         true},
        {"a link to itself", [&] { fs::create_symlink("ST_TIME.TMP", st); }, DropOutcome::Dropped,
         true},
        {"an empty directory", [&] { Drive.MakeDir("ST_TIME.TMP"); }, DropOutcome::Dropped, true},
        {"a directory that holds a file", [&] { Drive.MakeDir("ST_TIME.TMP/KEEP"); },
         DropOutcome::Failed, false},
    };
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    Drive.WriteFile("NOTES.TXT", "milk,eggs\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(st);
        c.Make();
        const StartTimeRecord nothing;
        const DropResult r = DropSession(&nothing);
        EXPECT_EQ(r.Outcome, c.Want);
        EXPECT_TRUE(r.StartTimeOnly);
        EXPECT_EQ(fs::symlink_status(st).type() == fs::file_type::not_found, c.Gone);
        EXPECT_EQ(Log(), Fresh + Opening) << "no log is named: none is cut";
    }
    EXPECT_EQ(Drive.ReadFile("NOTES.TXT"), "milk,eggs\r\n");
    // Asked about a session, the drop finds only a damaged file: it is not the one.
    fs::remove_all(st);
    Drive.WriteFile("ST_TIME.TMP", "");
    StartTimeRecord asked;
    asked.Found = true;
    asked.FileName = "ALPHA.LOG";
    asked.Start = "09:15:00";
    EXPECT_EQ(DropSession(&asked).Outcome, DropOutcome::Changed);
    EXPECT_TRUE(Drive.Exists("ST_TIME.TMP"));
}

TEST_F(OperationsTest, DropTellsTheDayOfTheLineItCut) {
    Drive.WriteFile("ALPHA.LOG", Fresh + SessionOpening("REVIEW", "MAR 6, 1988", "13:00:14"));
    Drive.WriteFile("ST_TIME.TMP", "ALPHA.LOG 13:00:14\r\n");
    const DropResult r = DropSession();
    EXPECT_EQ(r.Outcome, DropOutcome::Dropped);
    EXPECT_TRUE(r.LineRemoved);
    EXPECT_EQ(r.Date, "MAR 6, 1988");
    EXPECT_EQ(r.Start, "13:00:14");
    EXPECT_FALSE(r.StartTimeOnly);
}

TEST_F(OperationsTest, ALogThatRefusesTheCutKeepsTheLineAndTheSessionGoes) {
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    ReadOnly("ALPHA.LOG");
    Drive.WriteFile("ST_TIME.TMP", Started);
    const DropResult r = DropSession();
    EXPECT_EQ(r.Outcome, DropOutcome::Dropped);
    EXPECT_FALSE(r.LineRemoved);
    EXPECT_EQ(r.LineKeptFailure, DosFiles::ResultAccessDenied);
    EXPECT_EQ(Log(), Fresh + Opening);
    EXPECT_FALSE(Drive.Exists("ST_TIME.TMP"));
}

TEST_F(OperationsTest, ASessionAskedAboutIsDroppedOnlyWhileItIsStillTheOpenOne) {
    Drive.WriteFile("ALPHA.LOG", Fresh + "note\r\n");
    Drive.WriteFile("ST_TIME.TMP", Started);
    const EndResult cannot = EndSession("MAR 7, 1988", "10:45:30");
    ASSERT_EQ(cannot.Outcome, EndOutcome::NoOpenLine);
    // While the user was asked, another program ended it and began the next one.
    Drive.WriteFile("ALPHA.LOG", Fresh + SessionOpening("NEXT", "MAR 7, 1988", "11:00:00"));
    Drive.WriteFile("ST_TIME.TMP", "ALPHA.LOG 11:00:00\r\n");
    EXPECT_EQ(DropSession(&cannot.Session).Outcome, DropOutcome::Changed);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "ALPHA.LOG 11:00:00\r\n");
    EXPECT_EQ(Log(), Fresh + SessionOpening("NEXT", "MAR 7, 1988", "11:00:00"));
}

TEST_F(OperationsTest, EndSessionCountsTheDays) {
    struct Case {
        const char* StartDate;
        const char* Start;
        const char* Date;
        const char* Finish;
        const char* Elapsed;
    };
    const Case cases[] = {
        {"MAR 17, 1988", "23:59:30", "MAR 18, 1988", "00:00:10", "00:00:40"},
        {"MAR 7, 1988", "09:00:00", "MAR 8, 1988", "10:00:20", "25:00:20"},
        {"FEB 28, 1988", "12:00:00", "MAR 1, 1988", "12:00:00", "48:00:00"},
        {"DEC 31, 1987", "00:00:00", "JAN 5, 1988", "04:00:00", "124:00:00"},
        // A start date that cannot be read, or lies ahead: the time within one day.
        {"MAR 77, 1988", "10:00:00", "MAR 8, 1988", "09:00:00", "23:00:00"},
        {"MAR 9, 1988", "10:00:00", "MAR 8, 1988", "11:00:00", "01:00:00"},
    };
    for (const Case& c : cases) {
        Drive.WriteFile("ALPHA.LOG", Fresh + SessionOpening("CODE", c.StartDate, c.Start));
        Drive.WriteFile("ST_TIME.TMP", StartTimeLine("ALPHA.LOG", c.Start));
        const EndResult r = EndSession(c.Date, c.Finish);
        EXPECT_EQ(r.Outcome, EndOutcome::Ended) << c.Elapsed;
        EXPECT_EQ(r.Module, "CODE");
        EXPECT_EQ(r.Elapsed, c.Elapsed);
        EXPECT_EQ(Log().substr(Log().size() - 2 - std::string(c.Elapsed).size()),
                  std::string(c.Elapsed) + "\r\n");
        EXPECT_EQ(Log().substr(64, 9), AddedTotal(ZeroTotal, c.Elapsed).Text);
    }
}

TEST_F(OperationsTest, EndSessionCountsRealTimeFromTheInstantBeginNoted) {
    // 02:50 CEST to 02:10 CET on the night summer time ends: twenty minutes.
    Drive.WriteFile("ALPHA.LOG", Fresh);
    const int64_t begun = 1792889400;
    ASSERT_EQ(BeginSession("ALPHA.LOG", "DESIGN", "OCT 25, 2026", "02:50:00", {}, begun).Outcome,
              BeginOutcome::Began);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "ALPHA.LOG 02:50:00\r\n") << "its bytes as ever";
    EXPECT_EQ(Log(), Fresh + SessionOpening("DESIGN", "OCT 25, 2026", "02:50:00"));

    // A clock set back before the start: nothing is written, the session stays.
    const EndResult back = EndSession("OCT 25, 2026", "02:49:00", begun - 60);
    EXPECT_EQ(back.Outcome, EndOutcome::ClockSetBack);
    EXPECT_TRUE(CanOnlyBeDropped(back.Outcome));
    EXPECT_EQ(Log(), Fresh + SessionOpening("DESIGN", "OCT 25, 2026", "02:50:00"));
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "ALPHA.LOG 02:50:00\r\n");

    const EndResult r = EndSession("OCT 25, 2026", "02:10:00", begun + 1200);
    ASSERT_EQ(r.Outcome, EndOutcome::Ended);
    EXPECT_EQ(r.Elapsed, "00:20:00");
    const std::string line = SessionOpening("DESIGN", "OCT 25, 2026", "02:50:00") +
                             SessionClosing("02:10:00", "00:20:00");
    EXPECT_TRUE(Log().ends_with(line)) << "the log keeps the wall clock's times: " << Log();
    EXPECT_EQ(Log().substr(64, 9), "000:20:00");

    // A session begun by an older copy has no instant: the wall clock tells.
    Drive.WriteFile("ALPHA.LOG", Fresh + SessionOpening("CODE", "MAR 7, 1988", "10:00:30"));
    Drive.WriteFile("ST_TIME.TMP", StartTimeLine("ALPHA.LOG", "10:00:30"));
    Drive.WriteFile(".quorvant/session",
                    "ALPHA.LOG 10:00:30\r\n" + DosFiles::IdentityOf("ALPHA.LOG").Host + "\n");
    EXPECT_EQ(EndSession("MAR 7, 1988", "10:00:00", 0).Outcome, EndOutcome::ClockSetBack);
    const EndResult wall = EndSession("MAR 7, 1988", "10:30:30", 0);
    EXPECT_EQ(wall.Outcome, EndOutcome::Ended);
    EXPECT_EQ(wall.Elapsed, "00:30:00");
}

TEST_F(OperationsTest, EndSessionLeavesAStartTimeFileItCannotUse) {
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    EXPECT_EQ(EndSession("MAR 7, 1988", "10:45:30").Outcome, EndOutcome::NoStartTime);
    Drive.MakeDir("ST_TIME.TMP/INSIDE");
    const EndResult r = EndSession("MAR 7, 1988", "10:45:30");
    EXPECT_EQ(r.Outcome, EndOutcome::StartTimeUnusable);
    EXPECT_EQ(r.State, StartTimeState::NotAFile);
    EXPECT_TRUE(Drive.Exists("ST_TIME.TMP/INSIDE"));
    EXPECT_EQ(Log(), Fresh + Opening);
}

// A start-time file that is a link, even to a sound one, is never followed
// nor replaced: every command that would use it is refused, and a drop
// removes the link itself, never what it leads to.
TEST_F(OperationsTest, ALinkedStartTimeFileIsRefusedAsUnusable) {
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    Drive.WriteFile("../elsewhere", Started);
    const std::string link = Drive.HostPath("ST_TIME.TMP");
    std::filesystem::create_symlink(Drive.Root() + "/../elsewhere", link);
    struct Case {
        const char* What;
        std::function<bool()> Refused;
    };
    const Case cases[] = {
        {"end",
         [] {
             const EndResult r = EndSession("MAR 7, 1988", "10:45:30");
             return r.Outcome == EndOutcome::StartTimeUnusable &&
                    r.State == StartTimeState::NotAFile;
         }},
        {"begin",
         [] {
             return BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "09:15:00").Outcome ==
                    BeginOutcome::StartTimeUnusable;
         }},
        {"rename", [] { return !RenameProject("ALPHA.LOG", "BETA.LOG").SessionMoved; }},
        {"zap", [] { return !ZapProject("ALPHA.LOG").SessionRemoved; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.Refused()) << c.What;
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.What;
        EXPECT_EQ(Drive.ReadFile("../elsewhere"), Started) << c.What;
    }
    EXPECT_EQ(ReadStartTimeFile().ReadFailure, DosFiles::ResultAccessDenied);
    EXPECT_EQ(DropSession().Outcome, DropOutcome::Dropped);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Drive.ReadFile("../elsewhere"), Started);
}

TEST_F(OperationsTest, AFailedEndKeepsTheSessionToEndAgain) {
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    ReadOnly("ALPHA.LOG");
    Drive.WriteFile("ST_TIME.TMP", Started);
    const EndResult failed = EndSession("MAR 7, 1988", "10:45:30");
    EXPECT_EQ(failed.Outcome, EndOutcome::NotWritten);
    EXPECT_TRUE(CanOnlyBeDropped(failed.Outcome));
    EXPECT_EQ(failed.Failure, DosFiles::ResultAccessDenied);
    EXPECT_EQ(Log(), Fresh + Opening);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), Started);

    std::filesystem::permissions(Drive.HostPath("ALPHA.LOG"), std::filesystem::perms::owner_all);
    EXPECT_EQ(EndSession("MAR 7, 1988", "10:45:30").Outcome, EndOutcome::Ended);
    EXPECT_FALSE(Drive.Exists("ST_TIME.TMP"));
}

TEST_F(OperationsTest, UnderAnyUmaskTheSessionCanBeEnded) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    const mode_t old = umask(0222);
    const BeginResult begun = BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "09:15:00");
    umask(old);
    ASSERT_EQ(begun.Outcome, BeginOutcome::Began);
    const auto perms = std::filesystem::status(Drive.HostPath("ST_TIME.TMP")).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    // One that cannot be written is still read, and removed.
    ReadOnly("ST_TIME.TMP");
    EXPECT_EQ(EndSession("MAR 7, 1988", "10:45:30").Outcome, EndOutcome::Ended);
    EXPECT_FALSE(Drive.Exists("ST_TIME.TMP"));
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

TEST_F(OperationsTest, RenameTellsWhyTheNewNameCannotBeUsed) {
    Drive.WriteFile("A.LOG", "alpha");
    struct Case {
        const char* To;
        FileOutcome Want;
        uint8_t Failure;
    };
    const Case cases[] = {
        {"NOPE\\X.LOG", FileOutcome::Failed, DosFiles::ResultPathNotFound},
        {"A+B.LOG", FileOutcome::InvalidName, 0},
        {"*.LOG", FileOutcome::InvalidName, 0},
        {"C:\\X.Y.Z", FileOutcome::InvalidName, 0},
    };
    for (const Case& c : cases) {
        const FileResult r = RenameProject("A.LOG", c.To);
        EXPECT_EQ(r.Outcome, c.Want) << c.To;
        EXPECT_EQ(r.Failure, c.Failure) << c.To;
    }
    EXPECT_EQ(RootFiles(), std::vector<std::string>{"A.LOG"});
}

TEST_F(OperationsTest, TheOpenSessionGoesWithItsLog) {
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    Drive.WriteFile("OTHER.LOG", Fresh);
    Drive.WriteFile("ST_TIME.TMP", "C:\\ALPHA.LOG 09:15:00\r\n");
    // Another log moves alone.
    EXPECT_FALSE(RenameProject("OTHER.LOG", "SECOND.LOG").SessionMoved);
    const FileResult moved = RenameProject("ALPHA.LOG", "BETA.LOG");
    EXPECT_EQ(moved.Outcome, FileOutcome::Done);
    EXPECT_TRUE(moved.SessionMoved);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "BETA.LOG 09:15:00\r\n");
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"BETA.LOG", "SECOND.LOG", "ST_TIME.TMP"}));
    EXPECT_EQ(EndSession("MAR 7, 1988", "10:45:30").Outcome, EndOutcome::Ended);

    Drive.WriteFile("ST_TIME.TMP", "BETA.LOG 11:00:00\r\n");
    EXPECT_FALSE(ZapProject("SECOND.LOG").SessionRemoved);
    EXPECT_TRUE(Drive.Exists("ST_TIME.TMP"));
    const FileResult zapped = ZapProject("BETA.LOG");
    EXPECT_EQ(zapped.Outcome, FileOutcome::Done);
    EXPECT_TRUE(zapped.SessionRemoved);
    EXPECT_TRUE(RootFiles().empty());
}

TEST_F(OperationsTest, TheStartsInstantGoesWithARenamedLog) {
    Drive.WriteFile("ALPHA.LOG", Fresh);
    ASSERT_EQ(BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "09:15:00", {}, 1000).Outcome,
              BeginOutcome::Began);
    ASSERT_TRUE(RenameProject("ALPHA.LOG", "BETA.LOG").SessionMoved);
    // Earlier on the clock, ten minutes on in time: only the instant can tell.
    const EndResult ended = EndSession("MAR 7, 1988", "09:05:00", 1600);
    EXPECT_EQ(ended.Outcome, EndOutcome::Ended);
    EXPECT_EQ(ended.Elapsed, "00:10:00");
}

TEST_F(OperationsTest, PrintLogSendsOneJobOrSaysWhyNot) {
    const std::string printer = Drive.Root() + "/../lpt1.txt";
    setenv("QUORVANT_PRINTER", printer.c_str(), 1);
    Drive.WriteFile("A.LOG", std::string(90, 'L') + "\r\nOPEN");
    const PrintResult printed = PrintLog("A.LOG");
    EXPECT_EQ(printed.Outcome, FileOutcome::Done);
    EXPECT_TRUE(printed.Job.Delivered);
    const PrintResult gone = PrintLog("GONE.LOG");
    EXPECT_EQ(gone.Outcome, FileOutcome::Failed);
    EXPECT_EQ(gone.Failure, DosFiles::ResultBadName);
    EXPECT_TRUE(gone.Job.Delivered) << "no job was made";
    EXPECT_EQ(Drive.ReadFile("../lpt1.txt"), std::string(80, 'L') + "\r\nOPEN\r\n");

    const std::string nowhere = Drive.Root() + "/no/dir/lpt1.txt";
    setenv("QUORVANT_PRINTER", nowhere.c_str(), 1);
    const PrintResult lost = PrintLog("A.LOG");
    unsetenv("QUORVANT_PRINTER");
    EXPECT_EQ(lost.Outcome, FileOutcome::Done) << "the log itself was read";
    EXPECT_FALSE(lost.Job.Delivered);
    EXPECT_EQ(lost.Job.Target, nowhere);
    EXPECT_EQ(lost.Job.Host.Problem, DosFiles::HostProblem::NoSuchDirectory);
    EXPECT_EQ(DosFiles::TakeResultCode(), DosFiles::ResultOk);
}

TEST_F(OperationsTest, NothingIsDoneToAFileOtherThanTheOneShown) {
    struct Case {
        const char* What;
        std::function<bool(const DosFiles::FileId&)> Refused; // true when NotTheFileShown
    };
    const Case cases[] = {
        {"Begin session",
         [](const DosFiles::FileId& id) {
             return BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "09:15:00", id).Outcome ==
                    BeginOutcome::NotTheFileShown;
         }},
        {"Rename project",
         [](const DosFiles::FileId& id) {
             return RenameProject("ALPHA.LOG", "BETA.LOG", id).Outcome ==
                    FileOutcome::NotTheFileShown;
         }},
        {"Zap project",
         [](const DosFiles::FileId& id) {
             return ZapProject("ALPHA.LOG", id).Outcome == FileOutcome::NotTheFileShown;
         }},
    };
    for (const Case& c : cases) {
        for (const auto& e : std::filesystem::directory_iterator(Drive.Root()))
            std::filesystem::remove_all(e.path());
        Drive.WriteFile("Alpha.log", Fresh);
        const DosFiles::FileId shown = DosFiles::IdentityOf("ALPHA.LOG");
        // A copy in small letters takes the name over from the file that was shown.
        Drive.WriteFile("alpha.log", Fresh);
        EXPECT_TRUE(c.Refused(shown)) << c.What;
        EXPECT_EQ(RootFiles(), (std::vector<std::string>{"Alpha.log", "alpha.log"})) << c.What;
        EXPECT_EQ(Drive.ReadFile("alpha.log"), Fresh) << c.What;
        EXPECT_EQ(Drive.ReadFile("Alpha.log"), Fresh) << c.What;
    }
}

TEST_F(OperationsTest, ASessionIsEndedOnlyInTheFileItBeganIn) {
    Drive.WriteFile("Alpha.log", Fresh);
    ASSERT_EQ(BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "09:15:00").Outcome,
              BeginOutcome::Began);
    // A copy in small letters takes the name over, open line and all.
    Drive.WriteFile("alpha.log", Fresh + Opening);
    EXPECT_EQ(EndSession("MAR 7, 1988", "10:45:30").Outcome, EndOutcome::OtherFile);
    EXPECT_EQ(Drive.ReadFile("Alpha.log"), Fresh + Opening);
    EXPECT_EQ(Drive.ReadFile("alpha.log"), Fresh + Opening);
    EXPECT_EQ(DropSession().Outcome, DropOutcome::Dropped);
    EXPECT_EQ(Drive.ReadFile("alpha.log"), Fresh + Opening) << "the copy is not cut";
    EXPECT_FALSE(Drive.Exists("ST_TIME.TMP"));

    // Without the copy the name is the session's file again, and it ends as usual.
    std::filesystem::remove(Drive.HostPath("alpha.log"));
    ASSERT_EQ(BeginSession("ALPHA.LOG", "DESIGN", "MAR 7, 1988", "11:00:00").Outcome,
              BeginOutcome::Began);
    EXPECT_EQ(EndSession("MAR 7, 1988", "11:30:00").Outcome, EndOutcome::Ended);
    EXPECT_FALSE(Drive.Exists(".quorvant/session")) << "the note goes with the session";
}

TEST_F(OperationsTest, AddSessionWritesOneWholeLineOrNothing) {
    const std::string notes = "NOTES\r\nMeeting: 10:00:00 with Bob\r\n";
    const std::string line =
        SessionOpening("CODE", "MAR 7, 1988", "23:00:00") + SessionClosing("01:00:10", "02:00:10");
    std::string added = Fresh + line;
    added.replace(64, 9, "002:00:10");
    const std::string past =
        SessionOpening("CODE", "MAR 6, 1988", "09:00:00") + SessionClosing("10:00:00", "01:00:00");
    std::string pastAdded = Fresh + past + line;
    pastAdded.replace(64, 9, "002:00:10");
    // An open line put in after the added one: what the log holds then.
    const auto later = [](int days, const char* start) {
        return SessionOpening("DESIGN", "MAR " + std::to_string(7 + days) + ", 1988", start);
    };
    struct Case {
        const char* What;
        std::string Before, After;
        AddOutcome Want;
    };
    const Case cases[] = {
        {"a project log", Fresh, added, AddOutcome::Added},
        {"a session open before the finish", Fresh + Opening, Fresh + Opening,
         AddOutcome::IntoOpenSession},
        {"a session open from a second before the finish",
         Fresh + SessionOpening("DESIGN", "MAR 8, 1988", "01:00:09"),
         Fresh + SessionOpening("DESIGN", "MAR 8, 1988", "01:00:09"), AddOutcome::IntoOpenSession},
        {"a session open since the finish", Fresh + later(1, "01:00:10"),
         added + later(1, "01:00:10"), AddOutcome::Added},
        {"a session open later, ^Z after it", Fresh + later(1, "09:15:00") + "\x1a\x1a",
         added + later(1, "09:15:00"), AddOutcome::Added},
        {"a session open days later, past lines before it", Fresh + past + later(3, "08:00:00"),
         pastAdded + later(3, "08:00:00"), AddOutcome::Added},
        {"a completed session it shares time with", Fresh + line, Fresh + line,
         AddOutcome::Overlaps},
        {"a half-line that is no session", Fresh + "a note", Fresh + "a note",
         AddOutcome::OpenLine},
        {"an open line with no date to order it by",
         Fresh + SessionOpening("DESIGN", "MAR 88", "09:15:00"),
         Fresh + SessionOpening("DESIGN", "MAR 88", "09:15:00"), AddOutcome::OpenLine},
        {"no project log", notes, notes, AddOutcome::NotALog},
        {"text after a ^Z", Fresh + "\x1a" + "x\r\n", Fresh + "\x1a" + "x\r\n",
         AddOutcome::EndMarkInside},
    };
    for (const Case& c : cases) {
        Drive.WriteFile("ALPHA.LOG", c.Before);
        const AddResult r =
            AddSession("ALPHA.LOG", "CODE", "MAR 7, 1988", "23:00:00", "MAR 8, 1988", "01:00:10");
        EXPECT_EQ(r.Outcome, c.Want) << c.What;
        EXPECT_EQ(Log(), c.After) << c.What;
    }
}

TEST_F(OperationsTest, FixRunningTotalSetsTheSumOrWritesNothing) {
    const std::string line =
        SessionOpening("CODE", "MAR 7, 1988", "09:00:00") + SessionClosing("11:00:10", "02:00:10");
    std::string fixed = Fresh + line;
    fixed.replace(64, 9, "002:00:10");
    // Line 2 as a hand left it: the label, then a total of any length.
    const auto typed = [&](const std::string& total) {
        std::string log = Fresh + line;
        log.replace(64, 9, total);
        return log;
    };
    const std::string notes = "NOTES\r\nMeeting: 10:00:00 with Bob\r\n" + line;
    struct Case {
        const char* What;
        std::string Before, After;
        int Skipped;
        FixOutcome Want;
    };
    const Case cases[] = {
        {"a wrong total", Fresh + line, fixed, 0, FixOutcome::Fixed},
        {"nine characters typed by hand", typed("  2:00:00"), fixed, 0, FixOutcome::Fixed},
        {"a shorter total", typed("2:00"), fixed, 0, FixOutcome::Fixed},
        {"an empty total", typed(""), fixed, 0, FixOutcome::Fixed},
        {"words after the total", typed("002:00:00 (approx.)"), fixed, 0, FixOutcome::Fixed},
        // The sum lacks a skipped line's hours, so setting it would lose them.
        {"a line skipped", Fresh + line, Fresh + line, 1, FixOutcome::LinesSkipped},
        {"a total typed by hand, a line skipped", typed("9:00"), typed("9:00"), 2,
         FixOutcome::LinesSkipped},
        {"no running-total label", notes, notes, 0, FixOutcome::NotALog},
        {"the session open", Fresh + line + Opening, Fresh + line + Opening, 0,
         FixOutcome::OpenLine},
    };
    for (const Case& c : cases) {
        Drive.WriteFile("ALPHA.LOG", c.Before);
        const FixResult r = FixRunningTotal(
            "ALPHA.LOG", {7210, static_cast<long long>(c.Before.size()), c.Skipped});
        EXPECT_EQ(r.Outcome, c.Want) << c.What;
        EXPECT_EQ(Log(), c.After) << c.What;
        if (c.Want == FixOutcome::Fixed) {
            EXPECT_EQ(r.Total, "002:00:10") << c.What;
        }
    }
    // A line added since the lines were summed: its time is not in the sum.
    Drive.WriteFile("ALPHA.LOG", typed("1:00"));
    EXPECT_EQ(FixRunningTotal("ALPHA.LOG", {7210, 10, 0}).Outcome, FixOutcome::Changed);
    EXPECT_EQ(Log(), typed("1:00"));
}

TEST_F(OperationsTest, StartProjectNeverEmptiesAFileThatAppearedMeanwhile) {
    Drive.WriteFile("ALPHA.LOG", Fresh + Opening);
    EXPECT_EQ(StartProject("ALPHA.LOG", "ALPHA").Outcome, StartOutcome::AlreadyExists);
    EXPECT_EQ(Log(), Fresh + Opening);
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
