/*
 * Splits a single LocalNow reading into plain numbers, undoing std::tm's offsets: years count from
 * 1900, months from 0.
 */
#include "platform/console/clock.h"

namespace SystemClock {

void GetDate(int& year, int& month, int& day) {
    const std::tm t = LocalNow();
    year = t.tm_year + 1900;
    month = t.tm_mon + 1;
    day = t.tm_mday;
}

void GetTime(int& hour, int& minute, int& second) {
    const std::tm t = LocalNow();
    hour = t.tm_hour;
    minute = t.tm_min;
    second = t.tm_sec;
}

} // namespace SystemClock
