// One writer at a time in a directory, across processes and machines. A
// writer holds, for each directory it changes, an fcntl lock on the hidden
// file .quorvant/lock (released by the kernel when the process dies, carried
// by NFS) and the hidden file .quorvant/held naming it, for shared folders that
// keep fcntl locks to one client (FUSE, such as sshfs). A held file left by a
// process that is gone is taken over; one held by a live program, or by one on
// another machine that may be alive, is waited for a bounded time.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace DosFiles {

enum class LockOutcome : uint8_t {
    Held,
    Busy, // another program held one of the directories for the whole wait; see HolderPid
    // A change a stopped program left recorded there can be neither finished
    // nor undone; see Failure. Nothing is written until it is.
    Unfinished,
};

// The longest wait for a lock, in milliseconds.
constexpr int LockWaitMs = 10000;

struct LockResult {
    LockOutcome Outcome = LockOutcome::Busy;
    std::string Directory; // the DOS form of the directory that was busy
    long HolderPid = 0;    // who holds it, when known: its process id and machine
    std::string HolderHost;
    uint8_t Failure = 0; // the result code, when Unfinished
};

struct DirectoryLock {
    std::string HostDir;
    uint64_t Dev = 0, Ino = 0;
    int Fd = -1;          // of .quorvant/lock, locked
    bool Holds = false;   // .quorvant/held is this process's
    bool Counted = false; // a writer's: this process holds the directory until it goes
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

// Takes the writers' lock of the directory of each named file (ST_TIME.TMP
// names the current directory), all of them or none, waiting at most
// LockWaitMs in all; a name that resolves to no directory is passed over. A
// directory where the lock cannot be made (no room, no right to make files
// there) is left unlocked. A program may lock a directory it holds again.
// Leaves the pending result code as it was.
LockResult LockForWriting(Lock& lock, std::initializer_list<std::string_view> names,
                          int waitMs = LockWaitMs);
// A writer that holds its directories first finishes what a program stopped
// on the way left recorded there (dos_changes.h); so does a reader that can
// lock them at once.
// Waits while a writer holds one of the directories (a bounded time), then
// keeps writers out until Unlock. Opens nothing for writing; never fails: a
// reader that cannot lock reads without.
void LockForReading(Lock& lock, std::initializer_list<std::string_view> names,
                    int waitMs = LockWaitMs);
void Unlock(Lock& lock);

// A short note kept beside the lock of the current directory, in
// .quorvant/NAME, for what the program must remember between runs and its
// files have no room for. Written whole or not at all; best effort: a note
// that cannot be kept is simply not there. Leave the pending result code as it was.
void KeepNote(std::string_view name, std::string_view text);
std::string ReadNote(std::string_view name); // empty when there is none
void DropNote(std::string_view name);

} // namespace DosFiles
