// The shell completion scripts, made from the subcommand table so that every
// shell completes the same subcommands, options and option values.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

// One subcommand as the completion sees it.
struct CompletionEntry {
    std::string_view Name;
    std::string_view Usage; // after "quorvant NAME": tells which options take a value
    std::string_view Summary;
    std::string_view Options; // blank-separated
};

// An option of a usage line: "[--by module|day]" gives "--by" with the value
// "module|day" and the choices module and day; "[--by module|day,...]" the
// same choices, several of them joined by commas; "[--open]" a flag, no value.
struct UsageOption {
    std::string Name;
    std::string Value; // its placeholder or choices as written; empty for a flag
    std::vector<std::string> Choices;
    bool List = false; // choices joined by commas
};
struct UsageParts {
    std::vector<UsageOption> Options;
    bool Words = false;       // names something besides options and their values (LOG, DIR...)
    bool Subcommands = false; // names subcommands (SUBCOMMAND...), not files
};
UsageParts ParseUsage(std::string_view usage);

enum class Shell { Bash, Zsh, Fish };

// Completes the subcommand names (with their summaries where the shell shows
// them), the palette letters and --help and --version first; then each
// subcommand's options, the choices of an option that lists them, nothing for
// any other option's value, file names for the words of a subcommand that
// takes any, and the subcommand names for a SUBCOMMAND word.
std::string CompletionScript(Shell shell, std::span<const CompletionEntry> entries);

} // namespace Cli
