// The two ends of a log that the session commands look at: its head, which
// holds the running total, and its last line, which may be an open session.
#pragma once
#include "platform/dos/dos_changes.h"

#include <cstdint>
#include <string>

namespace ProjectLog {

struct LogEnds {
    uint8_t Failure = 0;      // the result code of opening or reading the log
    std::string Head;         // the first HeadLimit bytes at most
    bool Open = false;        // the last line has no line end
    std::string LastLine;     // without its line end; empty for an empty log
    long long LastLineAt = 0; // where the last line begins in the file
    // A byte 26 in the last 1024 bytes that appending would not cut off, as
    // more bytes follow it: text appended would come after it, hidden from a
    // reader that stops there. One earlier than that is not looked for.
    bool StrayEndMark = false;
    long long StrayEndMarkLine = 0; // the first one's line, from 1; 0 when there is none
};

// Reads the head and the last line, opening the log for reading only. A run
// of byte 26 that ends the log within its last 128 bytes is its end, as
// appending will cut it; a byte 26 with text after it is no end, and is told
// in StrayEndMark. Finding its line reads the whole log, which only such a log
// costs. Leaves nothing pending.
LogEnds ReadLogEnds(const std::string& name);
// The same, read through the file plan opens for writing its changes, so the
// log is opened once for both; opened for reading only where the plan cannot
// open it (its failure is then the plan's to tell).
LogEnds ReadLogEnds(const std::string& name, DosFiles::Changes& plan);

} // namespace ProjectLog
