// DOS-style files over the host file system: drives, backslash paths and 8.3
// names in capitals. No operation aborts: a failure leaves a result code pending
// until TakeResultCode() is called.
#pragma once
#include "platform/dos/host_error.h"
#include "platform/host/line_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DosFiles {

// Result codes.
constexpr uint8_t ResultOk = 0;
constexpr uint8_t ResultBadName = 1; // missing file, taken new name, file that cannot be made
constexpr uint8_t ResultPathNotFound = 3;
constexpr uint8_t ResultAccessDenied = 5;
constexpr uint8_t ResultInvalidDrive = 15;
constexpr uint8_t ResultReadFault = 100;
constexpr uint8_t ResultWriteFault = 101;
constexpr uint8_t ResultNotOpen = 103;
constexpr uint8_t ResultDiskFull = 240;
constexpr uint8_t ResultNotSameDevice = 17; // a rename from one drive to another
constexpr uint8_t ResultNameTooLong = 206;  // the full name is longer than MaxPathLength

// The longest full DOS form of a name (drive, colon, backslash, directories and
// name) that a file operation or a search takes. A longer one is refused whole,
// never cut: a cut name would be another file.
constexpr size_t MaxPathLength = 80;
// The longest name of a directory entry, 8.3.
constexpr size_t MaxNameLength = 12;

enum class StartOutcome : uint8_t {
    Started,
    NoWorkingDirectory, // the working directory cannot be read
    OnNoDrive,          // no drive holds the working directory
    CannotEnter,        // the directory cannot be made the working directory; see Error
};
struct StartFailure {
    StartOutcome Outcome = StartOutcome::Started;
    std::string Directory; // the host directory it is about
    HostError Error;
};

// Maps the drives from the environment and makes the process's working
// directory current. False, with why in `why`, when no drive holds it.
bool StartUp(StartFailure& why);

// For a program that runs one command and ends (the command line): while one
// lives, each directory is looked up once, and each DOS name found under its
// own spelling (in capitals or small letters) is not looked up again, unless
// this layer changes or locks the directory that holds it. A name that went
// since fails at its open, as one gone does; a capitals twin made since of a
// name in small letters still takes it. The full-screen program makes none, so
// it never acts on what it learnt for an earlier command. They nest.
struct CallMemo {
    CallMemo();
    ~CallMemo();
    CallMemo(const CallMemo&) = delete;
    CallMemo& operator=(const CallMemo&) = delete;
};

// The pending code, which is then cleared: 0 only when every operation since
// the previous query succeeded. A later failure does not overwrite an earlier one.
uint8_t TakeResultCode();

// ---- Text files ----------------------------------------------------------
enum class TextMode : uint8_t { Closed, Reading, Writing };

// Whether a symbolic link under a name is followed to what it leads to, or
// refused: the program's own record (ST_TIME.TMP) is never reached through one.
enum class LinkRule : uint8_t { Follow, Refuse };

struct TextFile {
    std::string Name;                  // the DOS name bound to the file
    LinkRule Links = LinkRule::Follow; // Refuse: Reset will not open a link
    // A small file read for its bytes alone: where a lock of this process has
    // its folder's .quorvant open on a kernel file system, Reset asks neither
    // its type nor its size (the first read tells them), nor which host file
    // it is (Device and Inode stay 0).
    bool AskLate = false;
    TextMode Mode = TextMode::Closed;
    int Handle = -1;
    // Reading: the last read, Filled bytes of a chunk left as the read left it.
    std::unique_ptr<char[]> Chunk;
    size_t Capacity = 0; // of Chunk: no more than a file small at its open needs
    size_t Filled = 0;
    size_t BufferPos = 0;
    bool HitEnd = false; // the physical end or a byte 26 was reached
    char Before = '\n';  // the last byte of the previous read, a line end at the start
    size_t EndMark = 0;  // no byte 26 from BufferPos to here, Filled at most; past it, look again
    int64_t SizeAtOpen = -1, ReadSoFar = 0;
    bool AsOpened = false; // see ReadAsOpened
    std::string Pending;   // writing: output kept until Flush or Close
    // The host file opened, for telling two names of one file apart.
    uint64_t Device = 0, Inode = 0;
};

void Assign(TextFile& file, std::string_view name);
void Reset(TextFile& file); // open an existing file for reading
// Opens the regular file at a host path for reading, for the program's own
// files that may lie on no drive; a failure is pending as for Reset.
void ResetHost(TextFile& file, std::string_view hostPath);
// For a reader that no writer can reach while it reads: the file just opened
// is read as it stood at its open, a read that brings it to its size then
// being its end, with no read more to be told so. Otherwise what is added
// while it is open is read too.
void ReadAsOpened(TextFile& file);
void Rewrite(TextFile& file); // create, or empty, for writing
// Open an existing file for writing at its end. A run of byte 26 that ends the
// file is cut off first, as far as it lies within the last 128 bytes; a byte 26
// with anything after it stays, and what is written comes after all of it.
void Append(TextFile& file);
// Writes what is pending in one write and puts it on disk.
void Flush(TextFile& file);
void Close(TextFile& file); // flushes a file open for writing
// Reading: all the bytes of a file that its first read took whole (a file no
// larger than a read, as it stood then; for one opened AskLate, a read short
// of its room); false when the reading has not.
bool ReadWhole(const TextFile& file, std::string& bytes);

// Reading. Lines end in CR LF, a lone LF or a lone CR.
char ReadChar(TextFile& file); // 26 at the end
// Reads at most maxLength characters, stopping before the line end.
std::string ReadString(TextFile& file, int maxLength);
// The same into text, whose room is kept from line to line.
void ReadStringInto(TextFile& file, std::string& text, int maxLength);
// The next line without its end, and past it: at most maxLength + 1 bytes of
// it, so a longer line shows as longer. False at the end of the file. The view
// points into the file's buffer, or into spill for a line across two reads,
// and lasts until the next read.
bool NextLineRead(TextFile& file, std::string& spill, std::string_view& line, size_t maxLength);
// The next line when it ends within the read at hand, short of its next byte
// 26 (for which each read is searched once, not each line); a CR LF is taken
// whole, so a CR that ends the read is left to NextLineRead. False, with
// nothing taken, for any other line.
inline bool LineInRead(TextFile& file, std::string_view& line, size_t maxLength) {
    if (file.BufferPos >= file.EndMark) return false;
    const char* begin = file.Chunk.get() + file.BufferPos;
    const size_t clear = std::min(file.EndMark - file.BufferPos, maxLength + 1); // within Filled
    const char* end = Host::FirstLineEnd(begin, clear);
    if (end + 1 >= begin + clear) return false; // none, or a CR whose LF may not be read yet
    line = std::string_view(begin, static_cast<size_t>(end - begin));
    file.BufferPos += static_cast<size_t>(end - begin) + (end[0] == '\r' && end[1] == '\n' ? 2 : 1);
    return true;
}
// Inline for the loops over every line of a log: a call a line showed in a
// report's rate (docs/BENCHMARKS.md, report rows).
inline bool NextLine(TextFile& file, std::string& spill, std::string_view& line, size_t maxLength) {
    return LineInRead(file, line, maxLength) || NextLineRead(file, spill, line, maxLength);
}
// Each line LineInRead would give, one after another, to take(line), which
// must not read the file; then NextLine goes on from the first it would not.
// Where a line begins is kept out of the file meanwhile: written back to it
// on every line, it was waited on by the next line's search for its end.
template <typename Take> void LinesInRead(TextFile& file, size_t maxLength, Take&& take) {
    const char* at = file.Chunk.get() + file.BufferPos;
    const char* const clean = file.Chunk.get() + file.EndMark;
    while (at < clean) {
        const size_t clear = std::min(static_cast<size_t>(clean - at), maxLength + 1);
        const char* end = Host::FirstLineEnd(at, clear);
        if (end + 1 >= at + clear) break;
        const std::string_view line(at, static_cast<size_t>(end - at));
        at = end + 1 + ((end[0] == '\r') & (end[1] == '\n'));
        take(line);
    }
    file.BufferPos = static_cast<size_t>(at - file.Chunk.get());
}
void SkipLine(TextFile& file); // to the start of the next line
// True at the physical end, at a byte 26, and for a file not open for reading.
bool AtEnd(TextFile& file);
// At a byte 26 that more bytes follow, as in two files joined into one: steps
// past the run of them so that reading goes on, and gives true; midLine then
// tells that text of its line stands before the run (the bytes after it go on
// with that line). False at a run that ends the file, which it leaves taken,
// at the physical end, where no byte 26 stands, and for a file not open for reading.
bool SkipEndMark(TextFile& file, bool& midLine);

// Writing; output reaches the file at Flush or Close, one write each.
void Write(TextFile& file, std::string_view text, int width = 0); // right-aligned in width
void WriteChar(TextFile& file, char c, int width = 0);
void EndLine(TextFile& file); // CR LF

// ---- Record files --------------------------------------------------------
struct RecordFile {
    std::string Name;
    int Handle = -1;
    int RecordSize = 128;
    long long OpenedSize = -1; // bytes, as the open found them, until this handle changes it
    // Read-only opens: as TextFile's, the type and size asked only when
    // FileSize or ReadWholeAtOnce needs them.
    bool AskLate = false;
    bool Unasked = false; // opened so, and not asked yet
};

void Assign(RecordFile& file, std::string_view name);
// Opens an existing file for reading and writing, at its start.
void Reset(RecordFile& file, int recordSize);
// Opens an existing file for reading only, at its start: one without a write
// bit, or on a read-only file system, too. Writing to it fails.
void ResetReadOnly(RecordFile& file, int recordSize);
// Of a file opened AskLate and not asked: its first bytes (records of one
// byte), up to limit (at most 64 KiB), in one read. True when they are all of
// it, a read short of limit, its size then known; false when it is larger
// (bytes then its first limit bytes), was asked (bytes empty), or is no
// regular file (bytes empty, failed as its open would have).
bool ReadWholeAtOnce(RecordFile& file, std::string& bytes, size_t limit);
// Reads or writes count records at the current position; a short read is a failure.
void ReadRecords(RecordFile& file, void* buffer, int count);
void WriteRecords(RecordFile& file, const void* buffer, int count);
void Seek(RecordFile& file, long long record);
// Reads count records from record on, leaving the position where it was.
void ReadRecordsAt(RecordFile& file, long long record, void* buffer, int count);
// In records; the size the open found, while this handle has written nothing.
long long FileSize(RecordFile& file);
// Cuts the file after its first record records.
void Truncate(RecordFile& file, long long record);
void Close(RecordFile& file); // puts what was written on disk
// True when the file can be opened for reading and writing. Takes whatever was
// pending, so it leaves nothing pending.
bool FileExists(std::string_view name);

enum class FileState : uint8_t {
    Missing,
    Readable,   // a regular file that can be read
    Unreadable, // a regular file that cannot be read
    NotAFile,   // a directory, a device, or a link to nothing or in a loop (or any link refused)
};
// What stands under the name. Leaves the pending result code as it was.
FileState Probe(std::string_view name, LinkRule links = LinkRule::Follow);
// False when the name's directory is certainly closed to new files (it may
// still fail for other reasons, as on a full disk).
bool CanCreate(std::string_view name);
// The host path a name stands for (found or not); empty when it resolves to no directory.
std::string HostPathOf(std::string_view name);
// The host name of the file a name stands for, as the lookup finds it; empty
// when there is none.
std::string HostNameOf(std::string_view name);
// Makes a host directory (relative to where the program started) the working
// directory and starts the drives afresh there, as at start-up. False, with
// why in `why`, when it cannot.
bool EnterHostDirectory(const std::string& hostDir, StartFailure& why);
// True when both names are found and name one host file.
bool SameFile(std::string_view a, std::string_view b);

// Which host file a name stood for, so that a command can tell before it acts
// whether the name still leads there: another host file may take over a DOS
// name at any time (a case twin, a new member of an alias group).
struct FileId {
    bool Known = false; // false: it stood for no file, or nobody looked
    uint64_t Device = 0;
    uint64_t Inode = 0; // Device and Inode 0: a listed file that was gone when looked at
    std::string Host;   // the host spelling of the name's last part
};
// The host file name resolves to now; Known false when it resolves to none.
// Leaves the pending result code as it was.
FileId IdentityOf(std::string_view name);
// The host file host, as a search of directory (a DOS path) listed it, looked
// at now. Known even when it has gone since, so that no other file passes for
// it. Leaves the pending result code as it was.
FileId IdentityOfListed(std::string_view directory, std::string_view host);
// True when name resolves to the file of id, reached by the same host spelling;
// true for an id not Known, so a caller without one goes on as before. Leaves
// the pending result code as it was.
bool StillNames(std::string_view name, const FileId& id);

// ---- Whole files ---------------------------------------------------------
// Creates a new file holding bytes, on disk, all at once: no one ever sees it
// empty or half written, and nothing else is left behind, even when the program
// is killed. A name that exists already gives code 1 and the file stays as it is.
void CreateWhole(std::string_view name, std::string_view bytes);
// Puts a file holding bytes in place of the one of that name, or makes it: a
// reader, or a program killed on the way, finds the old file or the new, whole.
// A symbolic link under the name is refused (code 5), never replaced.
void ReplaceWhole(std::string_view name, std::string_view bytes);
// A read-only file is refused unless evenReadOnly; a symbolic link, under Refuse.
void Erase(std::string_view name, bool evenReadOnly = false, LinkRule links = LinkRule::Follow);
// Removes the name itself, whatever stands under it: a link goes as the link
// (what it leads to stays), a device or an empty directory goes too; a
// directory with anything in it is refused (code 5).
void EraseEntry(std::string_view name);
void Rename(std::string_view oldName, std::string_view newName);

// ---- Directories ---------------------------------------------------------
// Drive 0 is the current drive, 1 is A:, 2 is B: ... Gives letter, colon,
// backslash and path ("C:\" for a root and for a drive that does not exist),
// however long.
std::string CurrentDirectory(int drive);
// A leading drive and colon also changes the current drive. A directory of any
// depth may be entered: the working directory may already lie deeper than a
// name in it can reach, and must be entered again after a picker run.
void ChangeDirectory(std::string_view path);
// The full DOS form of path as the file operations would take it: drive, the
// directories with "." and ".." gone, and the last part as an 8.3 name (a
// pattern as typed), of any length. Empty when its drive or a directory on
// the way does not exist. Leaves nothing pending.
std::string FullName(std::string_view path);
// The host directory the current drive's current directory stands for.
std::string CurrentHostDirectory();
// The host directory drive letter (A to Z, either case) is mapped to now;
// empty for a drive not mapped.
std::string DriveRoot(char letter);

// ---- Host paths ------------------------------------------------------------
enum class HostPathOutcome : uint8_t {
    Named,     // Dos leads to the file or directory there
    NewName,   // nothing there, in a directory on a drive: Dos is what a new file there is made as
    Missing,   // neither it nor its directory is there, or its last part can be no DOS name
    OnNoDrive, // it, or the directory it would be in, lies outside every mapped drive
    NoDosName, // on a drive, but no DOS name leads to it (a dot name, the 36th of an alias group)
};
struct HostPathName {
    HostPathOutcome Outcome = HostPathOutcome::Missing;
    std::string Dos;        // the full DOS form, of any length, for Named and NewName
    std::string Host;       // the absolute host path, with the links of its directory followed
    bool Exists = false;    // something stands at the path
    bool Directory = false; // and it is a directory
};
// What a host path (absolute, or relative to the process's working directory)
// is to the drives. Links are followed as the host follows them; a path
// without ".." that leads through a link out of every drive is taken as
// written, since the DOS layer reaches it the same way. Leaves nothing pending.
HostPathName NameOfHostPath(std::string_view hostPath);
// The same for each of several host paths, in their order: the paths of one
// directory cost its links and its DOS names once, found at the first of them.
std::vector<HostPathName> NamesOfHostPaths(const std::vector<std::string_view>& hostPaths);
// The full DOS name of the file or directory at a host path; empty when it
// lies on no drive, is not there or has no DOS name.
std::string DosNameOfHostPath(std::string_view hostPath);

constexpr uint8_t AttrReadOnly = 0x01;
constexpr uint8_t AttrDirectory = 0x10;
constexpr uint8_t AttrArchive = 0x20;

struct SearchRecord {
    std::string Name; // 8.3, capitals
    uint8_t Attr = 0;
    uint32_t Size = 0;
    int Handle = -1;  // the host side's search; replaced by the next FindFirst
    std::string Host; // the host name behind Name when it was listed, for IdentityOfListed
    // Set by the caller: entries then come with their name, host name and kind
    // only, a file's Attr without the read-only bit and Size 0, each without a
    // host call when the listing told its kind.
    bool Brief = false;
};

// Starts a search of path (wildcards * and ? in its last part) for ordinary
// files and, with AttrDirectory in attr, directories. Gives 0 and fills record
// when an entry is found, a nonzero status at the end or on failure
// (ResultNameTooLong for a pattern whose full form is too long).
int FindFirst(std::string_view path, uint8_t attr, SearchRecord& record);
// The status at the end of a search and when nothing matches; a missing
// directory gives 3 and a missing drive 15.
constexpr int SearchNoMoreFiles = 18;
int FindNext(SearchRecord& record);

// ---- Pure helpers --------------------------------------------------------
// DOS 8.3 wildcard match of one name (no path) against a mask.
bool MatchesMask(std::string_view name, std::string_view mask);

} // namespace DosFiles
