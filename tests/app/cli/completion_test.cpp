#include "app/cli/completion.h"

#include <gtest/gtest.h>

namespace {

using namespace Cli;

// "--by=module|day(module,day) --open words": each option, its value and
// choices, "list" after those that are joined by commas.
std::string Shown(const UsageParts& parts) {
    std::string out;
    for (const UsageOption& o : parts.Options) {
        out += (out.empty() ? "" : " ") + o.Name;
        if (!o.Value.empty()) out += "=" + o.Value;
        if (!o.Choices.empty()) {
            out += "(";
            for (size_t i = 0; i < o.Choices.size(); ++i) out += (i ? "," : "") + o.Choices[i];
            out += ")";
        }
        if (o.List) out += "list";
    }
    if (parts.Words) out += out.empty() ? "words" : " words";
    if (parts.Subcommands) out += out.empty() ? "subcommands" : " subcommands";
    return out;
}

TEST(CompletionTest, UsageTellsWhichOptionsTakeValuesAndWhetherWordsFollow) {
    struct Case {
        std::string_view Usage;
        std::string_view Parts;
    };
    const Case cases[] = {
        {"", ""},
        {"LOG MODULE", "words"},
        {"[--format FMT] [DIR...]", "--format=FMT words"},
        {"[--by module|day|week] [--open] [--chart] LOG...",
         "--by=module|day|week(module,day,week) --open --chart words"},
        {"[--by module|day,...] [--columns day|week]",
         "--by=module|day,...(module,day)list --columns=day|week(day,week)"},
        {"--csv|--json [--from YYYY-MM-DD] LOG...", "--csv --json --from=YYYY-MM-DD words"},
        {"[--bash-completion|--zsh-completion]", "--bash-completion --zsh-completion"},
        {"[--to=DATE] [--mode=fast|slow]", "--to=DATE --mode=fast|slow(fast,slow)"},
        // Outside brackets an option cannot be told from a flag followed by a word.
        {"--force LOG", "--force words"},
        {"[--quiet] [--limit N]", "--quiet --limit=N"},
        // Forms apart by a lone bar; an option in two forms is one option.
        {"[--dry-run] OURS THEIRS | [--dry-run] BASE OURS THEIRS", "--dry-run words"},
        {"[SUBCOMMAND...] | --bash-completion|--zsh-completion",
         "--bash-completion --zsh-completion subcommands"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(ParseUsage(c.Usage)), c.Parts) << c.Usage;
}

} // namespace
