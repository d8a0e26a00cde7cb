// The two ends of a log that the session commands look at: its head, which
// holds the running total, and its last line, which may be an open session.
#pragma once
#include <cstdint>
#include <string>

namespace ProjectLog {

struct LogEnds {
    uint8_t Failure = 0;  // the result code of opening or reading the log
    std::string Head;     // the first HeadLimit bytes at most
    bool Open = false;    // the last line has no line end
    std::string LastLine; // without its line end; empty for an empty log
};

// Reads the head and the last line, opening the log for reading only. A byte 26
// in the last 128 bytes ends the log there, as appending will cut it. Leaves
// nothing pending.
LogEnds ReadLogEnds(const std::string& name);

} // namespace ProjectLog
