// One writer at a time in a directory, across processes and machines. A
// writer holds, for each directory it changes, an fcntl lock on the hidden
// file .quorvant/lock (released by the kernel when the process dies, carried
// by NFS) and the hidden file .quorvant/held naming it, for shared folders that
// keep fcntl locks to one client (FUSE, such as sshfs). A held file left by a
// process that is gone, or one that names nobody, is taken over; one held by a
// live program, or by one on another machine that may be alive, is waited for
// a bounded time. A directory whose lock cannot be taken is not written. What
// tells a holder gone where the system cannot tell a process's start or its
// boot (no /proc): dos_lock_holder.h.
//
// .quorvant is made with the directory's own permission bits for group and
// others, and the files in it with its read and write bits, whatever the
// umask: everyone who may make files in a team's folder shares its lock.
// Nothing from the directory down is reached through a symbolic link.
#pragma once
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace DosFiles {

enum class LockOutcome : uint8_t {
    Held,
    Busy,       // another program held one of the directories for the whole wait; see HolderPid
    Unlockable, // one of the directories cannot be locked at all; see Problem
    // A change a stopped program left recorded there can be neither finished
    // nor undone; see Failure. Nothing is written until it is.
    Unfinished,
};

// Why a directory cannot be locked.
enum class LockProblem : uint8_t {
    None,
    NotADirectory, // .quorvant is a file, a link, a FIFO: anything but a real directory
    LockNotAFile,  // .quorvant/lock is a directory, a link, a FIFO
    NotPermitted,  // this user may not make or write .quorvant or the files in it
    ReadOnly,      // the file system takes no changes
    NoRoom,        // the disk or the quota is full
    HeldDamaged,   // the held file names nobody while the lock file is held; see Damage
    HostFailure,   // anything else the host refused; see Error
};

// What is wrong with a held file that names nobody.
enum class HeldDamage : uint8_t {
    None,
    Empty,
    Garbled,  // no holder can be read from it
    TooLarge, // more than a holder's line
    NotAFile, // a directory, a FIFO, a device
    Link,
};

// The longest wait of a writer for its locks, in milliseconds, in all.
constexpr int LockWaitMs = 10000;
// The longest wait of a reader that reads logs for a report.
constexpr int ReadWaitMs = 2000;
// The longest wait of a glance at what the files say (a status, the checks made
// before a prompt): they only tell, and are asked again when it matters.
constexpr int GlanceWaitMs = 200;

// When a wait of ms from now ends, and what is left of one, in milliseconds
// (0 once it is over): one wait for several locks taken one after another.
using LockClock = std::chrono::steady_clock;
LockClock::time_point WaitEnd(int ms);
int MsLeft(LockClock::time_point end);

struct LockResult {
    LockOutcome Outcome = LockOutcome::Busy;
    std::string Directory; // the DOS form of the directory that was busy or unlockable
    std::string HostDir;   // the same, on the host
    long HolderPid = 0;    // who holds it, when known: its process id and machine
    std::string HolderHost;
    LockProblem Problem = LockProblem::None; // when Unlockable
    HeldDamage Damage = HeldDamage::None;    // when HeldDamaged
    int Error = 0;                           // the errno behind the problem, when one was
    uint8_t Failure = 0;                     // the result code, when Unfinished
    // Held: every directory the lock held before, and holds still, was held
    // on without a moment let go, so what was read there still stands.
    bool HeldThrough = false;
};

struct DirectoryLock {
    std::string HostDir;
    uint64_t Dev = 0, Ino = 0;
    int LockDirFd = -1;    // of .quorvant
    int Fd = -1;           // of .quorvant/lock, locked
    uint64_t LockDev = 0;  // the device .quorvant/lock lies on (a reader's: its folder's)
    uint32_t FileMode = 0; // a writer's: the mode of files made in .quorvant
    bool Holds = false;    // .quorvant/held is this process's
    bool Counted = false;  // a writer's: this process holds the directory until it goes
};

// The locks of one operation; released when it goes out of scope.
struct Lock {
    std::vector<DirectoryLock> Dirs;
    bool Shared = false;
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();
};

// Called now and then while a lock is waited for, with the milliseconds waited
// so far; the wait ends, as if its time ran out, when it gives false. It must
// not take a lock itself.
using LockWaitHook = bool (*)(int waitedMs);
// One hook for the whole program; null (the default) for none.
void SetLockWaitHook(LockWaitHook hook);

// Takes the writers' lock of the directory of each named file (ST_TIME.TMP
// names the current directory), all of them or none, waiting at most waitMs
// in all; a name that resolves to no directory is passed over. A directory
// whose lock cannot be taken (whatever the reason: see LockProblem) gives
// Unlockable at once, and nothing is locked. A program may lock a directory
// it holds again. The directories lock holds already among them are held on
// (let go only while another is waited for), the others let go. Leaves the
// pending result code as it was.
LockResult LockForWriting(Lock& lock, std::initializer_list<std::string_view> names,
                          int waitMs = LockWaitMs);
// A writer that holds its directories first finishes what a program stopped
// on the way left recorded there (dos_changes.h); so does a reader that can
// lock them at once.
// Waits while a writer holds one of the directories (at most waitMs in all),
// then keeps writers out until Unlock; those lock keeps out already it holds
// on, without a moment let go. Opens nothing for writing and makes
// nothing; never fails: a reader that cannot lock reads without.
void LockForReading(Lock& lock, std::initializer_list<std::string_view> names,
                    int waitMs = ReadWaitMs);
void Unlock(Lock& lock);

// A short note kept beside the lock of the current directory, in
// .quorvant/NAME, for what the program must remember between runs and its
// files have no room for. Written whole or not at all; best effort: a note
// that cannot be kept is simply not there. Leave the pending result code as it was.
void KeepNote(std::string_view name, std::string_view text);
std::string ReadNote(std::string_view name); // empty when there is none
void DropNote(std::string_view name);

} // namespace DosFiles
