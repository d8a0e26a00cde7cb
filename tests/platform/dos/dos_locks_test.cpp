// The writers' lock of a directory between processes: waiting, taking over
// what a dead holder left, and saying who holds it when the wait runs out.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace DosFiles;
using TestSupport::TempDrive;

class LocksTest : public ::testing::Test {
  protected:
    std::string Held() const {
        return Drive.Exists(".quorvant/held") ? Drive.ReadFile(".quorvant/held") : "";
    }
    // A child that takes the lock, says so through the pipe, and holds it for ms.
    pid_t HoldInChild(int ms, bool reading = false) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            Lock lock;
            if (reading)
                LockForReading(lock, {"ALPHA.LOG"});
            else if (LockForWriting(lock, {"ALPHA.LOG"}).Outcome != LockOutcome::Held)
                _exit(1);
            if (write(ready[1], "x", 1) != 1) _exit(1);
            usleep(static_cast<useconds_t>(ms) * 1000);
            _exit(0);
        }
        close(ready[1]);
        char c;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        return pid;
    }
    static int Reaped(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static long Millis(std::chrono::steady_clock::time_point since) {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - since)
                                     .count());
    }

    TempDrive Drive;
};

TEST_F(LocksTest, AWriterWaitsForTheHolderAndLeavesNoHeldFileBehind) {
    const pid_t child = HoldInChild(300);
    const auto before = std::chrono::steady_clock::now();
    {
        Lock lock;
        EXPECT_EQ(LockForWriting(lock, {"ALPHA.LOG", "ST_TIME.TMP"}).Outcome, LockOutcome::Held);
        EXPECT_GE(Millis(before), 200) << "it waited for the child";
        EXPECT_EQ(Held().substr(0, std::to_string(getpid()).size() + 1),
                  std::to_string(getpid()) + " ");
    }
    EXPECT_EQ(Reaped(child), 0);
    EXPECT_FALSE(Drive.Exists(".quorvant/held"));
    EXPECT_TRUE(Drive.Exists(".quorvant/lock"));
    EXPECT_TRUE(Drive.RootFiles().empty()) << "nothing but the lock directory is made";
}

TEST_F(LocksTest, ABusyDirectoryNamesItsHolderWhenTheWaitRunsOut) {
    const pid_t child = HoldInChild(1500);
    Lock lock;
    const LockResult r = LockForWriting(lock, {"ALPHA.LOG"}, 200);
    EXPECT_EQ(r.Outcome, LockOutcome::Busy);
    EXPECT_EQ(r.Directory, "C:\\");
    EXPECT_EQ(r.HolderPid, child);
    EXPECT_FALSE(r.HolderHost.empty());
    EXPECT_EQ(Reaped(child), 0);
}

TEST_F(LocksTest, AReaderWaitsForAWriterAndAWriterForAReader) {
    pid_t child = HoldInChild(300);
    auto before = std::chrono::steady_clock::now();
    {
        Lock lock;
        LockForReading(lock, {"ALPHA.LOG"});
        EXPECT_GE(Millis(before), 200);
    }
    EXPECT_EQ(Reaped(child), 0);
    child = HoldInChild(300, true);
    before = std::chrono::steady_clock::now();
    Lock lock;
    EXPECT_EQ(LockForWriting(lock, {"ALPHA.LOG"}).Outcome, LockOutcome::Held);
    EXPECT_GE(Millis(before), 200);
    EXPECT_EQ(Reaped(child), 0);
}

TEST_F(LocksTest, AHeldFileIsTakenOverOnlyFromAHolderThatIsGone) {
    std::filesystem::create_directory(Drive.HostPath(".quorvant"));
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    Reaped(gone);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string boot;
    std::getline(std::ifstream("/proc/sys/kernel/random/boot_id"), boot);
    struct Case {
        const char* What;
        std::string Line;
        LockOutcome Want;
    };
    const Case cases[] = {
        {"a process of this machine that ended",
         std::to_string(gone) + " " + host + " " + boot + " 1 0\n", LockOutcome::Held},
        {"a live process that is not the one that wrote it (pid reused)",
         "1 " + std::string(host) + " " + boot + " 999999999 0\n", LockOutcome::Held},
        {"this machine before it started again", "1 " + std::string(host) + " old-boot 1 0\n",
         LockOutcome::Held},
        {"a holder whose fcntl lock would show and does not", "1 far-away-host " + boot + " 1 1\n",
         LockOutcome::Held},
        {"a program on another machine of a shared folder", "1 far-away-host other 1 0\n",
         LockOutcome::Busy},
        {"a held file no program of ours wrote", "garbage\n", LockOutcome::Busy},
    };
    for (const Case& c : cases) {
        Drive.WriteFile(".quorvant/held", c.Line);
        Lock lock;
        const LockResult r = LockForWriting(lock, {"ALPHA.LOG"}, 100);
        EXPECT_EQ(r.Outcome, c.Want) << c.What;
        if (c.Want == LockOutcome::Busy) {
            EXPECT_EQ(Held(), c.Line) << c.What << ": left as it was";
        } else {
            EXPECT_NE(Held(), c.Line) << c.What;
        }
        if (c.Line.rfind("1 far-away-host other", 0) == 0) {
            EXPECT_EQ(r.HolderPid, 1);
            EXPECT_EQ(r.HolderHost, "far-away-host");
        }
    }
}

TEST_F(LocksTest, AProgramMayLockADirectoryItHoldsAgain) {
    Lock outer;
    ASSERT_EQ(LockForWriting(outer, {"ALPHA.LOG"}).Outcome, LockOutcome::Held);
    {
        Lock inner;
        EXPECT_EQ(LockForWriting(inner, {"ST_TIME.TMP"}, 100).Outcome, LockOutcome::Held);
    }
    EXPECT_TRUE(Drive.Exists(".quorvant/held")) << "the outer lock still holds";
    Unlock(outer);
    EXPECT_FALSE(Drive.Exists(".quorvant/held"));
}

TEST_F(LocksTest, ADirectoryClosedToNewFilesIsLeftUnlocked) {
    if (geteuid() == 0) GTEST_SKIP() << "the super-user may write anywhere";
    Drive.MakeDir("SHUT");
    std::filesystem::permissions(Drive.HostPath("SHUT"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
    Lock lock;
    EXPECT_EQ(LockForWriting(lock, {"SHUT\\ALPHA.LOG"}, 100).Outcome, LockOutcome::Held);
    std::filesystem::permissions(Drive.HostPath("SHUT"), std::filesystem::perms::owner_all);
}

} // namespace
