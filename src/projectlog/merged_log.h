// The merge of two copies of a log (log_merge.h) as file operations: the
// three files git hands its merge driver, and a sync tool's conflict copy
// merged into the log it is a copy of. Nothing here prints.
#pragma once
#include "platform/dos/dos_locks.h"
#include "projectlog/log_merge.h"

#include <cstdint>
#include <string_view>

namespace ProjectLog {

enum class FileMergeOutcome : uint8_t {
    Merged,      // Merge tells what; Written when OURS was rewritten
    Refused,     // Merge.Outcome tells why; OURS is as it was
    CannotOpen,  // Side's file cannot be opened; see Failure
    OursIsLink,  // OURS is a symbolic link, never written through
    CannotWrite, // OURS could not be rewritten (read-only, no room); see Failure; it is as it was
    Busy,        // another program is changing OURS's directory; see Lock
};

struct FileMergeResult {
    FileMergeOutcome Outcome = FileMergeOutcome::CannotWrite;
    MergeSide Side = MergeSide::Ours;
    uint8_t Failure = 0;
    MergeResult Merge;
    bool Written = false; // false for a dry run, and for a result that is OURS as it stands
    DosFiles::LockResult Lock;
};

// git's three-way merge: the host files base, ours and theirs, on a drive or
// not; the result replaces ours whole (made beside it, then renamed over it).
// An empty base (git's, for a file both sides added) merges the two as a
// conflict copy is merged, refusing what of theirs that would leave out.
// Takes no lock: git's temporary copies are no log another writer names.
FileMergeResult MergeThreeFiles(std::string_view base, std::string_view ours,
                                std::string_view theirs, bool dryRun);
// The two-way merge of the host file theirs into the log ours (a DOS name),
// under the writers' lock of ours's directory; theirs stays as it is. The new
// log is made under the lock's spare name and renamed over ours: a program
// stopped on the way leaves ours as it was and the spare, which the next
// writer removes.
FileMergeResult MergeCopyIntoLog(std::string_view ours, std::string_view theirs, bool dryRun);

} // namespace ProjectLog
