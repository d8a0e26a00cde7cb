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
static_assert(ZeroTotal.size() == TotalLength && MaxTotal.size() == TotalLength,
              "a total is rewritten in place: every total has the same width");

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
    bool Found = false;   // false when the line holds no blank, or over 80 characters before it
    std::string FileName; // what stands before the first blank
    std::string Start;    // the up to eight characters after it
};
// Reads a line of the start-time file (without its line end).
StartTimeRecord ParseStartTimeLine(std::string_view line);

// hh:mm:ss with hours 00..23 and minutes and seconds 00..59.
bool IsTimeText(std::string_view text);
// The day number (days since 1 January 1970) of a date text such as
// "MAR 7, 1988"; false when the text is not a date.
bool DateTextDays(std::string_view text, int64_t& days);

// What a session line holds: the module (columns 1 to 15, blanks after it
// dropped), then blank-separated date, start, and for a completed line finish
// and elapsed time.
struct SessionFields {
    bool Found = false;  // a module field, a date and a start time were there
    bool Closed = false; // finish and elapsed follow the start
    std::string Module;
    std::string Date;
    std::string Start;
};
// Reads one line of the log without its line end.
SessionFields ParseSessionLine(std::string_view line);

// A piece of text read as a whole number: leading blanks skipped, a sign
// allowed; anything else (or nothing) gives 0.
int32_t PieceValue(std::string_view piece);

// Hours * 3600 + minutes * 60 + seconds from characters 1-2, 4-5 and 7-8.
int32_t TimeToSeconds(std::string_view time);
// hh:mm:ss for 0..86399 seconds.
std::string SecondsToTime(int32_t seconds);
// finish - start as a time text, across midnight when start is later.
std::string ElapsedTime(std::string_view start, std::string_view finish);

// The true time from start to finish, the dates counted: hh:mm:ss with as
// many hour digits as needed, at least two. When a date cannot be read, or the
// finish lies before the start, the time within one day of ElapsedTime.
std::string SessionElapsed(std::string_view startDate, std::string_view start,
                           std::string_view finishDate, std::string_view finish);
// hh:mm:ss of seconds (0 or more), with as many hour digits as needed, at least two.
std::string ElapsedText(int64_t seconds);

struct NewTotal {
    std::string Text;     // always 9 characters
    bool Clamped = false; // the sum passed 999:59:59 and was held there
};
// The 9-character total of seconds, held at 999:59:59.
NewTotal TotalOf(int64_t seconds);
// The running total after adding elapsed (hh:mm:ss, the hours those before its
// first colon) to the old 9-character total.
NewTotal AddedTotal(std::string_view oldTotal, std::string_view elapsed);

// Where the running total starts in the first bytes of a log: just after the
// first colon of line 2, when the nine bytes after it lie on that line.
// npos when line 2 has no such colon or is not wholly within head; needMore
// is then set when more bytes of the log could still change the answer.
constexpr size_t NoTotal = std::string_view::npos;
size_t LocateRunningTotal(std::string_view head, bool& needMore);

// How far a log's running total is read: line 2 must begin within this many bytes.
constexpr size_t HeadLimit = 64 * 1024;

enum class HeadCheck : uint8_t {
    ProjectLog,   // line 2 is the running-total line a new log gets, digits and all
    NotALog,      // line 2 is no running-total line, or does not end within the head
    DamagedTotal, // line 2 has the label, but its nine characters are not ddd:dd:dd
};
// Checks the first bytes of a log (the whole log, or its first HeadLimit bytes).
HeadCheck CheckLogHead(std::string_view head);

// Where line 2 of the head holds the running-total label: the offset just
// after the label and that of line 2's end (its CR or LF, or the head's end).
// At is NoTotal when line 2 does not begin with the label or does not end
// within the head.
struct TotalLinePlace {
    size_t At = NoTotal, End = NoTotal;
};
TotalLinePlace LocateTotalLine(std::string_view head);

// Line 2 of a log (without its line end) as a reader takes it.
enum class TotalLineState : uint8_t {
    Read,    // the label, then hhh:mm:ss
    Damaged, // the label, then anything else (a total typed by hand)
    Missing, // no label: the line is no running total
};
struct TotalLineReading {
    TotalLineState State = TotalLineState::Missing;
    int64_t Seconds = 0;   // when Read
    std::string_view Text; // what follows the label, when Read or Damaged
    bool Shaped = false;   // nine characters follow the label, as in a log a directory yields
};
TotalLineReading ReadTotalLine(std::string_view line);

} // namespace ProjectLog
