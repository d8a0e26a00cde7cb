/*
 * Checks that Escaped turns control characters and malformed UTF-8 into visible \x codes, byte by
 * byte, and keeps well-formed text as it is.
 */
#include "platform/console/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalTextTest, ControlsAndBadBytesAreEscapedTheRestKept) {
    struct Case {
        std::string Text;
        std::string Want;
    };
    // The explicit length keeps the NUL inside the string, and the split literals stop the 2 from
    // being read as another hex digit.
    const Case cases[] = {
        {"/home/a b/C:\\WORK", "/home/a b/C:\\WORK"},
        {"/tmp/\x1b]0;owned\x07\x1b[2J", "/tmp/\\x1b]0;owned\\x07\\x1b[2J"},
        {"a\nb\rc\td\x7f", "a\\x0ab\\x0dc\\x09d\\x7f"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"caf\xc3\xa9 \xe2\x95\x90 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x95\x90 \xf0\x9f\x98\x80"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\xc2\\x9b2J"}, // C1 CSI in UTF-8
        {"\x9b"
         "2J",
         "\\x9b2J"}, // C1 CSI as a single byte
        {"cut\xc3", "cut\\xc3"},
        {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"}, // overlong, surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalText::Escaped(c.Text), c.Want) << c.Want;
}

} // namespace
