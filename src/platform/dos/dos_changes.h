// A writer's changes to its files, made whole across a crash or a power loss.
//
// A writer plans every change first, under its lock (bytes put at an offset,
// a small file made, replaced or removed, a file renamed), then commits them.
// Commit writes the plan to .quorvant/changes of each directory it touches, on
// disk before the first change, makes the changes, puts them on disk, and
// removes the record last. A program stopped anywhere on the way leaves either
// nothing done or the record, which the next program to lock that directory
// (a writer, or a reader able to lock it at once) carries out again from the
// start: every change is written so that making it twice makes it once. A
// change that fails on the first try is undone, all of them in reverse, so a
// failed command leaves its files as they were. A record names only files of
// its own folder; a rename into another folder is made first, on its own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DosFiles {

struct PlannedChange {
    enum class Kind : uint8_t { Put, Whole, Rename };
    Kind What = Kind::Put;
    std::string Path, To;    // host paths; To only for a rename
    std::string Dir;         // the directory whose record holds it
    long long At = 0;        // Put: where the bytes go
    bool Ends = false;       // Put: the bytes end the file (an append, a cut)
    std::string Bytes, Old;  // Put: new and old bytes; Whole: new and old contents
    bool Present = false;    // Whole: a file is left (else it is removed)
    bool WasPresent = false; // Whole: a file stood there before
    bool Reversible = true;  // false when what is replaced cannot be brought back
    bool Hint = false;       // Whole: a note, made over what is there, undone by its removal
};

// A file a plan read, kept open for its commit to write through.
struct PlannedFile {
    std::string Path;  // its host path
    int Fd = -1;       // open for reading and writing
    int64_t Size = 0;  // as it was opened
    std::string Named; // the host path its DOS name spells, as the plan first named it
};

struct Changes {
    std::vector<PlannedChange> Steps;
    uint8_t Failure = 0; // the first planning failure; Commit then does nothing
    // Opened once however many changes a plan makes to them; closed when the
    // changes go. Each open asked the file system for the file's size.
    std::vector<PlannedFile> Open;
    Changes() = default;
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;
    Changes& operator=(Changes&& other) noexcept; // the files this held are closed
    ~Changes();
};

// An existing file opened for the plan, as its changes open it, for reading
// before they are planned; null with the failure planned (the reading is then
// for the caller to do otherwise). It stays the plan's: valid until the plan
// opens another.
const PlannedFile* PlanFile(Changes& changes, std::string_view name);
// Reads count bytes of a planned file from at; false when they cannot all be read.
bool ReadPlanned(const PlannedFile& file, long long at, char* into, size_t count);

// Appending text to an existing file at its end, where a run of byte 26
// that ends the file within its last 128 bytes is cut off first.
void PlanAppend(Changes& changes, std::string_view name, std::string_view text);
// Bytes put over those at offset at of an existing file.
void PlanOverwrite(Changes& changes, std::string_view name, long long at, std::string_view bytes);
// Cutting an existing file after its first size bytes.
void PlanCut(Changes& changes, std::string_view name, long long size);
// An existing file from offset at to its end replaced by bytes (a line put
// before another, a line taken out): what it replaces is kept in the record,
// so it is for the end of a file, as far back as a few hundred kilobytes.
void PlanReplaceFrom(Changes& changes, std::string_view name, long long at, std::string_view bytes);
// A small file made holding bytes (never over a file that is there), put in
// place of the one there, or removed (present false). old: all the bytes the
// file holds, as read under this lock (not through a link), when the caller
// has them; else they are read here.
void PlanWhole(Changes& changes, std::string_view name, bool present, std::string_view bytes = {},
               const std::string* old = nullptr);
// Erasing a file of any size (it cannot be brought back, so it goes last).
void PlanErase(Changes& changes, std::string_view name);
void PlanRename(Changes& changes, std::string_view from, std::string_view to);
// A note of the current directory, .quorvant/NAME, kept with text or dropped.
void PlanNote(Changes& changes, std::string_view name, bool keep, std::string_view text = {});

// Makes the planned changes, all or none; gives 0 or the result code of the
// first failure (101 for changes too large to record, and nothing made).
// Every directory named must be held with LockForWriting.
uint8_t Commit(Changes& changes);

} // namespace DosFiles
