// Planned changes made all or none: a failure on the way undoes what was made,
// and a record left by a program stopped on the way is carried out by the
// next program to lock the directory, once however often it is carried out.
#include "platform/dos/dos_changes.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace DosFiles;
using TestSupport::TempDrive;

const std::string Log = "TITLE\r\n  Time used so far :000:10:00\r\n";
const long long TotalAt = static_cast<long long>(Log.find(':') + 1);
const std::string StartLine = "C:\\ALPHA.LOG 09:00:00\r\n";

std::string Hex(const std::string& bytes) {
    if (bytes.empty()) return "-";
    std::string out;
    char two[3];
    for (unsigned char b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

class ChangesTest : public ::testing::Test {
  protected:
    void SetUp() override { Drive.WriteFile("ALPHA.LOG", Log); }
    // What a program stopped after recording End's changes leaves.
    std::string EndRecord() const {
        return "QUORVANT CHANGES 1\n"
               "P " +
               std::to_string(Log.size()) + " 1 " + Hex("ALPHA.LOG") + " " + Hex("X\r\n") +
               " -\n"
               "P " +
               std::to_string(TotalAt) + " 0 " + Hex("ALPHA.LOG") + " " + Hex("001:00:00") + " " +
               Hex("000:10:00") +
               "\n"
               "W 0110 " +
               Hex("ST_TIME.TMP") + " - " + Hex(StartLine) +
               "\n"
               "E 3\n";
    }
    std::string Ended() const { return "TITLE\r\n  Time used so far :001:00:00\r\nX\r\n"; }
    TempDrive Drive;
};

TEST_F(ChangesTest, AllChangesAreMadeAndNoRecordStays) {
    Changes c;
    PlanAppend(c, "ALPHA.LOG", "X\r\n");
    PlanOverwrite(c, "ALPHA.LOG", TotalAt, "001:00:00");
    PlanWhole(c, "ST_TIME.TMP", true, "C:\\ALPHA.LOG 09:00:00\r\n");
    ASSERT_EQ(Commit(c), ResultOk);
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Ended());
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "C:\\ALPHA.LOG 09:00:00\r\n");
    EXPECT_FALSE(Drive.Exists(".quorvant/changes"));
}

TEST_F(ChangesTest, AFailureOnTheWayUndoesWhatWasMade) {
    Drive.WriteFile("ALPHA.LOG", Log + "\x1a\x1a");
    Changes c;
    PlanAppend(c, "ALPHA.LOG", "X\r\n"); // cuts the end marks too
    PlanOverwrite(c, "ALPHA.LOG", TotalAt, "001:00:00");
    PlanWhole(c, "ST_TIME.TMP", true, "mine");
    // Another file takes the name after the plan: the claim fails, and so does the whole.
    Drive.WriteFile("ST_TIME.TMP", "theirs");
    EXPECT_EQ(Commit(c), ResultBadName);
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Log + "\x1a\x1a");
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "theirs");
    EXPECT_FALSE(Drive.Exists(".quorvant/changes"));
}

// A file removed with the bytes its caller read under the lock is brought
// back with those bytes when a change after it fails.
TEST_F(ChangesTest, AFileRemovedWithItsBytesGivenIsBroughtBackByThem) {
    Drive.WriteFile("ST_TIME.TMP", StartLine);
    Changes c;
    const std::string read = StartLine;
    PlanWhole(c, "ST_TIME.TMP", false, {}, &read);
    PlanRename(c, "ALPHA.LOG", "BETA.LOG");
    Drive.WriteFile("BETA.LOG", "in the way"); // the rename fails, after the removal
    EXPECT_NE(Commit(c), ResultOk);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), StartLine);
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Log);
    EXPECT_FALSE(Drive.Exists(".quorvant/changes"));
}

TEST_F(ChangesTest, APlanThatCannotBeMadeChangesNothing) {
    chmod(Drive.HostPath("ALPHA.LOG").c_str(), 0444);
    Changes c;
    PlanWhole(c, "ST_TIME.TMP", true, "mine");
    PlanAppend(c, "ALPHA.LOG", "X\r\n");
    // The write bit is asked for, even of root.
    EXPECT_EQ(Commit(c), ResultAccessDenied);
    EXPECT_FALSE(Drive.Exists("ST_TIME.TMP"));
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Log);
}

// The files a plan reads stay open for its commit, and no longer: a plan
// made, emptied, or let go uncommitted leaves nothing open.
TEST_F(ChangesTest, APlannedFileIsOpenedOnceAndClosedWithThePlan) {
    const auto openFiles = [] {
        int count = 0;
        for (int fd = 0; fd < 1024; ++fd) count += fcntl(fd, F_GETFD) != -1;
        return count;
    };
    const int before = openFiles();
    {
        Changes c;
        PlanAppend(c, "ALPHA.LOG", "X\r\n");
        PlanOverwrite(c, "ALPHA.LOG", TotalAt, "001:00:00");
        EXPECT_EQ(c.Open.size(), 1u) << "two changes, one file, one open";
        EXPECT_EQ(openFiles(), before + 1);
        c = {};
        EXPECT_EQ(openFiles(), before) << "emptied";
        PlanAppend(c, "ALPHA.LOG", "X\r\n");
    }
    EXPECT_EQ(openFiles(), before) << "let go";
    Changes c;
    PlanAppend(c, "ALPHA.LOG", "X\r\n");
    PlanOverwrite(c, "ALPHA.LOG", TotalAt, "001:00:00");
    ASSERT_EQ(Commit(c), ResultOk);
    EXPECT_EQ(openFiles(), before) << "committed";
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Ended());
}

// The states a stop can leave once the record is on disk: nothing made yet,
// some of it, or all of it; each is finished the same.
TEST_F(ChangesTest, ALeftRecordIsFinishedByTheNextWriterWhateverWasMade) {
    const struct {
        const char* Name;
        std::string LogBefore;
        bool StartTimeThere;
    } cases[] = {
        {"nothing made", Log, true},
        {"the line made", Log + "X\r\n", true},
        {"the line half made", Log + "X", true},
        {"line and total made", Ended(), true},
        {"all made", Ended(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Drive.WriteFile("ALPHA.LOG", c.LogBefore);
        if (c.StartTimeThere) Drive.WriteFile("ST_TIME.TMP", StartLine);
        Drive.MakeDir(".quorvant");
        Drive.WriteFile(".quorvant/changes", EndRecord());
        Lock lock;
        ASSERT_EQ(LockForWriting(lock, {"ALPHA.LOG"}).Outcome, LockOutcome::Held);
        Unlock(lock);
        EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Ended());
        EXPECT_FALSE(Drive.Exists("ST_TIME.TMP"));
        EXPECT_FALSE(Drive.Exists(".quorvant/changes"));
    }
}

TEST_F(ChangesTest, AReaderFinishesALeftRecordWhenNoWriterIsAtWork) {
    Drive.WriteFile("ST_TIME.TMP", StartLine);
    Drive.MakeDir(".quorvant");
    Drive.WriteFile(".quorvant/changes", EndRecord());
    Lock lock;
    LockForReading(lock, {"ALPHA.LOG"});
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Ended());
    EXPECT_FALSE(Drive.Exists(".quorvant/changes"));
}

TEST_F(ChangesTest, ARecordNotWholeIsRemovedNotObeyed) {
    std::string cut = EndRecord();
    cut.resize(cut.size() - 4); // no end line: lost with the power before it reached the disk
    for (const std::string& damaged : {cut, std::string("garbage\n"), std::string(40, '\0')}) {
        Drive.MakeDir(".quorvant");
        Drive.WriteFile(".quorvant/changes", damaged);
        Lock lock;
        ASSERT_EQ(LockForWriting(lock, {"ALPHA.LOG"}).Outcome, LockOutcome::Held);
        Unlock(lock);
        EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Log);
        EXPECT_FALSE(Drive.Exists(".quorvant/changes"));
    }
}

TEST_F(ChangesTest, ARenameAndItsSessionMoveTogether) {
    Drive.WriteFile("ST_TIME.TMP", "C:\\ALPHA.LOG 09:00:00\r\n");
    Changes c;
    PlanRename(c, "ALPHA.LOG", "BETA.LOG");
    PlanWhole(c, "ST_TIME.TMP", true, "C:\\BETA.LOG 09:00:00\r\n");
    ASSERT_EQ(Commit(c), ResultOk);
    EXPECT_FALSE(Drive.Exists("ALPHA.LOG"));
    EXPECT_EQ(Drive.ReadFile("BETA.LOG"), Log);
    EXPECT_EQ(Drive.ReadFile("ST_TIME.TMP"), "C:\\BETA.LOG 09:00:00\r\n");
    EXPECT_EQ(Drive.RootFiles(), (std::vector<std::string>{"BETA.LOG", "ST_TIME.TMP"}));
}

} // namespace

namespace {

// A record names the files of its folder from the folder, so a copy of the
// folder is finished in the copy, and nothing outside the folder can be meant.
TEST_F(ChangesTest, ARecordNamesItsFolderFromItself) {
    const std::string put = "P " + std::to_string(Log.size()) + " 1 ";
    const struct {
        const char* Name;
        std::string Path;
        bool Obeyed;
    } cases[] = {
        {"its own log", "ALPHA.LOG", true},
        {"a note beside the lock", ".quorvant/../ALPHA.LOG", false},
        {"a path that climbs out", "../ALPHA.LOG", false},
        {"an absolute path, even to its own log", Drive.HostPath("ALPHA.LOG"), false},
        {"one that climbs out and back", "sub/../../x/ALPHA.LOG", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Drive.WriteFile("ALPHA.LOG", Log);
        Drive.MakeDir(".quorvant");
        Drive.WriteFile(".quorvant/changes", "QUORVANT CHANGES 1\n" + put + Hex(c.Path) + " " +
                                                 Hex("X\r\n") + " -\nE 1\n");
        Lock lock;
        ASSERT_EQ(LockForWriting(lock, {"ALPHA.LOG"}).Outcome, LockOutcome::Held);
        Unlock(lock);
        EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), c.Obeyed ? Log + "X\r\n" : Log);
        EXPECT_FALSE(Drive.Exists(".quorvant/changes"));
    }
}

} // namespace

namespace {

TEST_F(ChangesTest, ALineIsPutBeforeTheLastAndTooLargeAChangeIsNotBegun) {
    const std::string open = "DESIGN  09:15:00";
    Drive.WriteFile("ALPHA.LOG", Log + open);
    Changes c;
    PlanReplaceFrom(c, "ALPHA.LOG", static_cast<long long>(Log.size()), "X\r\n" + open);
    PlanOverwrite(c, "ALPHA.LOG", TotalAt, "001:00:00");
    ASSERT_EQ(Commit(c), ResultOk);
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Ended() + open);

    Changes big;
    PlanAppend(big, "ALPHA.LOG", std::string(600 * 1024, 'x'));
    PlanWhole(big, "ST_TIME.TMP", true, StartLine);
    EXPECT_EQ(Commit(big), ResultWriteFault);
    EXPECT_EQ(Drive.ReadFile("ALPHA.LOG"), Ended() + open);
    EXPECT_FALSE(Drive.Exists("ST_TIME.TMP"));
    EXPECT_FALSE(Drive.Exists(".quorvant/changes"));
}

} // namespace
