#include "projectlog/session_elapsed.h"

#include "projectlog/log_format.h"

namespace ProjectLog {

int64_t RealSeconds(int64_t from, int64_t to, LocalInstants zone) {
    if (zone == nullptr) return to - from;
    int64_t starts[2] = {}, finishes[2] = {};
    zone(from, starts);
    const int count = zone(to, finishes);
    for (int i = 0; i < count; ++i)
        if (finishes[i] >= starts[0]) return finishes[i] - starts[0];
    return finishes[count - 1] - starts[0];
}

ElapsedReading ElapsedBetween(const SessionMoment& start, const SessionMoment& finish) {
    ElapsedReading reading;
    if (start.Utc && finish.Utc) {
        const int64_t seconds = *finish.Utc - *start.Utc;
        reading.ClockSetBack = seconds < 0;
        if (!reading.ClockSetBack) reading.Elapsed = ElapsedText(seconds);
        return reading;
    }
    int64_t from = 0, to = 0;
    // A day that cannot be read still wraps past midnight, as logs always have.
    if (DateTextDays(start.Date, from) && DateTextDays(finish.Date, to) && from == to &&
        TimeToSeconds(finish.Time) < TimeToSeconds(start.Time)) {
        reading.ClockSetBack = true;
        return reading;
    }
    reading.Elapsed = SessionElapsed(start.Date, start.Time, finish.Date, finish.Time);
    return reading;
}

} // namespace ProjectLog
