// The printer LPT1: lines of text, each ending in CR LF, sent as print jobs.
// Where a job goes is read from QUORVANT_PRINTER when the job ends; nothing is
// opened before that, and nothing here waits on a printer or a command.
#pragma once
#include "platform/dos/host_error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Printer {

// Why a job was not delivered.
enum class JobFailure : uint8_t {
    None,
    Host,          // the printer refused it; see Host
    Spool,         // the job could not be kept until it was handed on; see Host
    NoSuchCommand, // the command's status was 127
    CannotRun,     // the command's status was 126
    Signal,        // the command was ended by the signal Number
    Status,        // the command ended with the status Number
};

struct JobResult {
    bool Delivered = true;
    std::string Target; // the printer as set: a file or device, or "|command"
    JobFailure Failure = JobFailure::None;
    DosFiles::HostError Host;
    int Number = 0;
    bool Earlier = false; // the failure is that of an earlier job, known only now
};

// Adds one line followed by CR LF to the job being made.
void WriteLine(std::string_view line);
// Hands the job to the printer and returns at once. A regular file gets the
// whole job appended or nothing; a device, FIFO or command is fed by a child
// process that is never waited for beyond a moment. A job that cannot be
// delivered is reported here, or, when that shows only later, by a later job.
JobResult EndJob();
// The failure of an earlier job that has shown since, looked for without
// waiting, each told once; Delivered when there is none.
JobResult TakeLateFailure();

} // namespace Printer
