// A session line read as values, for reports and exports. Pure: a line in, a
// record out, nothing kept between lines.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace ProjectLog {

// A module (up to 15 bytes) as two words: its bytes, blanks after them to 15,
// as the line's first columns hold it, and a zero byte. Equal for equal
// modules, as a module ends in no blank, and made without a string.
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

// The parts of a line's reading the readers of every line of a log have
// inline: the columns the program writes, read where they stand. Apart from
// the loop, which seldom needs them: the day of a date not met on the line
// before, and a line in other columns read by its words (the module read).
bool DayOfNewDate(const char* date, size_t length, DateMemo& memo, int64_t& day);
bool ReadSessionWords(std::string_view line, SessionRecord& record);
namespace Columns {

constexpr size_t ModuleColumns = 15;

// The three clocks of a line, "hh:mm:ss" each at t + 6, t + 20 and t + 37,
// the first two to 23 hours, the last to 99: their seconds, or false. Each is
// read as one word and the three checked at once: byte by byte, the times of
// a line held a report back (docs/BENCHMARKS.md, report rows).
inline bool ClocksAt(const char* t, int32_t& start, int32_t& finish, int32_t& elapsed) {
    constexpr uint64_t Lows = 0x30303A30303A3030u;  // "00:00:00", its first byte lowest
    constexpr uint64_t Highs = 0x39353A39353A3939u; // "99:59:59"
    constexpr uint64_t Tops = 0x8080808080808080u;
    constexpr uint64_t ToTop = 0x7F7F7F7F7F7F7F7Fu - Highs;
    uint64_t a = 0, b = 0, c = 0;
    std::memcpy(&a, t + 6, 8);
    std::memcpy(&b, t + 20, 8);
    std::memcpy(&c, t + 37, 8);
    // With no top bit set, adding 0x7F less its high sets a byte's top bit
    // when it is above that high; subtracting its low with the top bit set
    // clears it when it is below. No byte carries into the next.
    const uint64_t above = (a | (a + ToTop) | b | (b + ToTop) | c | (c + ToTop)) & Tops;
    const uint64_t notBelow = ((a | Tops) - Lows) & ((b | Tops) - Lows) & ((c | Tops) - Lows);
    if (above != 0 || (notBelow & Tops) != Tops) return false;
    // Two digits a byte made one: hours in byte 0, minutes in byte 3, seconds
    // in byte 6; hours times 3600 and minutes times 60 then meet at bit 40 in
    // one product, the other products falling below it or past the word.
    const auto seconds = [](uint64_t w, uint64_t& hours) {
        const uint64_t digits = w - Lows; // 0 to 9 a byte, the colons 0
        const uint64_t pairs = digits * 10 + (digits >> 8);
        hours = pairs & 0xFF;
        constexpr uint64_t Weights = (uint64_t{3600} << 40) | (uint64_t{60} << 16);
        return static_cast<int32_t>(((pairs & 0xFF0000FFu) * Weights >> 40) + (pairs >> 48 & 0xFF));
    };
    uint64_t ha = 0, hb = 0, hc = 0;
    start = seconds(a, ha);
    finish = seconds(b, hb);
    elapsed = seconds(c, hc);
    return (ha <= 23) & (hb <= 23) & (hc <= 99);
}
static_assert(std::endian::native == std::endian::little, "ClocksAt and ReadModule read words");

template <size_t N> inline bool BlanksAt(const char* p) {
    return std::memcmp(p, "         ", N) == 0;
}

// A byte's top bit for each byte of w that is no blank.
inline uint64_t NonBlanks(uint64_t w) {
    constexpr uint64_t Blanks = 0x2020202020202020u, Lows = 0x7F7F7F7F7F7F7F7Fu;
    const uint64_t x = w ^ Blanks; // zero where a blank stands
    // Adding 0x7F to the low seven bits reaches the top bit unless they are zero.
    return (((x & Lows) + Lows) | x) & ~Lows;
}

// The module: columns 1 to 15, blanks after it dropped; false when nothing is left.
inline bool ReadModule(std::string_view line, SessionRecord& record) {
    if (line.size() <= ModuleColumns) return false;
    // Its length from where the last byte other than a blank stands in the
    // line's first 16 bytes, the 16th left out: faster than its blanks counted
    // off byte by byte. Its key is the 15 bytes as they stand, at hand as soon
    // as the line is: a key of the module's bytes alone waited on its length,
    // and a report's row on the key.
    uint64_t low = 0, high = 0;
    std::memcpy(&low, line.data(), 8);
    std::memcpy(&high, line.data() + 8, 8);
    constexpr uint64_t Fifteen = ~(uint64_t{0xFF} << 56); // the bytes of columns 9 to 15
    record.Key = {low, high & Fifteen};
    const uint64_t highMarks = NonBlanks(high) & Fifteen;
    const size_t length =
        (highMarks != 0 ? 64 + std::bit_width(highMarks) : std::bit_width(NonBlanks(low))) / 8;
    record.Module = line.substr(0, length);
    return length > 0;
}

// The columns End session writes, read where they stand: the date from
// column 16, 6 blanks and the start, 6 blanks and the finish, 9 blanks and an
// elapsed time of two hour digits. Any other line is left to the words, which
// give the same for these. Found by search and checked word by word, the
// fields took the greater part of a report; read in place, a quarter of it.
inline bool ReadWritten(std::string_view line, SessionRecord& record, DateMemo& memo) {
    constexpr size_t Times = 45; // the columns after the date
    const size_t dateLength = line.size() - ModuleColumns - Times;
    if (dateLength != 11 && dateLength != 12) return false;
    const char* date = line.data() + ModuleColumns;
    const char* t = date + dateLength;
    int32_t start = 0, finish = 0, elapsed = 0;
    if (!ClocksAt(t, start, finish, elapsed) || !BlanksAt<6>(t) || !BlanksAt<6>(t + 14) ||
        !BlanksAt<9>(t + 28))
        return false;
    // Twelve bytes for either length: after a shorter date stands a blank, as checked.
    if (!memo.Known || std::memcmp(memo.Text, date, sizeof memo.Text) != 0) {
        int64_t day = 0;
        if (!DayOfNewDate(date, dateLength, memo, day)) return false;
        std::memcpy(memo.Text, date, sizeof memo.Text);
        memo.Day = day;
    }
    record.StartDay = memo.Day;
    record.Start = start;
    record.Open = false;
    record.Finish = finish;
    record.StartText = std::string_view(t + 6, 8);
    record.FinishText = std::string_view(t + 20, 8);
    record.Elapsed = elapsed;
    return true;
}

} // namespace Columns

// Reads one log line (without its line end): a module, a date, a start time,
// and for a completed line a finish time and an elapsed time (hh:mm:ss, as
// many hour digits as needed). False for any other line. memo is for the
// lines of one log read in turn. Inline: a call a line showed in a report's
// rate (docs/BENCHMARKS.md, report rows).
inline bool ReadSessionRecord(std::string_view line, SessionRecord& record, DateMemo& memo) {
    return Columns::ReadModule(line, record) &&
           (Columns::ReadWritten(line, record, memo) || ReadSessionWords(line, record));
}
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
