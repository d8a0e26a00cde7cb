// The printer LPT1: lines of text, each ending in CR LF, sent as print jobs.
// Where a job goes is read from QUORVANT_PRINTER when the job ends; nothing is
// opened before that, and nothing here waits on a printer or a command.
#pragma once
#include <string>
#include <string_view>

namespace Printer {

struct JobResult {
    bool Delivered = true;
    std::string Target;   // the printer as set: a file or device, or "|command"
    std::string Problem;  // why the job was not delivered, in the host's words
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
