/*
 * Looks the first command-line word up in one constant table, runs that row's handler, and holds
 * the parsing, refusals and log-name look-up the handlers share. Run answers --help before the
 * drives are started, keeps how the start went in StartProblem, calls the handler and closes
 * standard output last, so lost output turns any status into ExitError. Usage errors, help,
 * completion and the guess at a mistyped word read the same table, so a row decides them all.
 * StartProblem is shared state: WorkingDirectoryUsable means something only once Run has filled
 * it.
 */
#include "app/cli/cli.h"
#include "app/cli/cli_text.h"
#include "app/cli/completion.h"
#include "app/cli/subcommand.h"
#include "app/outcome_messages.h"
#include "picker/resolve_name.h"
#include "platform/console/standard_output.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "projectlog/report.h"
#include "screen/date_time_text.h"
#include "screen/text_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <span>

namespace Cli {
namespace {

// Declared ahead because the table takes its address, while its body walks the table.
int RunHelp(const std::vector<std::string>& args);

// The options each subcommand takes: its parsing, its completion and the test
// of its usage line all read them here.
constexpr OptionSpec StatusOptions[] = {{"--format", true}};
constexpr OptionSpec AtOptions[] = {{"--at", true}, {"--overlap", false}};
constexpr OptionSpec AddOptions[] = {{"--from", true}, {"--to", true}, {"--overlap", false}};
constexpr OptionSpec AmendOptions[] = {{"--last", false}, {"--line", true},   {"--module", true},
                                       {"--start", true}, {"--finish", true}, {"--overlap", false}};
constexpr OptionSpec DeleteOptions[] = {{"--last", false}, {"--line", true}};
constexpr OptionSpec ReportOptions[] = {
    {"--by", true},       {"--columns", true},  {"--from", true},   {"--to", true},
    {"--period", true},   {"--open", false},    {"--chart", false}, {"--csv", false},
    {"--decimal", false}, {"--calendar", false}};
constexpr OptionSpec ExportOptions[] = {
    {"--csv", false}, {"--json", false}, {"--from", true}, {"--to", true}, {"--period", true}};
constexpr OptionSpec CheckOptions[] = {{"--fix", false}};
constexpr OptionSpec MergeOptions[] = {{"--dry-run", false}};
constexpr OptionSpec HelpOptions[] = {
    {"--bash-completion", false}, {"--zsh-completion", false}, {"--fish-completion", false}};

// One row of the table. Its views point at literals and constant arrays that last for the whole
// run, so they can be handed out without a copy.
struct Subcommand {
    std::string_view Name;
    // After "quorvant NAME"; forms apart by " | ", each its own line. {by},
    // {columns} and {period} stand for the choices of report's tables.
    std::string_view Usage;
    // Printed as it stands: Expanded is applied to Usage only, so a placeholder here would reach
    // the user unreplaced.
    std::string_view Summary;
    std::span<const OptionSpec> Options;
    int (*Handler)(const std::vector<std::string>&);
    // Runs where no drive holds the working directory: it needs none, or says
    // itself when it does.
    bool OffDrive = false;
};

// The order matters beyond help: completion gets its entries in it, and of two names equally near
// a mistyped word the earlier row is suggested. A row that ends at its handler has OffDrive false.
constexpr std::array<Subcommand, 13> Subcommands{{
    {"status", "[--format FMT] [DIR...]", "show the open session of each directory", StatusOptions,
     RunStatus, true},
    {"begin", "[--at TIME] [--overlap] LOG MODULE",
     "begin a session on LOG, as the menu's Begin session does", AtOptions, RunBegin},
    {"end", "[--at TIME] [--overlap]", "end the open session, as the menu's End session does",
     AtOptions, RunEnd},
    {"cancel", "", "drop the open session without counting it", {}, RunCancel},
    {"start", "LOG TITLE", "start a project log, as the menu's Start project does", {}, RunStart},
    {"add", "LOG MODULE --from TIME --to TIME [--overlap]",
     "add a session that was not recorded, as one complete line", AddOptions, RunAdd},
    {"amend", "LOG (--last|--line N) [--module M] [--start TIME] [--finish TIME] [--overlap]",
     "change a completed session in place (a TIME with no date: on the session's own day)",
     AmendOptions, RunAmend},
    {"delete", "LOG (--last|--line N)", "take a completed session out of LOG and off its total",
     DeleteOptions, RunDelete},
    {"report",
     "[--by {by},...] [--columns {columns}] [--from YYYY-MM-DD] [--to YYYY-MM-DD] "
     "[--period {period}] [--open] [--chart] [--csv] [--decimal] [--calendar] [LOG...]",
     "total the sessions of the logs (those here when none is named) by group, as a table, a "
     "grid of days, weeks or months, CSV or a calendar",
     ReportOptions, RunReport},
    {"export", "--csv|--json [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--period {period}] [LOG...]",
     "write every session of the logs (those here when none is named) as CSV or JSON",
     ExportOptions, RunExport},
    {"check", "[--fix] [LOG...]",
     "read every line of the logs (those here when none is named) as report does, and set the "
     "time used so far to the sessions' sum with --fix",
     CheckOptions, RunCheck},
    {"merge", "[--dry-run] OURS THEIRS | [--dry-run] BASE OURS THEIRS",
     "merge a log's conflict copy THEIRS into OURS; with BASE, git's merge driver for logs",
     MergeOptions, RunMerge, true},
    {"help", "[SUBCOMMAND...] | --bash-completion|--zsh-completion|--fish-completion",
     "list the subcommands (or only those named), or print a shell's completion script",
     HelpOptions, RunHelp, true},
}};
static_assert(Subcommands.size() == 13,
              "one row for each subcommand, in the order help lists them");

// The usage with its placeholders made the choices they stand for.
std::string Expanded(std::string_view usage) {
    const std::pair<std::string_view, std::string> Fields[] = {
        {"{by}", ChoiceList(ProjectLog::GroupByNames)},
        {"{columns}", ChoiceList(ProjectLog::AcrossNames)},
        {"{period}", ChoiceList(ProjectLog::PeriodNames)},
    };
    std::string out(usage);
    // The search goes on from where the choices were put in, so a choice must not hold its own
    // placeholder, or the loop would not end.
    for (const auto& [field, choices] : Fields)
        for (size_t at = out.find(field); at != std::string::npos; at = out.find(field, at))
            out.replace(at, field.size(), choices);
    return out;
}

std::string OptionNames(std::span<const OptionSpec> options) {
    std::string names;
    for (const OptionSpec& o : options) names += (names.empty() ? "" : " ") + std::string(o.Name);
    return names;
}

// Compares whole names with case, so "Status" is not found; the pointer leads into the constant
// table and stays valid.
const Subcommand* Find(std::string_view name) {
    for (const Subcommand& s : Subcommands)
        if (s.Name == name) return &s;
    return nullptr;
}

// "quorvant NAME FORM" for each form of the usage, in order.
std::vector<std::string> UsageLines(const Subcommand& s) {
    // The blanks are part of the mark: "--last|--line N" stays in one form, while merge's " | "
    // makes two lines.
    constexpr std::string_view Apart = " | ";
    std::vector<std::string> lines;
    // Needs a name of its own: rest and form are views into it until the last line is built.
    const std::string usage = Expanded(s.Usage);
    std::string_view rest = usage;
    // Runs at least once, so cancel with its empty usage still gives the line "quorvant cancel",
    // with no blank after it.
    while (true) {
        const size_t at = rest.find(Apart);
        const std::string_view form = rest.substr(0, at);
        lines.push_back("quorvant " + std::string(s.Name) + (form.empty() ? "" : " ") +
                        std::string(form));
        if (at == std::string_view::npos) return lines;
        rest.remove_prefix(at + Apart.size());
    }
}

void PrintCompletion(Shell shell) {
    std::vector<std::string> usages, options;
    for (const Subcommand& s : Subcommands) {
        usages.push_back(Expanded(s.Usage));
        options.push_back(OptionNames(s.Options));
    }
    std::vector<CompletionEntry> entries;
    for (size_t i = 0; i < Subcommands.size(); ++i)
        entries.push_back({Subcommands[i].Name, usages[i], Subcommands[i].Summary, options[i]});
    const std::string script = CompletionScript(shell, entries);
    StandardOutput::Write(script);
}

int RunHelp(const std::vector<std::string>& args) {
    constexpr std::array<std::pair<std::string_view, Shell>, 3> Scripts{{
        {"--bash-completion", Shell::Bash},
        {"--zsh-completion", Shell::Zsh},
        {"--fish-completion", Shell::Fish},
    }};
    for (const auto& [option, shell] : Scripts)
        if (!args.empty() && args[0] == option) {
            PrintCompletion(shell);
            return ExitOk;
        }
    // Every name is checked before anything is printed, so an unknown one leaves no partial help
    // on standard output.
    for (const std::string& name : args) {
        if (Find(name) == nullptr) {
            Complain("unknown subcommand '" + name + "' ('quorvant help' lists them)");
            return ExitError;
        }
    }
    if (args.empty())
        std::printf("Usage: quorvant [C|M|B]       the full-screen program\n"
                    "       quorvant SUBCOMMAND ...\n\nSubcommands:\n");
    bool timeShown = false;
    for (const Subcommand& s : Subcommands)
        if (args.empty() || std::find(args.begin(), args.end(), s.Name) != args.end()) {
            for (const std::string& line : UsageLines(s)) std::printf("  %s\n", line.c_str());
            std::printf("      %s\n", std::string(s.Summary).c_str());
            timeShown = timeShown || s.Usage.find("TIME") != std::string_view::npos;
        }
    if (timeShown) std::printf("\nA TIME is %s.\n", std::string(TimeForms).c_str());
    return ExitOk;
}

// Why the working directory could not be used, when it could not.
DosFiles::StartFailure StartProblem;

// True when the words before a "--" ask for the subcommand's help.
bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

// Whether standard output took everything; says why not on stderr.
bool OutputArrived() {
    int error = 0;
    if (StandardOutput::Close(error)) return true;
    Complain(App::OutputFailureText(error));
    return false;
}

} // namespace

std::string SubcommandNames() {
    std::string names;
    for (const Subcommand& s : Subcommands)
        names += (names.empty() ? "" : ", ") + std::string(s.Name);
    return names;
}

namespace {

// Letters to change, add, take out or swap to make one word the other.
size_t Distance(std::string_view a, std::string_view b) {
    // d[i][j] is the cost of making the first i letters of a into the first j of b; against an
    // empty word that is the length itself, which fills the edges.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbours swapped cost one step: for "stauts" and "status", d[5][5] comes from
            // d[3][3] + 1 = 1, where two changes would cost 2. The test on i and j keeps i - 2 and
            // j - 2 in range.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The subcommand a mistyped word most likely meant; empty when none is near.
std::string_view NearestSubcommand(std::string_view word) {
    // Names in the table are in small letters, so "STATUS" comes out at distance 0. The cast is
    // needed because tolower is not defined for the negative values a plain char can have.
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view best;
    // A name has to come strictly below this: "stat" is 2 from status and 1 from start, so start
    // wins, and at 3 nothing is suggested.
    size_t bestDistance = 3; // two slips at most
    for (const Subcommand& s : Subcommands)
        if (const size_t d = Distance(lower, s.Name); d < bestDistance) {
            best = s.Name;
            bestDistance = d;
        }
    return best;
}

} // namespace

// True means the word was refused and stderr says so. An exact name would be refused too, as its
// own nearest, so IsSubcommand has to be asked first.
bool RefusedFirstWord(std::string_view word) {
    if (word.empty() || word[0] == '-') return false;
    const std::string_view near = NearestSubcommand(word);
    // "chek" begins with C but lies near check, so it is refused with a suggestion; "color" is
    // near no name and is left to the full-screen program.
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    // The full-screen program reads only the first letter of its argument: a
    // letter alone, or a word for a palette, is its own.
    if (word.size() == 1 || ((first == 'C' || first == 'M' || first == 'B') && near.empty()))
        return false;
    if (near.empty())
        Complain("unknown subcommand '" + std::string(word) + "' ('quorvant help' lists them)");
    else
        Complain("unknown subcommand '" + std::string(word) + "' (did you mean '" +
                 std::string(near) + "'?)");
    return true;
}

bool IsSubcommand(std::string_view word) {
    return Find(word) != nullptr;
}

// Matters to handlers of OffDrive rows, which Run calls even when the start ended in OnNoDrive;
// any other failure has already ended the run.
bool WorkingDirectoryUsable() {
    if (StartProblem.Outcome == DosFiles::StartOutcome::Started) return true;
    Complain(App::StartFailureText(StartProblem));
    return false;
}

int Run(int argc, char** argv) {
    const Subcommand* s = argc >= 2 ? Find(argv[1]) : nullptr;
    if (s == nullptr) return ExitError;
    std::vector<std::string> args(argv + 2, argv + argc);
    StandardOutput::EndWhenReaderGoes();
    // Comes before StartUp, so help is given where no drive holds the working directory. The name
    // is the table's own, which RunHelp cannot refuse.
    if (AsksForHelp(args)) {
        const int status = RunHelp({std::string(s->Name)});
        return OutputArrived() ? status : ExitError;
    }
    StartProblem = {};
    if (!DosFiles::StartUp(StartProblem)) {
        // Drives are mapped all the same; a subcommand that needs no working
        // directory goes on.
        if (!s->OffDrive || StartProblem.Outcome != DosFiles::StartOutcome::OnNoDrive) {
            Complain(App::StartFailureText(StartProblem));
            return ExitError;
        }
    }
    const int status = s->Handler(args);
    // A handler that returned ExitOk still ends in ExitError when its output did not arrive, so a
    // script does not take a cut report for a whole one.
    return OutputArrived() ? status : ExitError;
}

bool Arguments::Has(std::string_view name) const {
    for (const auto& o : Options)
        if (o.first == name) return true;
    return false;
}

// With "--from A --from B" this gives B. Absent and empty both give "", so Has must be asked where
// that difference counts.
std::string Arguments::Value(std::string_view name) const {
    std::string value;
    for (const auto& o : Options)
        if (o.first == name) value = o.second;
    return value;
}

Arguments ParseArguments(const std::vector<std::string>& args, std::string_view subcommand) {
    const Subcommand* s = Find(subcommand);
    return ParseArguments(args, s != nullptr ? s->Options : std::span<const OptionSpec>{});
}

std::vector<SubcommandForms> SubcommandTable() {
    std::vector<SubcommandForms> table;
    for (const Subcommand& s : Subcommands)
        table.push_back({std::string(s.Name), UsageLines(s), s.Options});
    return table;
}

Arguments ParseArguments(const std::vector<std::string>& args,
                         std::span<const OptionSpec> options) {
    // Parsing stops at the first error and keeps what was read before it, so Error must be looked
    // at before Options and Words are used.
    Arguments out;
    bool wordsOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and an empty argument are words; anything longer that begins with '-' must be
        // a known option until "--" has been seen.
        if (wordsOnly || a.size() < 2 || a[0] != '-') {
            out.Words.push_back(a);
            continue;
        }
        if (a == "--") {
            wordsOnly = true;
            continue;
        }
        // Only the first '=' divides, so "--from=a=b" gives the value "a=b"; without one, name is
        // the whole argument.
        const size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& o : options)
            if (o.Name == name) spec = &o;
        if (spec == nullptr) {
            out.Error = "unknown option '" + a + "'";
            return out;
        }
        if (!spec->TakesValue) {
            if (eq != std::string::npos) {
                out.Error = "option '" + name + "' takes no value";
                return out;
            }
            out.Options.emplace_back(name, "");
        } else if (eq != std::string::npos) {
            out.Options.emplace_back(name, a.substr(eq + 1));
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like, even "--", and steps past it so that
            // it is not read again as a word or option.
            out.Options.emplace_back(name, args[++i]);
        } else {
            out.Error = "option '" + name + "' needs a value";
            return out;
        }
    }
    return out;
}

void Complain(std::string_view text) {
    std::fprintf(stderr, "quorvant: %s\n", SafeHost(text).c_str());
}

void Complain(const Commands::MessageText& text) {
    Complain(text.Whole());
    if (!text.Hint.empty()) Complain(text.Hint);
}

int Refuse(std::string_view message) {
    Complain(message);
    return ExitRefused;
}

int Refuse(const Commands::MessageText& message) {
    Complain(message);
    return ExitRefused;
}

int UsageError(std::string_view subcommand, std::string_view reason) {
    Complain(reason);
    if (const Subcommand* s = Find(subcommand)) {
        // An unknown subcommand leaves only the reason. Further forms are set in by seven blanks,
        // the width of "Usage: ".
        const char* lead = "Usage: ";
        for (const std::string& line : UsageLines(*s)) {
            std::fprintf(stderr, "%s%s\n", lead, line.c_str());
            lead = "       ";
        }
    }
    return ExitError;
}

std::string Capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ModuleOf(std::string_view word) {
    std::string module = Capitals(word);
    // "Documentation-2" has 15 bytes and becomes "DOCUMENTATION-", 14. Bytes are counted, which
    // are characters only in a word NotTypable accepts.
    if (module.size() > ModuleLength) {
        module.resize(ModuleLength);
        Complain("the MODULE is cut to its first " + std::to_string(ModuleLength) +
                 " characters: " + module);
    }
    return module;
}

std::string NotTypable(std::string_view text, std::string_view what) {
    // A byte from 0x80 up fails the test whether char is signed or not: it is then either below
    // 0x20 or above 0x7E.
    size_t at = 0;
    while (at < text.size() && text[at] >= 0x20 && text[at] <= 0x7E) ++at;
    if (at == text.size()) return "";
    // A UTF-8 character is shown whole, however many bytes it takes.
    size_t end = at + 1;
    // For the bytes C3 A9 end moves to at + 2 and both are quoted. A following byte has 10 as its
    // top bits; the limit of four holds for a damaged text too.
    if (static_cast<unsigned char>(text[at]) >= 0xC0)
        while (end < text.size() && end < at + 4 &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    return SafeHost(std::string(what) + " \"" + std::string(text) + "\" holds \"" +
                    std::string(text.substr(at, end - at)) +
                    "\", which cannot be typed at the prompt: it takes printable ASCII only");
}

namespace {

// A drive, a '\' or a wildcard belongs to DOS names only.
bool IsDosWord(std::string_view word) {
    // Only a letter and a colon at the very start make a drive: "C:LOG" is a DOS word, "10:LOG" is
    // not, and '/' decides nothing.
    const bool drive = word.size() >= 2 && word[1] == ':' &&
                       ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
    return drive || word.find_first_of("\\*?") != std::string_view::npos;
}

LogName NoLog(std::string problem) {
    LogName log;
    log.Problem = std::move(problem);
    return log;
}

std::string TooLongText(std::string_view path) {
    return Commands::Message(Commands::MessageId::NameTooLong, {path}).Whole();
}

} // namespace

namespace {

// The log a word names, host being what the word is as a host path unless it is a DOS word.
LogName LogNameOf(std::string_view typed, const DosFiles::HostPathName* host) {
    // host is null for a DOS word. Every outcome here returns except Missing, which leaves the
    // switch and has the word read as a DOS name.
    if (host != nullptr) {
        LogName log;
        log.FromHost = true;
        switch (host->Outcome) {
        case DosFiles::HostPathOutcome::Named:
            if (host->Directory) {
                log.Problem = Commands::Shell(Commands::ShellId::IsDirectory, {typed});
                return log;
            }
            [[fallthrough]];
        case DosFiles::HostPathOutcome::NewName:
            if (host->Dos.size() > DosFiles::MaxPathLength) {
                log.Problem = TooLongText(host->Dos);
            } else {
                log.Path = host->Dos;
                // A new name leaves At empty, since there is no file yet for Path to lead to.
                if (host->Exists) log.At = host->Host;
            }
            return log;
        case DosFiles::HostPathOutcome::OnNoDrive:
            log.Problem = Commands::Shell(Commands::ShellId::OnNoDrive, {typed});
            // Problem stays set beside OffDrive: a subcommand that only reads can go on with the
            // host file, the others have their reason to refuse.
            if (host->Exists && !host->Directory) log.OffDrive = host->Host;
            return log;
        case DosFiles::HostPathOutcome::NoDosName:
            log.Problem = Commands::Shell(Commands::ShellId::NoDosName, {typed});
            return log;
        case DosFiles::HostPathOutcome::Missing:
            break;
        }
    }
    // Typed at a prompt a name is in capitals; '/' stands for '\' as DOS allows.
    std::string name = Capitals(typed);
    for (char& c : name)
        if (c == '/') c = '\\';
    const Picker::TypedName resolved = Picker::ResolveTypedName(name);
    switch (resolved.Outcome) {
    case Picker::TypedOutcome::Resolved: {
        LogName log;
        log.Path = resolved.Path;
        return log;
    }
    case Picker::TypedOutcome::Pattern:
        return NoLog(Commands::Shell(Commands::ShellId::IsPattern, {resolved.Path}));
    case Picker::TypedOutcome::NoDirectory:
        return NoLog(Commands::Shell(Commands::ShellId::CannotEnterDirectory, {resolved.Path}));
    case Picker::TypedOutcome::TooLong:
        break;
    }
    return NoLog(TooLongText(resolved.Path));
}

} // namespace

std::vector<LogName> ResolveLogNames(const std::vector<std::string>& words) {
    std::vector<std::string_view> hostWords;
    for (const std::string& w : words)
        if (!IsDosWord(w)) hostWords.push_back(w);
    const std::vector<DosFiles::HostPathName> hosts = DosFiles::NamesOfHostPaths(hostWords);
    std::vector<LogName> logs;
    // Counts host words only. For the words a, C:\B and c, a takes hosts[0], C:\B takes null and c
    // takes hosts[1]; this needs one result for each host word, in order.
    size_t next = 0;
    for (const std::string& w : words)
        logs.push_back(LogNameOf(w, IsDosWord(w) ? nullptr : &hosts[next++]));
    return logs;
}

LogName ResolveLogName(std::string_view typed) {
    return ResolveLogNames({std::string(typed)}).front();
}

bool ParseIsoDate(std::string_view text, int64_t& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int dayOfMonth = (text[8] - '0') * 10 + (text[9] - '0');
    if (month < 1 || month > 12) return false;
    // The month is checked first as it indexes MonthNames; the day is left to DateTextDays.
    // "2024-03-05" becomes MonthNames[2] followed by " 5, 2024".
    const std::string date = std::string(Screen::MonthNames[month - 1]) + " " +
                             std::to_string(dayOfMonth) + ", " + std::string(text.substr(0, 4));
    return ProjectLog::DateTextDays(date, day);
}

std::string TodayText() {
    return Screen::DateText();
}

std::string NowText() {
    return Screen::TimeText();
}

// Goes through ParseInstant, so now has the same fields filled in the same way as a typed time and
// the two can be compared.
Instant CurrentInstant() {
    int64_t today = 0;
    ProjectLog::DateTextDays(TodayText(), today);
    Instant now;
    ParseInstant(NowText(), today, now);
    return now;
}

// Counts in UTC, while InstantSeconds counts by the local clock; convert with InstantUtc before
// comparing the two.
int64_t NowUtc() {
    return Screen::UtcSeconds();
}

} // namespace Cli
