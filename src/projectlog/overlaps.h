// Sessions of one log that share time: a range against the completed lines,
// and every such pair among them.
#pragma once
#include "projectlog/session_record.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ProjectLog {

constexpr int64_t DaySeconds = 86400;

// Seconds from midnight of 1 January 1970 to a start and to a finish.
struct TimeSpan {
    int64_t From = 0, To = 0;
};

inline int64_t MomentOf(int64_t day, int64_t seconds) {
    return day * DaySeconds + seconds;
}
// A completed session's span: from its start on the clock, as long as it lasted.
inline TimeSpan SpanOf(const SessionRecord& s) {
    const int64_t from = MomentOf(s.StartDay, s.Start);
    return {from, from + SpanSeconds(s)};
}
// Sharing a moment: one that ends as the other begins shares none. A session
// of no length inside another does share one.
inline bool Overlapping(const TimeSpan& a, const TimeSpan& b) {
    return a.From < b.To && b.From < a.To;
}

// The completed session of a log line that overlaps span: true with record
// filled; false for any other line, an open one included. memo is for the
// lines of one log read in turn.
bool LineOverlaps(std::string_view line, const TimeSpan& span, SessionRecord& record,
                  DateMemo& memo);

struct FoundOverlap {
    uint8_t Failure = 0; // the result code of reading the log
    long long Line = 0;  // the file's line number, from 1; 0 when none overlaps
    std::string Module;  // the line's, as it stands
    TimeSpan Span;       // its start and finish on the clock, as the line shows them
};

// The first completed line of the log, other than line skip, that overlaps
// span. Reads the whole log line by line, in constant memory; the caller
// holds the lock that keeps writers out.
FoundOverlap FindOverlapInLog(const std::string& name, const TimeSpan& span, long long skip = 0);

// One completed line of a log, for OverlapsAmong; 16 bytes, as a check keeps
// one for each line of the log.
struct SpanEntry {
    int64_t From = 0;
    uint32_t Length = 0; // seconds, held at 2^32 - 1
    uint32_t Line = 0;
};
inline SpanEntry EntryOf(const TimeSpan& span, long long line) {
    const int64_t length = span.To - span.From;
    return {span.From, static_cast<uint32_t>(std::min<int64_t>(length, UINT32_MAX)),
            static_cast<uint32_t>(std::min<long long>(line, UINT32_MAX))};
}

// The spans of every completed line of a log, read as FindOverlapInLog
// reads it: by its DOS name, or by hostPath when name is empty.
std::vector<SpanEntry> SpansOfLog(const std::string& name, const std::string& hostPath,
                                  uint8_t& failure);

struct LineOverlap {
    uint32_t Line = 0;  // the later of the two in the file
    uint32_t Other = 0; // an earlier line it overlaps
};
// Every line that overlaps another, each with one line it overlaps, in the
// order of the lines: each overlap shows, though not every pair of a line that
// overlaps several. Sorts the entries when they are not in time order.
std::vector<LineOverlap> OverlapsAmong(std::vector<SpanEntry>& entries);

} // namespace ProjectLog
