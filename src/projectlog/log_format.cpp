#include "projectlog/log_format.h"

#include "screen/text_format.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ProjectLog {
namespace {

struct Heading {
    std::string_view Text;
    int Width; // right-aligned in this many columns; 0 writes the text as it is
};

constexpr std::array<Heading, 5> Headings{{
    {"    Module    ", 0},
    {"     Date", 0},
    {"Start", 16},
    {"Finish", 15},
    {"Elapsed Time", 20},
}};
static_assert(Headings.size() == 5, "a heading for each column of a session line");

constexpr size_t ModuleColumns = 15;
constexpr int DateWidth = 10;
constexpr int StartWidth = 14;
constexpr int FinishWidth = 14;
constexpr int ElapsedWidth = 17;
constexpr int32_t SecondsPerDay = 86400;

std::string TwoDigits(int32_t value, size_t length) {
    return Screen::TwoDigitText(value, 0).substr(0, length);
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Three letters as one number, so a month name is found with a compare each.
constexpr uint32_t LettersOf(std::string_view t) {
    return static_cast<uint8_t>(t[0]) | static_cast<uint8_t>(t[1]) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16;
}
constexpr std::array<uint32_t, 12> MonthLetters = [] {
    std::array<uint32_t, 12> letters{};
    for (size_t m = 0; m < letters.size(); ++m) letters[m] = LettersOf(Screen::MonthNames[m]);
    return letters;
}();

} // namespace

std::string RightAligned(std::string_view text, int width) {
    std::string out;
    if (width > static_cast<int>(text.size())) out.assign(width - text.size(), ' ');
    out += text;
    return out;
}

std::string TitleLine(std::string_view projectName) {
    const std::string name = Screen::Cut80(projectName);
    const int blanks = std::max(1, 39 - static_cast<int>(name.size()) / 2);
    return std::string(blanks, ' ') + name;
}

std::string FreshTotalLine() {
    return std::string(TotalLabel) + std::string(ZeroTotal);
}

std::string HeadingsLine() {
    std::string line;
    for (const Heading& h : Headings) line += RightAligned(h.Text, h.Width);
    return line;
}

std::string NewLogText(std::string_view projectName) {
    const std::string end(LineEnd);
    return TitleLine(projectName) + end + FreshTotalLine() + end + HeadingsLine() + end;
}

std::string SessionOpening(std::string_view module, std::string_view date, std::string_view start) {
    std::string line(module);
    line.append(module.size() < ModuleColumns ? ModuleColumns - module.size() : 1, ' ');
    return line + RightAligned(date, DateWidth) + RightAligned(start, StartWidth);
}

std::string SessionClosing(std::string_view finish, std::string_view elapsed) {
    return RightAligned(finish, FinishWidth) + RightAligned(elapsed, ElapsedWidth) +
           std::string(LineEnd);
}

std::string StartTimeLine(std::string_view fileName, std::string_view start) {
    return std::string(fileName) + " " + std::string(start) + std::string(LineEnd);
}

StartTimeRecord ParseStartTimeLine(std::string_view line) {
    StartTimeRecord record;
    const size_t blank = line.find(' ');
    // A line that starts with the blank names no project: as damaged as one
    // without it; so does a name too long to be one, which must never be cut.
    if (blank == std::string_view::npos || blank == 0 || blank > Screen::MaxText) return record;
    record.Found = true;
    record.FileName = std::string(line.substr(0, blank));
    record.Start = std::string(line.substr(blank + 1, 8));
    return record;
}

bool IsTimeText(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    for (size_t i : {0, 1, 3, 4, 6, 7})
        if (text[i] < '0' || text[i] > '9') return false;
    const auto two = [&](size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    return two(0) < 24 && two(3) < 60 && two(6) < 60;
}

bool DateTextDays(std::string_view text, int64_t& days) {
    // "MMM D, YYYY" or "MMM DD, YYYY", each character read where it must stand:
    // asked at each new date of a report, a search for the comma and a loop a
    // number slowed it measurably (docs/BENCHMARKS.md, report rows).
    const size_t comma = text.size() == 11 ? 5 : text.size() == 12 ? 6 : 0;
    if (comma == 0 || text[3] != ' ' || text[comma] != ',' || text[comma + 1] != ' ') return false;
    const uint32_t letters = LettersOf(text);
    int64_t m = 0;
    while (m < 12 && MonthLetters[m] != letters) ++m;
    if (m++ == 12) return false;
    const auto digit = [&text](size_t i) { return static_cast<unsigned>(text[i] - '0'); };
    const size_t y0 = comma + 2;
    if ((digit(4) > 9) | (comma == 6 && digit(5) > 9) | (digit(y0) > 9) | (digit(y0 + 1) > 9) |
        (digit(y0 + 2) > 9) | (digit(y0 + 3) > 9))
        return false;
    const int64_t d = comma == 6 ? digit(4) * 10 + digit(5) : digit(4);
    const int64_t y = digit(y0) * 1000 + digit(y0 + 1) * 100 + digit(y0 + 2) * 10 + digit(y0 + 3);
    static constexpr int DaysIn[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d < 1 || d > DaysIn[m - 1]) return false;
    if (m == 2 && d == 29 && !((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return false;
    // Days from the civil calendar, counted from 1 January 1970.
    const int64_t yy = m <= 2 ? y - 1 : y;
    const int64_t era = yy / 400;
    const int64_t yoe = yy - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    days = era * 146097 + doe - 719468;
    return true;
}

SessionFields ParseSessionLine(std::string_view line) {
    SessionFields fields;
    if (line.size() <= ModuleColumns) return fields;
    std::string_view module = line.substr(0, ModuleColumns);
    while (!module.empty() && module.back() == ' ') module.remove_suffix(1);
    std::vector<std::string_view> words;
    for (size_t i = ModuleColumns; i < line.size() && words.size() < 7;) {
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t from = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > from) words.push_back(line.substr(from, i - from));
    }
    // Month, day and year, then the start; finish and elapsed when completed.
    if (module.empty() || (words.size() != 4 && words.size() != 6)) return fields;
    if (!IsTimeText(words[3])) return fields;
    fields.Found = true;
    fields.Closed = words.size() == 6;
    fields.Module = std::string(module);
    fields.Date = std::string(words[0]) + " " + std::string(words[1]) + " " + std::string(words[2]);
    fields.Start = std::string(words[3]);
    return fields;
}

int32_t PieceValue(std::string_view piece) {
    size_t i = 0;
    while (i < piece.size() && piece[i] == ' ') ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    if (i == piece.size()) return 0;
    int32_t value = 0;
    for (; i < piece.size(); ++i) {
        if (piece[i] < '0' || piece[i] > '9') return 0;
        value = value * 10 + (piece[i] - '0');
    }
    return negative ? -value : value;
}

namespace {
// The characters first..first+length-1 (counted from 1), or fewer near the end.
std::string_view Piece(std::string_view text, size_t first, size_t length) {
    if (first - 1 >= text.size()) return {};
    return text.substr(first - 1, length);
}
} // namespace

int32_t TimeToSeconds(std::string_view time) {
    return PieceValue(Piece(time, 1, 2)) * 3600 + PieceValue(Piece(time, 4, 2)) * 60 +
           PieceValue(Piece(time, 7, 2));
}

std::string SecondsToTime(int32_t seconds) {
    const int32_t h = seconds / 3600;
    const int32_t m = (seconds - 3600 * h) / 60;
    const int32_t s = seconds % 60;
    return TwoDigits(h, 2) + ":" + TwoDigits(m, 2) + ":" + TwoDigits(s, 2);
}

std::string ElapsedTime(std::string_view start, std::string_view finish) {
    const int32_t s = TimeToSeconds(start);
    const int32_t f = TimeToSeconds(finish);
    return SecondsToTime(s > f ? f + SecondsPerDay - s : f - s);
}

std::string SessionElapsed(std::string_view startDate, std::string_view start,
                           std::string_view finishDate, std::string_view finish) {
    int64_t from = 0, to = 0;
    if (!DateTextDays(startDate, from) || !DateTextDays(finishDate, to))
        return ElapsedTime(start, finish);
    const int64_t seconds =
        (to - from) * SecondsPerDay + TimeToSeconds(finish) - TimeToSeconds(start);
    if (seconds < 0) return ElapsedTime(start, finish);
    return ElapsedText(seconds);
}

std::string ElapsedText(int64_t seconds) {
    const int64_t hours = seconds / 3600;
    const int32_t rest = static_cast<int32_t>(seconds % 3600);
    const std::string h = hours < 10 ? "0" + std::to_string(hours) : std::to_string(hours);
    return h + ":" + TwoDigits(rest / 60, 2) + ":" + TwoDigits(rest % 60, 2);
}

namespace {

NewTotal FormattedTotal(int64_t hours, int32_t minutes, int32_t seconds) {
    // Three digits are all the room there is in place; going on would wrap to 000.
    if (hours > 999) return {std::string(MaxTotal), true};
    std::string h = TwoDigits(static_cast<int32_t>(hours), 3);
    if (hours < 100) h = ("0" + h).substr(0, 3);
    return {h + ":" + TwoDigits(minutes, 2) + ":" + TwoDigits(seconds, 2), false};
}

} // namespace

NewTotal AddedTotal(std::string_view oldTotal, std::string_view elapsed) {
    // Elapsed hours are what stands before the first colon: two digits under 100 hours.
    const size_t colon = elapsed.find(':');
    const bool longHours = colon != std::string_view::npos && colon > 2;
    const std::string_view rest = longHours ? elapsed.substr(colon - 2) : elapsed;
    const int64_t elapsedHours = !longHours   ? PieceValue(Piece(elapsed, 1, 2))
                                 : colon <= 6 ? PieceValue(elapsed.substr(0, colon))
                                              : 1000; // more than the total can hold anyway
    int64_t hours = PieceValue(Piece(oldTotal, 1, 3)) + elapsedHours;
    int32_t minutes = PieceValue(Piece(oldTotal, 5, 2)) + PieceValue(Piece(rest, 4, 2));
    int32_t seconds = PieceValue(Piece(oldTotal, 8, 2)) + PieceValue(Piece(rest, 7, 2));
    if (seconds >= 60) {
        seconds -= 60;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    return FormattedTotal(hours, minutes, seconds);
}

NewTotal TotalOf(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    return FormattedTotal(seconds / 3600, static_cast<int32_t>(seconds / 60 % 60),
                          static_cast<int32_t>(seconds % 60));
}

size_t LocateRunningTotal(std::string_view head, bool& needMore) {
    needMore = false;
    size_t i = 0;
    while (i < head.size() && !IsLineEnd(head[i])) ++i;
    if (i + 1 >= head.size()) {
        // Line 1 has not ended yet, or its CR may still be followed by LF.
        needMore = true;
        return NoTotal;
    }
    i += (head[i] == '\r' && head[i + 1] == '\n') ? 2 : 1;
    // The total belongs to line 2 alone: a colon in the title or in a session
    // line is never taken for it.
    while (i < head.size() && head[i] != ':') {
        if (IsLineEnd(head[i])) return NoTotal;
        ++i;
    }
    if (i + TotalLength >= head.size()) {
        needMore = true;
        return NoTotal;
    }
    const std::string_view total = head.substr(i + 1, TotalLength);
    if (std::any_of(total.begin(), total.end(), IsLineEnd)) return NoTotal;
    return i + 1;
}

} // namespace ProjectLog

namespace ProjectLog {

HeadCheck CheckLogHead(std::string_view head) {
    bool needMore = false;
    const size_t at = LocateRunningTotal(head, needMore);
    if (at == NoTotal) return HeadCheck::NotALog;
    size_t line2 = head.find_first_of("\r\n");
    line2 += (head[line2] == '\r' && head[line2 + 1] == '\n') ? 2 : 1;
    if (at != line2 + TotalLabel.size() || head.substr(line2, TotalLabel.size()) != TotalLabel)
        return HeadCheck::NotALog;
    if (!IsLineEnd(head[at + TotalLength])) return HeadCheck::NotALog;
    const std::string_view total = head.substr(at, TotalLength);
    for (size_t i = 0; i < TotalLength; ++i) {
        const bool colon = i == 3 || i == 6;
        if (colon ? total[i] != ':' : (total[i] < '0' || total[i] > '9'))
            return HeadCheck::DamagedTotal;
    }
    return HeadCheck::ProjectLog;
}

TotalLinePlace LocateTotalLine(std::string_view head) {
    const size_t line1End = head.find_first_of("\r\n");
    if (line1End == std::string_view::npos || line1End + 1 >= head.size()) return {};
    const size_t line2 = line1End + (head.substr(line1End, 2) == "\r\n" ? 2 : 1);
    if (head.substr(line2, TotalLabel.size()) != TotalLabel) return {};
    const size_t end = head.find_first_of("\r\n", line2);
    return {line2 + TotalLabel.size(), end == std::string_view::npos ? head.size() : end};
}

TotalLineReading ReadTotalLine(std::string_view line) {
    TotalLineReading reading;
    if (line.substr(0, TotalLabel.size()) != TotalLabel) return reading;
    reading.Text = line.substr(TotalLabel.size());
    reading.Shaped = reading.Text.size() == TotalLength;
    reading.State = TotalLineState::Damaged;
    if (!reading.Shaped || reading.Text[3] != ':' || reading.Text[6] != ':') return reading;
    for (size_t i : {0, 1, 2, 4, 5, 7, 8})
        if (reading.Text[i] < '0' || reading.Text[i] > '9') return reading;
    reading.State = TotalLineState::Read;
    reading.Seconds = PieceValue(reading.Text.substr(0, 3)) * 3600 +
                      PieceValue(reading.Text.substr(4, 2)) * 60 +
                      PieceValue(reading.Text.substr(7, 2));
    return reading;
}

} // namespace ProjectLog
