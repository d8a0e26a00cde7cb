#include "app/cli/cli.h"
#include "app/cli/cli_text.h"
#include "app/cli/subcommand.h"
#include "app/outcome_messages.h"
#include "picker/resolve_name.h"
#include "platform/console/standard_output.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "screen/date_time_text.h"
#include "screen/text_format.h"

#include <array>
#include <cstdio>

namespace Cli {
namespace {

int RunHelp(const std::vector<std::string>& args);

struct Subcommand {
    std::string_view Name;
    std::string_view Usage; // after "quorvant NAME"
    std::string_view Summary;
    std::string_view Options; // for the completion, blank-separated
    int (*Handler)(const std::vector<std::string>&);
};

constexpr std::array<Subcommand, 7> Subcommands{{
    {"status", "[--format FMT] [DIR...]", "show the open session of each directory", "--format",
     RunStatus},
    {"begin", "LOG MODULE", "begin a session on LOG, as the menu's Begin session does", "",
     RunBegin},
    {"end", "", "end the open session, as the menu's End session does", "", RunEnd},
    {"cancel", "", "drop the open session without counting it", "", RunCancel},
    {"report",
     "[--by module|day|week|month|project] [--from YYYY-MM-DD] [--to YYYY-MM-DD] "
     "[--period PERIOD] [--open] [--chart] [LOG...]",
     "total the sessions of the logs (those here when none is named) by group",
     "--by --from --to --period --open --chart", RunReport},
    {"export", "--csv|--json [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--period PERIOD] [LOG...]",
     "write every session of the logs (those here when none is named) as CSV or JSON",
     "--csv --json --from --to --period", RunExport},
    {"help", "", "show this list", "", RunHelp},
}};
static_assert(Subcommands.size() == 7);

const Subcommand* Find(std::string_view name) {
    for (const Subcommand& s : Subcommands)
        if (s.Name == name) return &s;
    return nullptr;
}

std::string UsageLine(const Subcommand& s) {
    std::string line = "quorvant " + std::string(s.Name);
    if (!s.Usage.empty()) line += " " + std::string(s.Usage);
    return line;
}

// Completes subcommand names, then each one's options and, for the rest, file names.
void PrintCompletion() {
    std::string names;
    for (const Subcommand& s : Subcommands)
        names += (names.empty() ? "" : " ") + std::string(s.Name);
    std::printf("# bash completion for quorvant\n"
                "_quorvant() {\n"
                "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
                "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
                "        COMPREPLY=($(compgen -W '%s C M B --help --version' -- \"$cur\"))\n"
                "        return\n"
                "    fi\n"
                "    case ${COMP_WORDS[1]} in\n",
                names.c_str());
    for (const Subcommand& s : Subcommands) {
        std::printf("    %s)\n", std::string(s.Name).c_str());
        if (!s.Options.empty())
            std::printf(
                "        if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W '%s' -- \"$cur\")); "
                "return; fi\n",
                std::string(s.Options).c_str());
        if (s.Name == "report")
            std::printf("        if [ \"${COMP_WORDS[COMP_CWORD-1]}\" = --by ]; then "
                        "COMPREPLY=($(compgen -W 'module day week month project' -- \"$cur\")); "
                        "return; fi\n");
        if (s.Name == "report" || s.Name == "export")
            std::printf("        if [ \"${COMP_WORDS[COMP_CWORD-1]}\" = --period ]; then "
                        "COMPREPLY=($(compgen -W 'today yesterday week last-week month "
                        "last-month year' -- \"$cur\")); return; fi\n");
        std::printf("        ;;\n");
    }
    std::printf("    esac\n"
                "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                "}\n"
                "complete -o filenames -F _quorvant quorvant\n");
}

int RunHelp(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "--bash-completion") {
        PrintCompletion();
        return ExitOk;
    }
    for (const std::string& name : args) {
        if (Find(name) == nullptr) {
            Complain("unknown subcommand '" + name + "' ('quorvant help' lists them)");
            return ExitError;
        }
    }
    std::printf("Usage: quorvant [C|M|B]       the full-screen program\n"
                "       quorvant SUBCOMMAND ...\n\nSubcommands:\n");
    for (const Subcommand& s : Subcommands)
        std::printf("  %s\n      %s\n", UsageLine(s).c_str(), std::string(s.Summary).c_str());
    return ExitOk;
}

// Whether standard output took everything; says why not on stderr.
bool OutputArrived() {
    std::string why;
    if (StandardOutput::Close(why)) return true;
    Complain("cannot write the output" + (why.empty() ? "" : ": " + why));
    return false;
}

} // namespace

bool IsSubcommand(std::string_view word) {
    return Find(word) != nullptr;
}

int Run(int argc, char** argv) {
    const Subcommand* s = argc >= 2 ? Find(argv[1]) : nullptr;
    if (s == nullptr) return ExitError;
    std::vector<std::string> args(argv + 2, argv + argc);
    App::FitNamesToMessageRow(false); // stderr has no row to fit
    std::string whyNot;
    if (!DosFiles::StartUp(whyNot)) {
        Complain(whyNot);
        return ExitError;
    }
    StandardOutput::EndWhenReaderGoes();
    const int status = s->Handler(args);
    return OutputArrived() ? status : ExitError;
}

bool Arguments::Has(std::string_view name) const {
    for (const auto& o : Options)
        if (o.first == name) return true;
    return false;
}

std::string Arguments::Value(std::string_view name) const {
    std::string value;
    for (const auto& o : Options)
        if (o.first == name) value = o.second;
    return value;
}

Arguments ParseArguments(const std::vector<std::string>& args,
                         const std::vector<OptionSpec>& options) {
    Arguments out;
    bool wordsOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (wordsOnly || a.size() < 2 || a[0] != '-') {
            out.Words.push_back(a);
            continue;
        }
        if (a == "--") {
            wordsOnly = true;
            continue;
        }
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

int UsageError(std::string_view subcommand, std::string_view reason) {
    Complain(reason);
    if (const Subcommand* s = Find(subcommand))
        std::fprintf(stderr, "Usage: %s\n", UsageLine(*s).c_str());
    return ExitError;
}

std::string Capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

LogName ResolveLogName(std::string_view typed) {
    // Typed at a prompt a name is in capitals; '/' stands for '\' as DOS allows.
    std::string name = Capitals(typed);
    for (char& c : name)
        if (c == '/') c = '\\';
    const Picker::TypedName resolved = Picker::ResolveTypedName(name);
    switch (resolved.Outcome) {
    case Picker::TypedOutcome::Resolved:
        return {resolved.Path, ""};
    case Picker::TypedOutcome::Pattern:
        return {"", "\"" + resolved.Path + "\" is a pattern or a directory, not a log"};
    case Picker::TypedOutcome::NoDirectory:
        return {"", "Cannot enter the directory \"" + resolved.Path + "\""};
    case Picker::TypedOutcome::TooLong:
        break;
    }
    return {"",
            "Name too long: " + resolved.Path +
                " (paths stop at 80 characters: map a drive nearer with QUORVANT_DRIVE_<letter>)"};
}

bool ParseIsoDate(std::string_view text, int64_t& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int dayOfMonth = (text[8] - '0') * 10 + (text[9] - '0');
    if (month < 1 || month > 12) return false;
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

} // namespace Cli
