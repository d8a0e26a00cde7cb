// Turning a typed file name into a full DOS path, with the picker for patterns.
#pragma once
#include "platform/dos/dos_files.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Picker {

// Shows the command's first prompt on row 1 of the current window and reads the
// answer. Gives the full path (echoed behind the prompt), the answer as typed
// for a command that takes names unresolved, or CancelText. The current drive
// and directory are the same afterwards.
std::string ResolveFileName(uint8_t command);
// The host file behind the name ResolveFileName or ResolvePath gave last: the
// entry as the picker listed it, or for a typed name the file it led to when
// it was resolved. Known false after a cancel, for a name of no file yet, and
// for a command that takes names unresolved. A command checks it with
// DosFiles::StillNames right before it acts on the name.
DosFiles::FileId ResolvedIdentity();

// Turns name into drive, directory and name; a pattern opens the picker on the
// resolved directory. On return name is the full path (at most 80 characters)
// or CancelText, and the resolved path has been echoed on echoRow behind the
// command's first prompt. A directory that cannot be entered is reported and
// gives CancelText; so does a full path, pattern or picked name longer than 80
// characters ("Name too long", never cut). The current drive and directory are
// left as they were.
void ResolvePath(std::string& name, int echoRow, uint8_t command);

// Splits the typed name at its last ":" or "\". A bare drive in front becomes
// that drive's current directory; a directory part ends in "\" or is empty.
void SplitPath(std::string& dir, std::string& name);
// Makes a directory named without a pattern into that directory with "*.*",
// and an empty name "*.*"; a pattern or any other name stays. dir ends in "\"
// or is empty afterwards.
void ExpandName(std::string& dir, std::string& name);

// Appends "\" unless path is empty or ends in one.
std::string AddSlash(std::string_view path);
// Removes a trailing "\" unless path is "\" or a drive root such as "C:\".
std::string StripSlash(std::string_view path);

bool HasWildcard(std::string_view name);

enum class TypedOutcome : uint8_t {
    Resolved,
    Pattern,     // a pattern, a directory or an empty name: the menu's picker would open
    NoDirectory, // its directory cannot be entered; see Failure
    TooLong,     // the full path does not fit 80 characters
};
struct TypedName {
    TypedOutcome Outcome = TypedOutcome::Resolved;
    std::string Path;    // the full path; for NoDirectory the directory as typed
    uint8_t Failure = 0; // the result code when NoDirectory
};
// The full path a typed name stands for, exactly as ResolvePath gives it, with
// no screen: for the command line, where a pattern is no file name. The current
// drive and directory are left as they were; nothing is left pending.
TypedName ResolveTypedName(std::string_view typed);

} // namespace Picker
