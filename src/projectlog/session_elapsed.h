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

// With both instants: their difference, refused when negative. Without them:
// SessionElapsed, but refused for a finish before the start on the start's own date.
ElapsedReading ElapsedBetween(const SessionMoment& start, const SessionMoment& finish);

} // namespace ProjectLog
