// The logs report, export and check read: named on the command line, or
// those of the current directory; their lines' warnings named as FILE:LINE;
// the days --period, --from and --to choose.
#pragma once
#include "app/cli/subcommand.h"
#include "projectlog/log_scan.h"
#include "projectlog/session_record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

struct Log {
    std::string Shown; // how the command line names it
    ProjectLog::LogSource Source;
};

// "quorvant: FILE:LINE: what" on stderr.
void Warn(const std::string& shown, long long line, std::string_view what);
// A line's warning in words. Out of the loop that reads the lines, which seldom calls it.
[[gnu::noinline, gnu::cold]] void WarnOfLine(const std::string& shown, ProjectLog::LineWarning kind,
                                             long long line, const ProjectLog::SessionRecord& s);

// Reads the log, giving each session to `each` and naming on stderr, as
// FILE:LINE, each line it warns of.
template <typename Each>
ProjectLog::LogScan ScanLog(const Log& log, ProjectLog::ReadLock& lock, ProjectLog::FilesRead& read,
                            Each&& each) {
    return ProjectLog::ScanLog(
        log.Source, lock, read, each,
        [&](ProjectLog::LineWarning kind, long long line, const ProjectLog::SessionRecord& s) {
            WarnOfLine(log.Shown, kind, line, s);
        });
}

// What stopped the log from being read, or nothing.
std::string ProblemOf(const Log& log, const ProjectLog::LogScan& scan);

// Day numbers, both ends included; all days when neither is given.
struct Range {
    int64_t From = INT64_MIN, To = INT64_MAX;
    bool Holds(int64_t day) const { return day >= From && day <= To; }
};
// --period, or --from and --to; an error text when they are no dates or do
// not go together.
std::string ReadRange(const Arguments& args, Range& range);

// The logs named, or with none named those of the current directory, each by
// its DOS name; false after saying why they cannot be.
bool LogsToRead(const std::vector<std::string>& words, std::vector<Log>& logs);
// Says that the current directory holds no log; gives ExitError.
int NoLogHere();
// What to do with a log that could not be read: a file found in the
// directory that could not be opened is passed over (true), named unless it
// is gone; anything else (false) ends the command.
bool PassedOver(const Log& log, const ProjectLog::LogScan& scan, int& warnings);
// ExitSkipped after any warning, else ExitOk.
int WarnedOr(int warnings);

} // namespace Cli
