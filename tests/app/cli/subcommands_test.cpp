// The subcommands' table against itself: what each usage line shows is what
// the subcommand parses, so neither can be changed without the other.
#include "app/cli/completion.h"
#include "app/cli/subcommand.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SubcommandsTest, EachUsageShowsTheOptionsItsSubcommandTakes) {
    for (const Cli::SubcommandForms& s : Cli::SubcommandTable()) {
        SCOPED_TRACE(s.Name);
        std::set<std::string> shown, taken;
        std::string valueShown;
        for (const std::string& line : s.Usages) {
            const std::string prefix = "quorvant " + s.Name;
            ASSERT_EQ(line.substr(0, prefix.size()), prefix);
            EXPECT_EQ(line.find('{'), std::string::npos) << "a placeholder left: " << line;
            for (const Cli::UsageOption& o : Cli::ParseUsage(line.substr(prefix.size())).Options) {
                shown.insert(o.Name);
                for (const Cli::OptionSpec& spec : s.Options)
                    // Outside brackets a value cannot be told from a word.
                    if (spec.Name == o.Name && !o.Value.empty() && !spec.TakesValue)
                        valueShown += o.Name + " ";
            }
        }
        for (const Cli::OptionSpec& o : s.Options) taken.insert(std::string(o.Name));
        EXPECT_EQ(shown, taken);
        EXPECT_EQ(valueShown, "") << "shown with a value it does not take";
    }
}

TEST(SubcommandsTest, ChoicesAsAUsageWritesThemAndAsARefusalSaysThem) {
    struct Row {
        std::string_view Name;
    };
    const Row one[] = {{"day"}};
    const Row three[] = {{"day"}, {"week"}, {"month"}};
    EXPECT_EQ(Cli::ChoiceList(three), "day|week|month");
    EXPECT_EQ(Cli::ChoiceWords(three), "day, week or month");
    EXPECT_EQ(Cli::ChoiceWords(one), "day");
}

} // namespace
