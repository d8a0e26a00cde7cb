// The writers' lock of a directory between processes: waiting, taking over
// what a dead holder left, and saying who holds it when the wait runs out.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "platform/host/process_identity.h"
#include "support/temp_drive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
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

// A child of a fork made after its parent held a lock holds under its own number and start.
TEST_F(LocksTest, AChildOfAForkHoldsAsItself) {
    // Its start where the system tells it (a system without /proc writes "-").
    const auto heldBy = [this](pid_t pid) {
        const std::string line = Held(), start = Host::ProcessStartTime(pid);
        return line.rfind(std::to_string(pid) + " ", 0) == 0 &&
               line.find(" " + (start.empty() ? "-" : start) + " ") != std::string::npos;
    };
    {
        Lock parent;
        ASSERT_EQ(LockForWriting(parent, {"ALPHA.LOG"}).Outcome, LockOutcome::Held);
        EXPECT_TRUE(heldBy(getpid())) << Held();
    }
    const pid_t child = fork();
    if (child == 0) {
        Lock lock;
        _exit(LockForWriting(lock, {"ALPHA.LOG"}).Outcome == LockOutcome::Held && heldBy(getpid())
                  ? 0
                  : 1);
    }
    EXPECT_EQ(Reaped(child), 0);
}

TEST_F(LocksTest, AHeldFileIsTakenOverOnlyFromAHolderThatIsGone) {
    std::filesystem::create_directory(Drive.HostPath(".quorvant"));
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    Reaped(gone);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string boot = Host::BootIdentity().empty() ? "-" : Host::BootIdentity();
    // Where the system does not tell them, a live process stays the holder.
    const LockOutcome byStart =
        Host::ProcessStartTime(getpid()).empty() ? LockOutcome::Busy : LockOutcome::Held;
    const LockOutcome byBoot = boot == "-" ? LockOutcome::Busy : LockOutcome::Held;
    struct Case {
        const char* What;
        std::string Line;
        LockOutcome Want;
    };
    const Case cases[] = {
        {"a process of this machine that ended",
         std::to_string(gone) + " " + host + " " + boot + " 1 0\n", LockOutcome::Held},
        {"a process of this machine that ended, of a system that told no times",
         std::to_string(gone) + " " + host + " - - 0\n", LockOutcome::Held},
        {"a live process that is not the one that wrote it (pid reused)",
         "1 " + std::string(host) + " " + boot + " 999999999 0\n", byStart},
        {"this machine before it started again", "1 " + std::string(host) + " old-boot 1 0\n",
         byBoot},
        {"a live process whose start its system could not tell",
         "1 " + std::string(host) + " " + boot + " - 0\n", LockOutcome::Busy},
        {"a holder whose fcntl lock would show and does not", "1 far-away-host " + boot + " 1 1\n",
         LockOutcome::Held},
        {"a program on another machine of a shared folder", "1 far-away-host other 1 0\n",
         LockOutcome::Busy},
        {"a held file that names nobody", "garbage\n", LockOutcome::Held},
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

// A file made whole under a name of its own, where the system has no unnamed
// files, leaves that name behind when its maker is killed on the way.
TEST_F(LocksTest, NamesOfTheirOwnThatStoppedMakersLeftAreRemovedByTheNextWhoLocks) {
    std::filesystem::create_directory(Drive.HostPath(".quorvant"));
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    Reaped(gone);
    const std::string dead = ".quorvant/.quorvant-" + std::to_string(gone) + "-1";
    const std::string alive = ".quorvant/.quorvant-1-7";   // pid 1 is alive, making it now
    const std::string other = ".quorvant/.quorvant-notes"; // no name of OpenAside's
    const auto leave = [&] {
        for (const std::string& name : {dead, alive, other}) Drive.WriteFile(name, "part");
    };
    leave();
    {
        Lock reader;
        LockForReading(reader, {"ALPHA.LOG"});
    }
    EXPECT_FALSE(Drive.Exists(dead)) << "a reader that can lock at once removes it";
    EXPECT_TRUE(Drive.Exists(alive));
    EXPECT_TRUE(Drive.Exists(other));
    leave();
    Lock writer;
    ASSERT_EQ(LockForWriting(writer, {"ALPHA.LOG"}).Outcome, LockOutcome::Held);
    EXPECT_FALSE(Drive.Exists(dead)) << "the writer removes it";
    EXPECT_TRUE(Drive.Exists(alive));
    EXPECT_TRUE(Drive.Exists(other));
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

TEST_F(LocksTest, ALockWidenedToMoreDirectoriesHoldsOnToThoseItHad) {
    Drive.MakeDir("SUB");
    const auto heldInode = [&](const char* dir) {
        struct stat st;
        return stat(Drive.HostPath(std::string(dir) + ".quorvant/held").c_str(), &st) == 0
                   ? st.st_ino
                   : 0;
    };
    Lock lock;
    ASSERT_EQ(LockForWriting(lock, {"ST_TIME.TMP"}).Outcome, LockOutcome::Held);
    const ino_t first = heldInode("");
    ASSERT_NE(first, 0u);
    ASSERT_EQ(LockForWriting(lock, {"ST_TIME.TMP", "C:\\SUB\\ALPHA.LOG"}).Outcome,
              LockOutcome::Held);
    EXPECT_EQ(heldInode(""), first) << "the held file is the one written first";
    EXPECT_NE(heldInode("SUB/"), 0u);
    ASSERT_EQ(LockForWriting(lock, {"C:\\SUB\\ALPHA.LOG"}).Outcome, LockOutcome::Held);
    EXPECT_EQ(heldInode(""), 0u) << "a directory no longer named is let go";
    Unlock(lock);
    EXPECT_EQ(heldInode("SUB/"), 0u);

    // A reader widened keeps writers out of the directory it had all along.
    const auto writerGetsIn = [] {
        const pid_t pid = fork();
        if (pid == 0) {
            Lock other;
            _exit(LockForWriting(other, {"ST_TIME.TMP"}, 0).Outcome == LockOutcome::Held ? 0 : 1);
        }
        return Reaped(pid) == 0;
    };
    LockForReading(lock, {"ST_TIME.TMP"});
    LockForReading(lock, {"ST_TIME.TMP", "C:\\SUB\\ALPHA.LOG"});
    EXPECT_FALSE(writerGetsIn());
    Unlock(lock);
    EXPECT_TRUE(writerGetsIn());
}

TEST_F(LocksTest, ADirectoryClosedToNewFilesCannotBeLocked) {
    Drive.MakeDir("SHUT");
    std::filesystem::permissions(Drive.HostPath("SHUT"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
    const auto refused = [] {
        Lock lock;
        const LockResult r = LockForWriting(lock, {"SHUT\\ALPHA.LOG"}, 100);
        return r.Outcome == LockOutcome::Unlockable && r.Problem == LockProblem::NotPermitted &&
               r.Directory == "C:\\SHUT";
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(refused());
    } else {
        // The super-user may write anywhere: tried by a user who may not.
        std::filesystem::permissions(Drive.Root() + "/..", std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        const pid_t child = fork();
        if (child == 0)
            _exit(setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0 &&
                          refused()
                      ? 0
                      : 1);
        EXPECT_EQ(Reaped(child), 0);
    }
    EXPECT_FALSE(Drive.Exists("SHUT/.quorvant"));
    std::filesystem::permissions(Drive.HostPath("SHUT"), std::filesystem::perms::owner_all);
}

namespace fs = std::filesystem;

// Every name under dir with its type and size, to see that nothing changed there.
std::string Snapshot(const std::string& dir) {
    std::string out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::end(it); it.increment(ec)) {
        const fs::file_status st = it->symlink_status();
        out += it->path().string() + " " + std::to_string(static_cast<int>(st.type()));
        if (st.type() == fs::file_type::regular) out += " " + std::to_string(it->file_size());
        out += "\n";
    }
    return out;
}

// The lock file's fcntl lock alone, held by a child until it is killed: a
// holder that wrote no held file.
pid_t HoldLockFileInChild(const std::string& lockPath) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const int fd = open(lockPath.c_str(), O_RDWR);
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (fd < 0 || fcntl(fd, F_SETLK, &fl) != 0) _exit(1);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char c;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    return pid;
}

TEST_F(LocksTest, ABrokenLockDirectoryIsRefusedAndADamagedHeldFileTakenOverWhenFree) {
    const std::string root = Drive.Root();
    const std::string elsewhere = root.substr(0, root.rfind('/')) + "/elsewhere";
    const std::string q = root + "/.quorvant";
    const auto mkfifoAt = [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); };
    const auto lockDir = [&] {
        fs::create_directory(q);
        std::ofstream(q + "/lock").flush();
    };
    struct Case {
        const char* What;
        std::function<void()> Make;
        LockProblem Want; // None: taken over
        HeldDamage Damage = HeldDamage::None;
    };
    const Case cases[] = {
        {".quorvant a file", [&] { Drive.WriteFile(".quorvant", "x"); },
         LockProblem::NotADirectory},
        {".quorvant a link to a directory", [&] { fs::create_directory_symlink(elsewhere, q); },
         LockProblem::NotADirectory},
        {".quorvant a link to nothing",
         [&] { fs::create_directory_symlink(elsewhere + "/none", q); }, LockProblem::NotADirectory},
        {".quorvant a FIFO", [&] { mkfifoAt(q); }, LockProblem::NotADirectory},
        {"lock a directory", [&] { fs::create_directories(q + "/lock"); },
         LockProblem::LockNotAFile},
        {"lock a FIFO",
         [&] {
             fs::create_directory(q);
             mkfifoAt(q + "/lock");
         },
         LockProblem::LockNotAFile},
        {"lock a link",
         [&] {
             fs::create_directory(q);
             fs::create_symlink(elsewhere + "/file", q + "/lock");
         },
         LockProblem::LockNotAFile},
        {"held garbled",
         [&] {
             lockDir();
             Drive.WriteFile(".quorvant/held", "garbage\n");
         },
         LockProblem::None, HeldDamage::Garbled},
        {"held empty",
         [&] {
             lockDir();
             Drive.WriteFile(".quorvant/held", "");
         },
         LockProblem::None, HeldDamage::Empty},
        {"held 50 MB",
         [&] {
             lockDir();
             Drive.WriteFile(".quorvant/held", "1 host boot 1 1\n");
             fs::resize_file(q + "/held", 50u << 20);
         },
         LockProblem::None, HeldDamage::TooLarge},
        {"held a FIFO",
         [&] {
             lockDir();
             mkfifoAt(q + "/held");
         },
         LockProblem::None, HeldDamage::NotAFile},
        {"held a link",
         [&] {
             lockDir();
             fs::create_symlink(elsewhere + "/file", q + "/held");
         },
         LockProblem::None, HeldDamage::Link},
        {"held a directory",
         [&] {
             lockDir();
             fs::create_directory(q + "/held");
         },
         LockProblem::None, HeldDamage::NotAFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(q);
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
        Drive.WriteFile("../elsewhere/file", "1 far-away-host other 1 0\n");
        c.Make();
        const std::string outside = Snapshot(elsewhere);
        const std::string inside = Snapshot(root);
        {
            Lock reading;
            LockForReading(reading, {"ALPHA.LOG"}, 100);
        }
        EXPECT_EQ(Snapshot(root), inside) << "a reader makes and removes nothing";
        if (c.Want != LockProblem::None) {
            Lock lock;
            const LockResult r = LockForWriting(lock, {"ALPHA.LOG"}, 100);
            EXPECT_EQ(r.Outcome, LockOutcome::Unlockable);
            EXPECT_EQ(r.Problem, c.Want);
            EXPECT_EQ(r.Directory, "C:\\");
            EXPECT_TRUE(lock.Dirs.empty());
            if (c.Want == LockProblem::NotADirectory) KeepNote("session", "x");
            EXPECT_EQ(Snapshot(root), inside) << "refused, it is left as it was";
        } else {
            // Held by a program it does not name: refused, naming what is wrong with it.
            const pid_t holder = HoldLockFileInChild(q + "/lock");
            {
                Lock lock;
                const LockResult r = LockForWriting(lock, {"ALPHA.LOG"}, 100);
                EXPECT_EQ(r.Outcome, LockOutcome::Unlockable);
                EXPECT_EQ(r.Problem, LockProblem::HeldDamaged);
                EXPECT_EQ(r.Damage, c.Damage);
            }
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
            EXPECT_EQ(Snapshot(root), inside) << "held, it is left as it was";
            Lock lock;
            EXPECT_EQ(LockForWriting(lock, {"ALPHA.LOG"}, 100).Outcome, LockOutcome::Held);
            EXPECT_EQ(Held().substr(0, std::to_string(getpid()).size() + 1),
                      std::to_string(getpid()) + " ");
        }
        EXPECT_EQ(Snapshot(elsewhere), outside) << "nothing changed outside the folder";
    }
    fs::remove_all(q);
}

// A note is read alike whether its directory is locked (where its type and
// size are not asked first) or not: only a small regular file is one.
TEST_F(LocksTest, ANoteReadsAlikeLockedOrNot) {
    const std::string note = Drive.HostPath(".quorvant/session");
    int writer = -1; // keeps a FIFO's bytes waiting
    struct Case {
        const char* What;
        std::function<void()> Make;
        std::string Read;
    };
    const Case cases[] = {
        {"a note", [&] { Drive.WriteFile(".quorvant/session", "a line\r\n"); }, "a line\r\n"},
        {"none", [] {}, ""},
        {"empty", [&] { Drive.WriteFile(".quorvant/session", ""); }, ""},
        {"too large", [&] { Drive.WriteFile(".quorvant/session", std::string(513, 'x')); }, ""},
        {"the largest", [&] { Drive.WriteFile(".quorvant/session", std::string(512, 'x')); },
         std::string(512, 'x')},
        {"a directory", [&] { std::filesystem::create_directory(note); }, ""},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(note.c_str(), 0600), 0); }, ""},
        {"a FIFO holding bytes",
         [&] {
             ASSERT_EQ(mkfifo(note.c_str(), 0600), 0);
             writer = open(note.c_str(), O_RDWR | O_NONBLOCK);
             ASSERT_EQ(write(writer, "a line\r\n", 8), 8);
         },
         ""},
    };
    std::filesystem::create_directory(Drive.HostPath(".quorvant"));
    for (const Case& c : cases) {
        std::filesystem::remove_all(note);
        c.Make();
        EXPECT_EQ(ReadNote("session"), c.Read) << c.What;
        Lock lock;
        LockForReading(lock, {"ALPHA.LOG"});
        EXPECT_EQ(ReadNote("session"), c.Read) << c.What << ", locked";
    }
    if (writer >= 0) close(writer);
}

TEST_F(LocksTest, TheLockIsMadeForTheFoldersTeamWhateverTheUmask) {
    const mode_t mask = umask(077);
    fs::permissions(Drive.Root(), static_cast<fs::perms>(02775));
    {
        Lock lock;
        ASSERT_EQ(LockForWriting(lock, {"ALPHA.LOG"}).Outcome, LockOutcome::Held);
        KeepNote("session", "x");
        struct stat st;
        ASSERT_EQ(stat(Drive.HostPath(".quorvant").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0775u);
        for (const char* file : {"lock", "held", "session"}) {
            ASSERT_EQ(stat(Drive.HostPath(std::string(".quorvant/") + file).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0664u) << file;
        }
    }
    umask(mask);
}

} // namespace
