/*
 * Turns a typed time, with or without a date, into an Instant holding day, clock time and log date
 * text, and turns an Instant back into text or into seconds, local or UTC.
 */
#include "app/cli/time_argument.h"

#include "app/cli/subcommand.h"
#include "projectlog/log_format.h"
#include "projectlog/session_record.h"
#include "screen/date_time_text.h"

namespace Cli {

bool ParseInstant(std::string_view text, int64_t today, Instant& at) {
    // Filled apart from at, so a failed parse leaves the caller's value as it was.
    Instant parsed;
    parsed.Day = today;
    std::string_view time = text;
    if (const size_t blank = text.find(' '); blank != std::string_view::npos) {
        if (!ParseIsoDate(text.substr(0, blank), parsed.Day)) return false;
        time = text.substr(blank + 1);
        parsed.Dated = true;
    }
    if (!ParseClockTime(time, parsed.Time)) return false;
    int year = 0, month = 0, day = 0;
    ProjectLog::DayToDate(parsed.Day, year, month, day);
    parsed.Date = Screen::FormatDate(year, month, day);
    parsed.Seconds = ProjectLog::TimeToSeconds(parsed.Time);
    at = parsed;
    return true;
}

int64_t InstantSeconds(const Instant& at) {
    return at.Day * 86400 + at.Seconds;
}

int64_t InstantUtc(const Instant& at, std::optional<int64_t> notBefore, int64_t notAfter) {
    int64_t instants[2] = {};
    const int count = Screen::InstantsOfLocal(InstantSeconds(at), instants);
    // A local time that comes twice when clocks go back has two instants; the first not before the
    // bound is taken, else the last.
    if (notBefore) {
        for (int i = 0; i < count; ++i)
            if (instants[i] >= *notBefore) return instants[i];
        return instants[count - 1];
    }
    // With no lower bound the last instant not after notAfter wins, else the first.
    for (int i = count - 1; i >= 0; --i)
        if (instants[i] <= notAfter) return instants[i];
    return instants[0];
}

std::string InstantText(const Instant& at) {
    return at.Dated ? ProjectLog::IsoDate(at.Day) + " " + at.Time : at.Time;
}

std::string TimeUsage(std::string_view option) {
    return std::string(option) + " takes " + std::string(TimeForms);
}

} // namespace Cli
