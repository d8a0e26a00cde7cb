// Reading a log's lines as a stream, for the readers that total, export or
// check them: each completed session handed on as it is read, each line that
// cannot be counted told to the caller, in constant memory. Prints nothing.
#pragma once
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_locks.h"
#include "projectlog/log_format.h"
#include "projectlog/session_record.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ProjectLog {

// Longer than any line the program writes; a longer one is no session line.
constexpr int MaxLine = 255;

// Where a log is read from.
struct LogSource {
    std::string Path;    // its DOS name; empty for a log on no drive
    std::string Host;    // a log on no drive, read by its host path
    bool Listed = false; // found in the directory, not named: read only when it is a log
    // The host file the directory's search or the name found, which Path leads
    // to, opened by this path (empty for one to open by Path, a name too long
    // to open among them, to fail as before). Found again by its DOS name, a log
    // cost five host calls more to open, twice the cost a file of a folder has
    // (docs/BENCHMARKS.md, team folder rows).
    std::string At;
};

// The readers' lock of a directory, kept while its logs are read one after
// another and let go before what they gave is written out: writers wait while
// a log is read, so its total and its lines agree. Taken once for the run, not
// once a log, it saved a quarter of the time each log of a folder costs.
// A run waits at most ReadWaitMs in all for its readers' locks.
struct ReadLock {
    std::string Directory; // the DOS form of the directory held
    DosFiles::Lock Held;
    DosFiles::LockClock::time_point WaitEnd = DosFiles::WaitEnd(DosFiles::ReadWaitMs);
};

// Holds the readers' lock of path's directory, letting go of another's.
void LockDirectoryOf(ReadLock& lock, const std::string& path);

// The host files read, by device and inode: a second name of one (a link, a
// case twin) is passed over once it is opened, under the first that reached it.
// Told apart at the open, not by a look-up of each name first, which would
// cost a call a file more.
using FilesRead = std::set<std::pair<uint64_t, uint64_t>>;

// What a line of a log is warned of. The first two are skipped: their time is
// in no sum.
enum class LineWarning : uint8_t {
    NotASession,   // no session line, or longer than MaxLine
    NeverEnded,    // an open session with lines after it
    EndMarkInside, // a byte 26 with text after it, which is read on past
    Disagrees,     // a session whose elapsed time disagrees with its start and finish
};

struct LogScan {
    bool ReadBefore = false; // a second name of a file already read: nothing read, nothing said
    uint8_t OpenFailure = 0; // the code when it could not even be opened
    uint8_t ReadFailure = 0; // the code when it could not be read to its end
    bool NotALog = false;    // a file looked for logs in whose line 2 is no running total
    std::string Title;       // line 1 without its blanks, code page 437
    bool HasTotal = false;
    int64_t TotalSeconds = 0;
    TotalLineState TotalState = TotalLineState::Missing;
    std::string TotalText;          // what follows the label of a damaged total, code page 437
    int64_t LineSeconds = 0;        // the elapsed times of its completed lines
    int Warnings = 0;               // lines skipped, or read with a warning
    std::vector<long long> Skipped; // the numbers of the lines whose time is not counted
};

// Opens the log (by its host path when it is on no drive, else under the
// readers' lock of its directory); false with OpenFailure, or ReadBefore for
// a file read under another name, when there is nothing to read.
bool OpenLogToScan(const LogSource& log, ReadLock& lock, FilesRead& read, DosFiles::TextFile& file,
                   LogScan& scan);

// Reads the log line by line, giving each session to each(session, title);
// lines that are not sessions are given to warn(kind, line number, session)
// and counted, and so are a byte 26 with text after it, which is read on past,
// and a session whose elapsed time disagrees with its start and finish (warn's
// session is that one, else the last read). A log found in the directory whose
// line 2 is no running total is left at once, NotALog, and nothing said.
// Blank lines at the end are passed over in silence.
// each and warn are called directly, not through a std::function, whose call
// a line showed in a report's rate (docs/BENCHMARKS.md, report rows).
template <typename Each, typename Warn>
LogScan ScanLog(const LogSource& log, ReadLock& lock, FilesRead& read, Each&& each, Warn&& warn) {
    LogScan scan;
    DosFiles::TextFile file;
    if (!OpenLogToScan(log, lock, read, file, scan)) return scan;
    std::string pending; // an open line, which only the last line may be
    long long pendingAt = 0, number = 0;
    SessionRecord record;
    DateMemo memo;
    bool totalLine = false;
    // Lines 1 to 3: the title, the running total, the headings.
    const auto takeHead = [&](std::string_view line) {
        if (number == 1) {
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            scan.Title = std::string(line);
        } else if (number == 2) {
            const TotalLineReading total = ReadTotalLine(line);
            scan.TotalState = total.State;
            scan.HasTotal = total.State == TotalLineState::Read;
            scan.TotalSeconds = total.Seconds;
            if (total.State == TotalLineState::Damaged) scan.TotalText = total.Text;
            // As the menu tells a log: the label and nine characters, typed by hand or not.
            totalLine = total.Shaped;
        }
    };
    // Blank lines are told of only once a line follows them: an editor's
    // blank lines at the end are no fault.
    long long blankFrom = 0, blanks = 0;
    // Inlined into the loop whatever the size of each: a call a line cost a
    // report by module measurably (docs/BENCHMARKS.md, report rows).
    const auto take = [&](std::string_view line) __attribute__((always_inline)) {
        if ((line.empty() || line[0] == ' ') &&
            line.find_first_not_of(' ') == std::string_view::npos) [[unlikely]] {
            if (blanks++ == 0) blankFrom = number;
            return;
        }
        for (; blanks > 0; --blanks, ++blankFrom) {
            warn(LineWarning::NotASession, blankFrom, record);
            ++scan.Warnings;
            scan.Skipped.push_back(blankFrom);
        }
        if (!pending.empty()) {
            warn(LineWarning::NeverEnded, pendingAt, record);
            ++scan.Warnings;
            scan.Skipped.push_back(pendingAt);
            pending.clear();
        }
        if (line.size() > static_cast<size_t>(MaxLine) || !ReadSessionRecord(line, record, memo)) {
            warn(LineWarning::NotASession, number, record);
            ++scan.Warnings;
            scan.Skipped.push_back(number);
            return;
        }
        if (record.Open) {
            pending.assign(line);
            pendingAt = number;
            return;
        }
        if (!ElapsedAgrees(record)) [[unlikely]] {
            warn(LineWarning::Disagrees, number, record);
            ++scan.Warnings;
        }
        scan.LineSeconds += record.Elapsed;
        each(record, scan.Title);
    };
    std::string spill;
    std::string_view line;
    // The head is read apart, so the loop over the sessions asks no line its number.
    const auto readHead = [&] {
        while (number < 3 && DosFiles::NextLine(file, spill, line, MaxLine)) {
            ++number;
            takeHead(line);
        }
    };
    readHead();
    if (log.Listed && !totalLine) {
        DosFiles::Close(file);
        DosFiles::TakeResultCode();
        scan.NotALog = true;
        return scan;
    }
    for (;;) {
        // Past the head, the lines of each read in one loop, the rest one by one.
        for (bool more = number >= 3; more;) {
            DosFiles::LinesInRead(
                file, MaxLine, [&](std::string_view inRead) __attribute__((always_inline)) {
                    ++number;
                    take(inRead);
                });
            more = DosFiles::NextLineRead(file, spill, line, MaxLine);
            if (!more) break;
            ++number;
            take(line);
        }
        bool midLine = false;
        if (!DosFiles::SkipEndMark(file, midLine)) break;
        // Text after the mark is no end: it goes on with the mark's own line.
        if (!midLine) ++number;
        warn(LineWarning::EndMarkInside, number, record);
        ++scan.Warnings;
        // The empty rest of the mark's line is no second fault.
        if (DosFiles::NextLine(file, spill, line, MaxLine) && !line.empty())
            number <= 3 ? takeHead(line) : take(line);
        readHead();
    }
    DosFiles::Close(file);
    scan.ReadFailure = DosFiles::TakeResultCode();
    if (!pending.empty() && ReadSessionRecord(pending, record)) each(record, scan.Title);
    return scan;
}

} // namespace ProjectLog
