#include "platform/console/cp437.h"

#include <gtest/gtest.h>

namespace {

// Covers both control ranges, 0x00 to 0x1F and 0x7F to 0x9F, since a terminal may act on either.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

TEST(Cp437Test, NoCodeReachesTheTerminalAsAControl) {
    // Counts in an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<uint8_t>(code);
        EXPECT_FALSE(IsControl(Cp437::ToUnicode(c))) << code;
        const char look = Cp437::AsciiLookAlike(c);
        EXPECT_TRUE(look >= 0x20 && look < 0x7F) << code;
    }
}

struct GlyphCase {
    uint8_t Code;
    char32_t Unicode;
    char Ascii;
};

TEST(Cp437Test, GlyphsAndLookAlikes) {
    const GlyphCase cases[] = {
        {0xC9, U'╔', '+'},      {0xBB, U'╗', '+'}, {0xC8, U'╚', '+'}, {0xBC, U'╝', '+'},
        {0xCD, U'═', '-'},      {0xBA, U'║', '|'}, {0xDA, U'┌', '+'}, {0xD9, U'┘', '+'},
        {0xC4, U'─', '-'},      {0xB3, U'│', '|'}, {0xC5, U'┼', '+'}, {0xB1, U'▒', '#'},
        {0xDB, U'█', '#'},      {0x01, U'☺', 'o'}, {0x10, U'►', '>'}, {0x1A, U'→', '>'},
        {0x7F, U'⌂', '^'},      {0x82, U'é', '?'}, {0xE1, U'ß', '?'}, {0x00, U' ', ' '},
        {0xFF, U'\u00A0', ' '}, {'A', U'A', 'A'},
    };
    for (const GlyphCase& c : cases) {
        EXPECT_EQ(Cp437::ToUnicode(c.Code), c.Unicode) << int(c.Code);
        EXPECT_EQ(Cp437::AsciiLookAlike(c.Code), c.Ascii) << int(c.Code);
    }
}

TEST(Cp437Test, UnicodeLeadsBackToTheCode) {
    // Starts at 1 because code 0 shows as a space, and a space leads back to 32.
    for (int code = 1; code < 256; ++code) {
        const auto c = static_cast<uint8_t>(code);
        EXPECT_EQ(Cp437::FromUnicode(Cp437::ToUnicode(c)), c) << code;
    }
    EXPECT_EQ(Cp437::FromUnicode(U' '), uint8_t{32});
    EXPECT_EQ(Cp437::FromUnicode(U'€'), std::nullopt);
    EXPECT_EQ(Cp437::FromUnicode(0), std::nullopt);
}

} // namespace
