// What the subcommands share: their arguments, options, output and the way a
// typed log name becomes a file.
#pragma once
#include "app/cli/time_argument.h"
#include "commands/message_texts.h"
#include "platform/dos/dos_files.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;       // begin and end refused or failed; status: no session
constexpr int ExitError = 2;         // bad arguments, or a file that cannot be used
constexpr int ExitSkipped = 3;       // report and export: some lines were not session lines
constexpr int ExitNothingToDrop = 3; // cancel: no session was open

struct OptionSpec {
    std::string_view Name; // "--by"
    bool TakesValue;
};

struct Arguments {
    std::vector<std::pair<std::string, std::string>> Options; // name, value ("" for a flag)
    std::vector<std::string> Words;
    std::string Error; // what was wrong with them, for the usage error
    bool Has(std::string_view name) const;
    std::string Value(std::string_view name) const; // the last one given
};

// Splits argv after the subcommand into options of the table and words;
// "--name=value" and "--name value" both work, "--" ends the options.
Arguments ParseArguments(const std::vector<std::string>& args, std::span<const OptionSpec> options);
// The same with the options the subcommand's row of the table lists.
Arguments ParseArguments(const std::vector<std::string>& args, std::string_view subcommand);

// Each subcommand as the table has it: its usage lines and its options.
struct SubcommandForms {
    std::string Name;
    std::vector<std::string> Usages; // "quorvant NAME ...", a line a form
    std::span<const OptionSpec> Options;
};
std::vector<SubcommandForms> SubcommandTable();

// The names of a table of choices (rows with a Name), as a usage line
// writes them ("day|week|month") and as a refusal says them ("day, week or month").
template <typename Table> std::string ChoiceList(const Table& table) {
    std::string out;
    for (const auto& row : table) out += (out.empty() ? "" : "|") + std::string(row.Name);
    return out;
}
template <typename Table> std::string ChoiceWords(const Table& table) {
    std::string out;
    size_t i = 0;
    for (const auto& row : table) {
        out += (i == 0 ? "" : i + 1 == std::size(table) ? " or " : ", ") + std::string(row.Name);
        ++i;
    }
    return out;
}

// Prints "quorvant: " and the text, made safe, on stderr; a message whole.
void Complain(std::string_view text);
void Complain(const Commands::MessageText& text);
// Says why on stderr; gives ExitRefused.
int Refuse(std::string_view message);
int Refuse(const Commands::MessageText& message);
// The usage error: the reason, then the subcommand's usage line; gives ExitError.
int UsageError(std::string_view subcommand, std::string_view reason);

// a..z become capitals, nothing is cut.
std::string Capitals(std::string_view text);

// What the prompts' line editor takes: a name or title typed, and a module.
constexpr size_t TypedLength = 55;
constexpr size_t ModuleLength = 14;
// The MODULE word in capitals, held to ModuleLength; a longer one is cut, and
// stderr says to what.
std::string ModuleOf(std::string_view word);

// Why a word given for what ("MODULE", "LOG", "TITLE") cannot be taken: it
// holds a byte the prompt's line editor does not take, anything but printable
// ASCII. Empty when it can; the message has no control byte in it.
std::string NotTypable(std::string_view text, std::string_view what);

// A log named on the command line: a word with a '\', a drive or a wildcard
// is a DOS name, resolved as the prompt resolves it ('/' standing for '\');
// any other word that names a host file or directory, or whose directory is
// one, is that host path, resolved through the drives; any other again a DOS
// name. Path is the full DOS path, or empty with Problem saying why there is none.
struct LogName {
    std::string Path;
    std::string Problem;
    std::string OffDrive;  // a file outside every drive: its host path, for those that only read it
    bool FromHost = false; // read as a host path, which the prompt's 55 characters do not bound
    std::string At;        // the host file the word named and Path leads to, when it was there
};
LogName ResolveLogName(std::string_view typed);
// The same for several words, in their order: the words of one host directory
// cost its look-up once.
std::vector<LogName> ResolveLogNames(const std::vector<std::string>& words);

// "YYYY-MM-DD" as a day number; false when it is no date.
bool ParseIsoDate(std::string_view text, int64_t& day);

// The local date and time now, as the logs write them.
std::string TodayText();
std::string NowText();
// Now, as an instant typed with no date.
Instant CurrentInstant();
// The clock's instant, seconds since 1970 UTC.
int64_t NowUtc();
// True when a drive holds the working directory; else says why not.
bool WorkingDirectoryUsable();

// "H:MM", "HH:MM" or "HH:MM:SS" as "HH:MM:SS"; false when it is no time of day.
bool ParseClockTime(std::string_view text, std::string& time);
// Why a session cannot begin, or end, at: it is after now. Empty when it can.
// later: it is known to be after now, though the clock's times may not show it.
std::string AtRefusal(const Instant& at, const Instant& now, bool later = false);
// The UTC instants of an end given: the start's as noted, the finish's as
// InstantUtc reads it, and now's.
struct EndInstants {
    int64_t Start = 0, Finish = 0, Now = 0;
};
// Why a session begun on startDate (a log's date text) at start cannot end at:
// after now, or before its start, told by the UTC instants when they are
// known, else by the clock. Empty when it can. A date that cannot be read
// counts as the day of at.
std::string EndAtRefusal(const Instant& at, const Instant& now, std::string_view startDate,
                         std::string_view start,
                         const std::optional<EndInstants>& utc = std::nullopt);

// Why a session cannot go in: it shares time with line of the log, a session
// of module from from to to (seconds since 1 January 1970).
std::string OverlapText(std::string_view log, long long line, std::string_view module, int64_t from,
                        int64_t to);

int RunStatus(const std::vector<std::string>& args);
int RunBegin(const std::vector<std::string>& args);
int RunEnd(const std::vector<std::string>& args);
int RunCancel(const std::vector<std::string>& args);
int RunStart(const std::vector<std::string>& args);
int RunAdd(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);
int RunReport(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args);
int RunAmend(const std::vector<std::string>& args);
int RunDelete(const std::vector<std::string>& args);
int RunMerge(const std::vector<std::string>& args);

} // namespace Cli
