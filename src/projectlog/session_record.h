// A session line read as values, for reports and exports. Pure: a line in, a
// record out, nothing kept between lines.
#pragma once
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace ProjectLog {

// A module (up to 15 bytes) as two words: its bytes, zeros after them, its
// length in the last byte. Equal for equal modules, and made without a string.
struct ModuleKey {
    uint64_t Low = 0, High = 0;
    bool operator==(const ModuleKey& other) const { return Low == other.Low && High == other.High; }
};
ModuleKey KeyOfModule(std::string_view module);

struct SessionRecord {
    std::string_view Module; // columns 1 to 15, blanks after it dropped; points into the line
    ModuleKey Key;           // KeyOfModule(Module)
    int64_t StartDay = 0;    // day number of the start date (days since 1 January 1970)
    int32_t Start = 0;       // seconds into the start day
    bool Open = false;       // no finish yet
    int32_t Finish = 0;      // seconds into the finish day, when closed
    int64_t Elapsed = 0;     // seconds, from the elapsed field, when closed
    // Start and finish as the line writes them, hh:mm:ss; point into the line.
    std::string_view StartText, FinishText;
};

// What the reading of one line keeps for the next: its date, which the lines
// after it nearly always share, with the day number it stands for, and its
// month, in which the next new date nearly always falls. Text is columns 16
// to 27 of the last line read in the program's own columns (a date of 11
// characters with the blank after it).
struct DateMemo {
    bool Known = false;
    char Text[12] = {};
    int64_t Day = 0;
    char Year[4] = {};      // the year's digits in Text
    int64_t MonthStart = 0; // the day number of the first of its month
    int MonthDays = 0;      // the days in its month that year
};

// Reads one log line (without its line end): a module, a date, a start time,
// and for a completed line a finish time and an elapsed time (hh:mm:ss, as
// many hour digits as needed). False for any other line. memo is for the
// lines of one log read in turn.
bool ReadSessionRecord(std::string_view line, SessionRecord& record, DateMemo& memo);
bool ReadSessionRecord(std::string_view line, SessionRecord& record);

// The same read with the words always split at blanks, as for a hand-edited
// line: ReadSessionRecord takes a shortcut for the columns the program writes,
// and must give just what this gives.
bool ReadSessionRecordByWords(std::string_view line, SessionRecord& record);

// The hour a change of summer time puts between a session's times on the
// clock and its real length: the clock went back an hour during it (+3600),
// forward (-3600), or neither (0). Summer time moves by an hour nearly
// everywhere, in the small hours; a clock moved by another amount, or at
// another time of day, reads as a hand edit.
constexpr int64_t SummerTimeShifts[] = {0, 3600, -3600};
static_assert(std::size(SummerTimeShifts) == 3, "none, back and forward");
constexpr int64_t SmallHoursEnd = 4 * 3600; // changes of summer time come before 04:00

// The finish on the clock, from the start day's midnight, that start plus
// elapsed gives when shift is the change of summer time within the session;
// -1 when the finish written is not that. A shift needs the session on the
// clock to reach into the small hours.
inline int64_t ShiftedFinish(const SessionRecord& s, int64_t shift) {
    const int64_t end = s.Start + s.Elapsed - shift;
    if (end < s.Finish || (end - s.Finish) % 86400 != 0) return -1;
    return shift == 0 || s.Start < SmallHoursEnd || end >= 86400 ? end : -1;
}

// True when a completed session's start plus its elapsed time gives its finish
// on the clock (a hand edit may change one and not the others), with or
// without an hour of a change of summer time between them; true when open.
inline bool ElapsedAgrees(const SessionRecord& s) {
    // Asked of every line: the division only for a session past midnight or
    // across a change of summer time.
    if (s.Open || s.Start + s.Elapsed == s.Finish) return true;
    for (const int64_t shift : SummerTimeShifts)
        if (ShiftedFinish(s, shift) >= 0) return true;
    return false;
}
// FinishSeconds of a session whose times disagree.
int64_t NearestFinish(const SessionRecord& s);
// Seconds from the start day's midnight to a completed session's finish on the
// clock: start plus elapsed (less a change of summer time) when they agree,
// else the finish written on the line, on the day that brings it nearest to
// start plus elapsed, never before the start.
inline int64_t FinishSeconds(const SessionRecord& s) {
    if (s.Start + s.Elapsed == s.Finish) return s.Finish;
    for (const int64_t shift : SummerTimeShifts)
        if (const int64_t finish = ShiftedFinish(s, shift); finish >= 0) return finish;
    return NearestFinish(s);
}
// How long a completed session lasted, in real seconds when its times agree
// (its elapsed time), else by the clock from its start to FinishSeconds.
inline int64_t SpanSeconds(const SessionRecord& s) {
    return ElapsedAgrees(s) ? s.Elapsed : NearestFinish(s) - s.Start;
}

// The civil date of a day number.
void DayToDate(int64_t day, int& year, int& month, int& dayOfMonth);
// The day number of a civil date; month 0 is the December before, 13 the
// January after.
int64_t DateToDay(int year, int month, int dayOfMonth);
// "1988-03-07".
std::string IsoDate(int64_t day);
// "1988-03-07T09:15:00" for a day number and seconds into it (which may pass a day).
std::string IsoDateTime(int64_t day, int64_t seconds);
// The ISO week of a day number, "1988-W10" (weeks begin on Monday).
std::string IsoWeek(int64_t day);

} // namespace ProjectLog
