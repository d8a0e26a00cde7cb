// What the parts of the DOS file layer share: the pending result code, the
// tables that give each host directory its DOS names, and path resolution.
// Nothing outside src/platform includes this.
#pragma once
#include "platform/dos/dos_names.h"
#include "platform/host/file_status.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace DosFiles::Detail {

// Leaves code pending unless an earlier failure already is.
void Fail(uint8_t code);
// The result code for a failed host call on a file that should exist.
uint8_t CodeForOpenError(int error);
// 240 for a full disk or quota, 101 for any other write failure.
uint8_t CodeForWriteError(int error);

// ---- Directory tables ------------------------------------------------------
// One entry per host name of a directory that has a DOS name.
struct TableEntry {
    DosNames::Fcb Fcb{}; // the DOS name; a table is in this order
    uint8_t Flags = 0;
    uint8_t HostLength = 0;
    uint32_t HostOffset = 0; // of the spelling kept in HostNames
};
constexpr uint8_t EntryHidden = 1;      // a dot name: reachable by its alias, never listed
constexpr uint8_t EntryHostIsDos = 2;   // the host spells it as its DOS name; no spelling kept
constexpr uint8_t EntryHostIsLower = 4; // the host spells it as its DOS name in small letters
constexpr uint8_t EntryDirectory = 8;   // a directory, as the listing said
constexpr uint8_t EntryFile = 16;       // a regular file, as the listing said

struct DirTable {
    std::string HostNames; // the spellings that differ from the DOS names in more than case
    std::vector<TableEntry> Entries; // in DOS order
    std::string HostOf(const TableEntry& e) const;
};
std::string DosOf(const TableEntry& e);

// The table of a host directory, read again when the directory changed; null
// with errno set when it cannot be read.
std::shared_ptr<const DirTable> TableOf(const std::string& hostDir);
// Forgets what is known of the directory's contents (after this layer changed
// it in a way it cannot tell, as after a failure).
void Touched(const std::string& hostDir);
// This process has just locked hostDir: what the call's memo (CallMemo) learnt
// there and below before is looked up again, since another writer may have
// changed it until then.
void Locked(const std::string& hostDir);
// The lstat of hostPath made by the lookup that has just found it, taken once;
// false when that lookup found it in a memo, or found another name last.
bool JustLookedAt(const std::string& hostPath, struct stat& st);
// Whether this call already found the host path to be a directory; noted by
// NoteDirectory while a CallMemo lives. What became a file since fails as
// ENOTDIR at the first path through it.
bool KnownDirectory(const std::string& hostPath);
// Host::FuseOf of fd, whose file lies on device dev: asked once a device while
// a CallMemo lives.
Host::Fuse FuseOfDevice(int fd, dev_t dev);
void NoteDirectory(const std::string& hostPath);
// A directory as it stands right before this layer changes it.
struct DirMark {
    bool Valid = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    timespec Mtime{};
};
DirMark MarkDirectory(const std::string& hostDir);
// What one change of this layer did to a directory: the DOS name that went (with
// the host name it stood for) and the host name that came, spelled as its DOS name.
struct OwnChange {
    std::string Removed;
    std::string RemovedHost;
    std::string Added;
    bool AddedIsDirectory = false;
};
// After a change that succeeded: what is known of hostDir is brought up to date
// instead of read again, unless the directory changed otherwise since it was
// learnt or since before.
void Changed(const std::string& hostDir, const DirMark& before, const OwnChange& change);
OwnChange AddedName(const std::string& host, bool directory = false);
OwnChange RemovedName(const std::string& dos, const std::string& host);
// The host name that shows as dosName (normalized, no wildcard) in hostDir, the
// same one a listing would give. Found without a listing when the name exists on
// the host in capitals or in small letters, when the directory's table or an
// earlier lookup already tells, or, in a large directory, by trying the name's
// other spellings; an alias, or a name missing from a small directory, costs
// one pass over the directory.
// Dot names only with hiddenToo. listError is 0, or errno when the directory had
// to be listed and could not be.
bool FindHostName(const std::string& hostDir, const std::string& dosName, bool hiddenToo,
                  std::string& host, int& listError);
// How many times a directory has been read from the host since start-up.
uint64_t DirectoryListings();
// The entry with this DOS name, or null.
const TableEntry* FindDos(const DirTable& table, std::string_view dosName);
// The DOS name of a host name of hostDir, found as FindHostName finds names,
// without the directory's table; a best guess when the directory cannot be read.
// leadsBack, when given, tells whether the name was found to lead back to
// hostName (false where the directory could not be read).
std::string DosNameOf(const std::string& hostDir, const std::string& hostName,
                      bool* leadsBack = nullptr);
void ForgetTables();

// ---- Paths ------------------------------------------------------------------
struct Component {
    std::string Host;
    std::string Dos;
};

struct ResolvedDir {
    int Drive = 0; // 0 for A:
    std::vector<Component> Parts;
    std::string HostPath;
};

struct ResolvedFile {
    ResolvedDir Dir;
    std::string Dos;  // the final name, normalized
    std::string Host; // the host name it maps to, or the DOS name when new
    bool Found = false;
    std::string HostPath;
};

std::string JoinHost(const std::string& dir, std::string_view name);

// Resolves a path naming a directory. Gives 0 or the result code.
uint8_t ResolveDirectory(std::string_view path, ResolvedDir& out);
// Resolves a path whose last part is a file name (no wildcards); a missing
// directory on the way is a failure on the name (1), a missing drive is 15, a
// full form longer than MaxPathLength is ResultNameTooLong. Without lookUp
// only the directory is found: Host, Found and HostPath are left as they were.
uint8_t ResolveFile(std::string_view path, ResolvedFile& out, bool lookUp = true);
// Splits a search path into its directory, resolved, and its last part as
// typed; too long a full form is ResultNameTooLong.
uint8_t ResolveSearch(std::string_view path, ResolvedDir& dir, std::string& mask);
// Drive letter, ":\" and the directories' DOS names, then name when not empty.
std::string DosFormOf(const ResolvedDir& dir, std::string_view name = {});
bool IsRoot(const ResolvedDir& dir);

// Open-file bookkeeping that does not fit the records of the header.
void NoteWritten(int handle);
bool TakeWritten(int handle);
void NoteCreated(int handle, const std::string& hostDir);
std::string TakeCreated(int handle); // empty when not created by this layer
void SyncDirectory(const std::string& hostDir);

// fstat as the file system has it now, not as its client last learnt it: a
// shared folder's client may answer from a cache (sshfs, FUSE), and reads stop
// at the size it holds. The kernel's view of the file is brought up to date too.
int FreshStat(int fd, struct stat& st);
// Opens an existing regular file with flags (an access mode), its status, as
// FreshStat has it, in st; -1 with errno set (EISDIR for anything but a regular
// file) otherwise. A FIFO or a device on a drive can neither block the open nor
// stream forever. On FUSE the size is confirmed on the server, the file opened
// again while it is not, and ESTALE given when it never is.
int OpenRegular(const std::string& path, int flags, struct stat& st);
// The file a DOS name stands for, opened as OpenRegular opens it; -1 with the
// result code in code. The name spelled as itself, in capitals, is opened at
// once, which is what a lookup would find first; any other way it is looked up.
int OpenByDosName(std::string_view name, int flags, struct stat& st, uint8_t& code,
                  bool askLate = false);
// For a reader of a file in hostDir that a read can tell all it needs:
// where a lock of this process has hostDir's .quorvant open on a kernel file
// system (where a read short of its room ends a regular file, and an open
// learns the file afresh, as NFS's close-to-open consistency has it), the
// file, if no link, is opened for reading without asking its type or size
// (st then has st_size -1; its reader reads at a place, which a FIFO fails,
// and tells a file that is none by its read: see NotAFileRead). Anywhere
// else, OpenRegular.
int OpenAskingLate(const std::string& hostDir, const std::string& path, int flags, struct stat& st);
// What a read of a file OpenAskingLate opened without asking, that gave
// nothing or failed, means: 0 for an empty regular file, the code its open
// would have given for one that is none, or ResultReadFault.
uint8_t NotAFileRead(int fd, bool failed);
// A DOS name was just opened under its own spelling in hostDir: FindHostName
// takes it so for the rest of the call.
void FoundAsItself(const std::string& hostDir, const std::string& dosName);
// Whether this call found the DOS name in hostDir under another spelling.
bool KnownElsewhere(const std::string& hostDir, const std::string& dosName);
// Writes size bytes at the current position in one write(). A short or failed
// write cuts the file back to its length before it, so a change lands whole or
// not at all. Gives 0 or the result code.
uint8_t WriteWhole(int handle, const char* data, size_t size);
// Writes all of bytes at offset at, through short writes and signals; false
// with errno (ENOSPC for a write that took nothing) when it cannot.
bool WriteAllAt(int fd, std::string_view bytes, off_t at);
// Where text appended to a file of size bytes goes: after it, less a run of
// byte 26 that ends it within its last 128 bytes; -1 when it cannot be read.
off_t AppendPoint(int fd, off_t size);
// Puts a file's data on disk; 0 or the result code.
uint8_t SyncFile(int handle);
// The mode of a file made for the user: as the umask allows, and the owner's
// reading and writing whatever it says.
mode_t UsableMode();
// Whatever the umask, the owner can read and write what is made here: a file
// that cannot be reopened for writing would be one nobody can take back.
void OwnerCanUse(int fd);
// Writes bytes to a new file of dir and links it in as target, never over a
// name that is taken: unnamed until whole where the file system allows, else
// under a hidden name of dir that is removed after, so no one ever sees it
// empty or half written. On disk first when sync. Gives 0 or the errno of the
// failure (EEXIST: target is taken; ENOSPC too for a short write).
int LinkNewFile(const std::string& dir, const std::string& target, std::string_view bytes,
                bool sync);
// The same in the directory open as dirFd, under name, made with mode whatever
// the umask; name is never followed if it is a link, and never replaced. The
// file's name of its own, where one is needed, is made in asideDirFd (the
// same file system), or in dirFd when that is -1.
int LinkNewFileAt(int dirFd, const std::string& name, std::string_view bytes, bool sync,
                  mode_t mode, int asideDirFd = -1);
// A file holding bytes, on disk, made with mode under a name of its own in
// asideDirFd (the same file system) and renamed to name of dirFd, over
// whatever stands there, a link as the link: for a file put in place of
// another, or a name only a shared folder's cached view still shows, which no
// other program may make meanwhile. 0 or errno.
int RenameNewFileAt(int asideDirFd, int dirFd, const char* name, std::string_view bytes,
                    mode_t mode);
// Removes from a lock directory the names of their own that LinkNewFileAt's
// files had while they were made, of makers no longer alive: what a crash
// left. Its caller holds the directory's writers' lock.
void RemoveLeftAside(int lockDirFd);
// True when the lock directory open as lockDirFd holds such a name, or a
// change record or a file a stopped writer was making for one (FinishChanges
// removes both): read in one listing of it; true as well when it cannot be
// listed to its end. lockDirFd is one just opened and never listed, whose
// reading stands at its start.
bool LeftBehind(int lockDirFd);
// LeftBehind's listing, telling too whether the name watched is there (Named);
// Listed false when it could not be listed to its end.
struct LockDirListing {
    bool Listed = false;
    bool Named = false;
    bool Left = false;
};
LockDirListing ListLockDirectory(int lockDirFd, const char* watched);

// ---- The lock directory ------------------------------------------------------
// The folder's .quorvant, opened O_DIRECTORY|O_NOFOLLOW from the folder
// (made with the folder's permission bits when create and missing);
// -1 with errno set, ENOTDIR when it is not a real directory.
int OpenLockDirectory(const std::string& hostDir, bool create);
// The .quorvant of hostDir that a lock of this process holds open, or -1; it
// stays this layer's, to be used but not closed.
int HeldLockDirectory(const std::string& hostDir);
// Whether a lock of this process has hostDir's .quorvant open (or the lock
// directory open as lockDirFd), held or waited for, on a file system of the
// kernel's own, FUSE not, as far as it is told.
bool HeldOnKernelFileSystem(const std::string& hostDir);
bool HeldOnKernelFileSystem(int lockDirFd);
// The mode of a file made in the lock directory: its read and write bits, and
// the owner's, so every user who may use the directory may use the file.
mode_t LockFileMode(int lockDirFd);
// The mode of files made in a lock directory that the writer's lock holding it
// open had from its lock file (made with LockFileMode), when one does; else
// LockFileMode.
mode_t HeldLockFileMode(int lockDirFd);

// Carries out again the changes a writer stopped on the way recorded in the
// directory's .quorvant, then removes the record; the caller holds the
// directory's writers' lock. 0, or the result code when they can be neither
// made nor undone (the record then stays).
// lockDirFd: its .quorvant, already open, or -1.
uint8_t FinishChanges(const std::string& hostDir, int lockDirFd = -1);
// Whether a name in the lock directory is such a record's, or that of a file a
// stopped writer was making for one.
bool IsChangeRecordName(std::string_view name);

} // namespace DosFiles::Detail
