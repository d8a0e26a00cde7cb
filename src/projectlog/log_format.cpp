#include "projectlog/log_format.h"

#include "screen/text_format.h"

#include <algorithm>
#include <array>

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
static_assert(Headings.size() == 5);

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
    // A line that starts with the blank names no project: as damaged as one without it.
    if (blank == std::string_view::npos || blank == 0) return record;
    record.Found = true;
    record.FileName = Screen::Cut80(line.substr(0, blank));
    record.Start = std::string(line.substr(blank + 1, 8));
    return record;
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

NewTotal AddedTotal(std::string_view oldTotal, std::string_view elapsed) {
    int32_t hours = PieceValue(Piece(oldTotal, 1, 3)) + PieceValue(Piece(elapsed, 1, 2));
    int32_t minutes = PieceValue(Piece(oldTotal, 5, 2)) + PieceValue(Piece(elapsed, 4, 2));
    int32_t seconds = PieceValue(Piece(oldTotal, 8, 2)) + PieceValue(Piece(elapsed, 7, 2));
    if (seconds >= 60) {
        seconds -= 60;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    // Three digits are all the room there is in place; going on would wrap to 000.
    if (hours > 999) return {std::string(MaxTotal), true};
    std::string h = TwoDigits(hours, 3);
    if (hours < 100) h = ("0" + h).substr(0, 3);
    return {h + ":" + TwoDigits(minutes, 2) + ":" + TwoDigits(seconds, 2), false};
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
