// ST_TIME.TMP, the one sign that a session is open, in the current directory.
#pragma once
#include "platform/dos/dos_changes.h"
#include "projectlog/log_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ProjectLog {

// Which host file the open session's half-line went to, kept beside the lock
// (DosFiles::KeepNote): ST_TIME.TMP's line, then the host spelling of the log's
// name, then (from this version on) "utc " and the start as seconds since 1970,
// then "drive ", the DOS path of the session's directory, a blank and the
// host directory its drive was mapped to.
constexpr std::string_view SessionNote = "session";

// A directory's DOS path under a drive mapping, and the host directory its drive is mapped to.
struct DriveMapping {
    char Letter = 0;
    std::string Directory; // "C:\\WORK"
    std::string Root;
};

// The note's text for the session whose ST_TIME.TMP line is startLine.
std::string SessionNoteText(std::string_view startLine, std::string_view host, int64_t startUtc,
                            const DriveMapping& drive = {});

struct SessionNoteFields {
    bool Found = false; // the note is of the session of the line given
    std::string Host;
    std::optional<int64_t> StartUtc;   // absent in a note of an older version
    std::optional<DriveMapping> Drive; // the same
};

// The current directory's DOS path and the mapping of its drive now.
DriveMapping CurrentMapping();
// The session's directory named otherwise than when it began, for its drive
// is mapped elsewhere: the mapping then. Nothing when its name is the same
// (a tree moved, or mounted elsewhere, with its drive), or was not noted.
std::optional<DriveMapping> MappingChanged(const SessionNoteFields& note);
// Reads a note against the ST_TIME.TMP line it must begin with.
SessionNoteFields ParseSessionNote(std::string_view note, std::string_view startLine);
// The note of the current directory read against record.
SessionNoteFields ReadSessionNote(const StartTimeRecord& record);

enum class StartTimeState : uint8_t {
    Absent,
    Present,    // a file that can be read: a session is open
    Unreadable, // a file that cannot be read
    NotAFile,   // a directory, a device, or a link to nothing or in a loop
};
StartTimeState ProbeStartTimeFile();
// False when the current directory is closed to a new ST_TIME.TMP.
bool StartTimeFileCanBeMade();

enum class ClaimOutcome : uint8_t { Claimed, AlreadyOpen, Failed };

struct Claim {
    ClaimOutcome Outcome = ClaimOutcome::Failed;
    uint8_t Failure = 0; // the result code when Failed
};

// Makes ST_TIME.TMP appear holding line, whole, unless it exists already: of
// two programs claiming it at once, only one succeeds. Leaves nothing pending.
Claim ClaimStartTimeFile(std::string_view line);

struct StartTimeRead {
    StartTimeRecord Record;           // not Found when the file could not be read
    uint8_t ReadFailure = 0;          // result code of opening or reading it
    std::optional<std::string> Bytes; // all the file held, when its read took it whole
};

// Reads the line of ST_TIME.TMP; the file stays. Leaves nothing pending.
StartTimeRead ReadStartTimeFile();
// Removes ST_TIME.TMP: 0 or the result code.
uint8_t EraseStartTimeFile();
// Removes ST_TIME.TMP as it stands, read or not, file or not; a link goes as
// the link. 0 or the result code.
uint8_t EraseStartTimeEntry();

// The same as planned changes, made whole with others by DosFiles::Commit:
// ST_TIME.TMP made holding line (never over one that is there), and removed.
void PlanClaimStartTimeFile(DosFiles::Changes& changes, std::string_view line);
// read: the file as this lock let it be read, which spares reading it again.
void PlanEraseStartTimeFile(DosFiles::Changes& changes, const StartTimeRead* read = nullptr);

} // namespace ProjectLog
