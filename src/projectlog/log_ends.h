// The two ends of a log that the session commands look at: its head, which
// holds the running total, and its last line, which may be an open session.
#pragma once
#include <cstdint>
#include <string>

namespace ProjectLog {

struct LogEnds {
    uint8_t Failure = 0;       // the result code of opening or reading the log
    std::string Head;          // the first HeadLimit bytes at most
    bool Open = false;         // the last line has no line end
    std::string LastLine;      // without its line end; empty for an empty log
    long long LastLineAt = 0;  // where the last line begins in the file
    bool StrayEndMark = false; // a ^Z with other text after it, in the bytes read
};

// Reads the head and the last line. A byte 26 in the last 128 bytes ends the
// log there, as appending will cut it. Leaves nothing pending.
LogEnds ReadLogEnds(const std::string& name);

} // namespace ProjectLog
