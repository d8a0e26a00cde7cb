// How long a session ran: from the UTC instants of its start and finish when
// both are known, so a change of summer time between them counts its real
// minutes; from the wall-clock dates and times otherwise.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ProjectLog {

// One end of a session: the local date and time the log shows, and the
// instant (seconds since 1970, UTC) when it was read off the clock.
struct SessionMoment {
    std::string_view Date;
    std::string_view Time;
    std::optional<int64_t> Utc;
};

struct ElapsedReading {
    bool ClockSetBack = false; // the finish reads earlier than the start: no time can be told
    std::string Elapsed;       // hh:mm:ss, at least two hour digits, when not ClockSetBack
};

// The instants (seconds since 1970, UTC) at which the local clock reads a
// wall-clock moment (MomentOf's seconds), earlier first: two in the hour a
// change of summer time repeats, else one. The screen's clock gives them.
using LocalInstants = int (*)(int64_t local, int64_t (&instants)[2]);

// The real seconds from the wall-clock moment from to the moment to: from the
// earlier instant of from to the first instant of to not before it (negative
// when none is). to - from when zone is null.
int64_t RealSeconds(int64_t from, int64_t to, LocalInstants zone);

// With both instants: their difference, refused when negative. Without them:
// SessionElapsed, but refused for a finish before the start on the start's own date.
ElapsedReading ElapsedBetween(const SessionMoment& start, const SessionMoment& finish);

} // namespace ProjectLog
