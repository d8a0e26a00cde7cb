// Print log, Rename project and Zap project as operations on a log handled as
// a whole file. Nothing here beeps, draws or waits for a key; each leaves no
// result code pending.
#pragma once
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "platform/dos/printer.h"

#include <cstdint>
#include <string_view>

namespace ProjectLog {

enum class FileOutcome : uint8_t {
    Done,
    NotFound,        // RenameProject only: the log cannot be opened for reading and writing
    InvalidName,     // RenameProject only: the new name is no DOS file name; nothing was done
    Failed,          // see Failure
    Busy,            // another program is changing a directory of the names; see Lock
    NotTheFileShown, // the name stands for another host file than the one shown; nothing was done
};

struct FileResult {
    FileOutcome Outcome = FileOutcome::Failed;
    uint8_t Failure = 0;
    DosFiles::LockResult Lock;
    bool SessionMoved = false;   // ST_TIME.TMP now names the renamed log
    bool SessionRemoved = false; // the erased log held the open session; ST_TIME.TMP is gone
};

struct PrintResult {
    FileOutcome Outcome = FileOutcome::Failed; // Failed: the log could not be read, see Failure
    uint8_t Failure = 0;
    Printer::JobResult
        Job; // Delivered false: this job, or an earlier one, did not reach the printer
};

// Sends the log to the printer, each line cut to 80 characters, as one job.
PrintResult PrintLog(std::string_view fileName);
// Rename and Zap hold the writers' lock of the directories they change, and
// act only while the name still stands for the host file shown (shown: an
// identity not Known acts on whatever the name stands for).

// Gives the log its new name; an existing file of that name stays as it is.
// The open session, when it is this log's, moves with it.
FileResult RenameProject(std::string_view oldName, std::string_view newName,
                         const DosFiles::FileId& shown = {});
// Erases the log, and with it ST_TIME.TMP when the open session is this log's;
// a missing log is Failed with code 1. The caller asks the user first.
FileResult ZapProject(std::string_view fileName, const DosFiles::FileId& shown = {});

} // namespace ProjectLog
