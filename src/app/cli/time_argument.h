// The instants the command line takes: a time of today, or a date and a time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Cli {

// The forms every time option takes, for its usage line and its refusal.
constexpr std::string_view TimeForms = "HH:MM[:SS] (today) or \"YYYY-MM-DD HH:MM[:SS]\"";

struct Instant {
    int64_t Day = 0;     // a day number, as ProjectLog counts days
    int32_t Seconds = 0; // into the day
    std::string Date;    // the date as a log writes it
    std::string Time;    // "HH:MM:SS"
    bool Dated = false;  // the text named its date
};

// "H:MM", "HH:MM" or "HH:MM:SS" on the day today, or the same after
// "YYYY-MM-DD ". False, leaving at as it was, when the text is neither.
bool ParseInstant(std::string_view text, int64_t today, Instant& at);

// Seconds since the start of day 0, to order instants.
int64_t InstantSeconds(const Instant& at);

// The instant (seconds since 1970 UTC) at which the clock reads at: of the
// two in an hour a change of summer time repeats, the first not before
// notBefore when it is given, else the last not after notAfter.
int64_t InstantUtc(const Instant& at, std::optional<int64_t> notBefore, int64_t notAfter);

// The time alone when the instant was typed without its date, else
// "YYYY-MM-DD HH:MM:SS": what a refusal shows of it.
std::string InstantText(const Instant& at);

// The usage error's reason for an option whose value is no instant.
std::string TimeUsage(std::string_view option);

} // namespace Cli
