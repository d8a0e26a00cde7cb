#include "app/cli/cli_text.h"
#include "app/cli/subcommand.h"
#include "platform/console/cp437.h"
#include "platform/console/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Cli;

TEST(CliTextTest, HostTextNeverSteersTheTerminal) {
    struct Case {
        std::string In;
        std::string Out;
    };
    const Case cases[] = {
        {"/home/u/work/alpha.log", "/home/u/work/alpha.log"},
        {"/tmp/\x1b]0;owned\x07/x", "/tmp/\\x1b]0;owned\\x07/x"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"bad\xff\xc3", "bad\\xff\\xc3"},
        {"c1\xc2\x9b"
         "31m",
         "c1\\xc2\\x9b31m"},
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
        {"del\x7f", "del\\x7f"},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeHost(c.In), c.Out);
}

TEST(CliTextTest, LogTextBecomesUtf8Glyphs) {
    EXPECT_EQ(FromCp437("ALPHA"), "ALPHA");
    EXPECT_EQ(FromCp437("\x82t\xe9"), "\xc3\xa9t\xce\x98");       // é, t, Θ
    EXPECT_EQ(FromCp437("\x01\x1b"), "\xe2\x98\xba\xe2\x86\x90"); // pictures, never controls
    // Every byte, alone, in a run of its kind and between runs of the other kind.
    std::string text, want;
    for (int c = 0; c < 256; ++c) {
        for (const int n : {1, 2, 5}) {
            for (int i = 0; i < n; ++i) {
                text += static_cast<char>(c);
                TerminalText::AppendUtf8(want, Cp437::ToUnicode(static_cast<uint8_t>(c)));
            }
            text += c % 2 ? "AB" : "\xB3";
            want += c % 2 ? "AB" : "\xe2\x94\x82"; // │
        }
    }
    EXPECT_EQ(FromCp437(text), want);
}

TEST(CliTextTest, CsvAndJsonFields) {
    EXPECT_EQ(CsvField("plain"), "plain");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(JsonString("C:\\A.LOG"), "\"C:\\\\A.LOG\"");
    EXPECT_EQ(JsonString("q\"\n"), "\"q\\\"\\u000a\"");
}

TEST(CliArgumentsTest, OptionsAndWords) {
    const std::vector<OptionSpec> spec = {{"--by", true}, {"--chart", false}};
    Arguments a =
        ParseArguments({"--by", "day", "A.LOG", "--chart", "--by=week", "--", "-B.LOG"}, spec);
    EXPECT_TRUE(a.Error.empty());
    EXPECT_EQ(a.Value("--by"), "week");
    EXPECT_TRUE(a.Has("--chart"));
    EXPECT_EQ(a.Words, (std::vector<std::string>{"A.LOG", "-B.LOG"}));
    EXPECT_EQ(ParseArguments({"--bogus"}, spec).Error, "unknown option '--bogus'");
    EXPECT_EQ(ParseArguments({"--by"}, spec).Error, "option '--by' needs a value");
    EXPECT_EQ(ParseArguments({"--chart=1"}, spec).Error, "option '--chart' takes no value");
    int64_t day = 0;
    EXPECT_TRUE(ParseIsoDate("1988-03-07", day));
    for (const char* bad : {"1988-3-7", "1988-02-30", "1988-13-01", "19880307", ""})
        EXPECT_FALSE(ParseIsoDate(bad, day)) << bad;
}

} // namespace
