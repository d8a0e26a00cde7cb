// The bytes of a project log and of the start-time file, and the time
// arithmetic of sessions. Pure: nothing here touches a file, the clock or the
// screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ProjectLog {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view TotalLabel = "  Time used so far :";
constexpr std::string_view ZeroTotal = "000:00:00";
constexpr std::string_view MaxTotal = "999:59:59";
constexpr size_t TotalLength = 9;
static_assert(ZeroTotal.size() == TotalLength && MaxTotal.size() == TotalLength);

// text preceded by width - length blanks; a longer text is kept whole.
std::string RightAligned(std::string_view text, int width);

// Line 1 without its line end: 39 - n div 2 blanks (at least 1), then the name.
std::string TitleLine(std::string_view projectName);
// Line 2 of a new log, without its line end.
std::string FreshTotalLine();
// Line 3, the 74-character column headings, without its line end.
std::string HeadingsLine();
// Lines 1 to 3 of a new log, each ended by CR LF.
std::string NewLogText(std::string_view projectName);

// The half of a session line written by Begin session: the module in 15
// columns (at least one blank after it), the date right-aligned in 10, the
// start right-aligned in 14. No line end.
std::string SessionOpening(std::string_view module, std::string_view date, std::string_view start);
// The half written by End session: finish in 14, elapsed in 17, CR LF.
std::string SessionClosing(std::string_view finish, std::string_view elapsed);

// The one line of ST_TIME.TMP: name, blank, start, CR LF.
std::string StartTimeLine(std::string_view fileName, std::string_view start);

struct StartTimeRecord {
    bool Found = false;   // false when the line holds no blank
    std::string FileName; // what stands before the first blank, at most 80 characters
    std::string Start;    // the up to eight characters after it
};
// Reads a line of the start-time file (without its line end).
StartTimeRecord ParseStartTimeLine(std::string_view line);

// A piece of text read as a whole number: leading blanks skipped, a sign
// allowed; anything else (or nothing) gives 0.
int32_t PieceValue(std::string_view piece);

// Hours * 3600 + minutes * 60 + seconds from characters 1-2, 4-5 and 7-8.
int32_t TimeToSeconds(std::string_view time);
// hh:mm:ss for 0..86399 seconds.
std::string SecondsToTime(int32_t seconds);
// finish - start as a time text, across midnight when start is later.
std::string ElapsedTime(std::string_view start, std::string_view finish);

struct NewTotal {
    std::string Text;     // always 9 characters
    bool Clamped = false; // the sum passed 999:59:59 and was held there
};
// The running total after adding elapsed (hh:mm:ss) to the old 9-character total.
NewTotal AddedTotal(std::string_view oldTotal, std::string_view elapsed);

// Where the running total starts in the first bytes of a log: just after the
// first colon of line 2, when the nine bytes after it lie on that line.
// npos when line 2 has no such colon or is not wholly within head; needMore
// is then set when more bytes of the log could still change the answer.
constexpr size_t NoTotal = std::string_view::npos;
size_t LocateRunningTotal(std::string_view head, bool& needMore);

} // namespace ProjectLog
