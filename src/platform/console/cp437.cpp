#include "platform/console/cp437.h"

#include <string_view>

namespace Cp437 {
namespace {

// Stand-ins for the pictures at 1..31, in code order.
constexpr std::string_view PictureLookAlikes = "oo****.#o#....*><|!PS-|^v><L-^v";
static_assert(PictureLookAlikes.size() == 31, "a look-alike for each picture glyph, 1 to 31");

// The box-drawing block 0xB3..0xDA: lines become '|' or '-', every corner,
// tee and crossing '+'.
constexpr char FrameLookAlike(uint8_t code) {
    if (code == 0xB3 || code == 0xBA) return '|';
    if (code == 0xC4 || code == 0xCD) return '-';
    return '+';
}

constexpr char LookAlikeOf(uint8_t c) {
    if (c == 0 || c == 0xFF) return ' ';
    if (c < 32) return PictureLookAlikes[c - 1];
    if (c < 127) return static_cast<char>(c);
    if (c == 127) return '^';
    if (c >= 0xB3 && c <= 0xDA) return FrameLookAlike(c);
    if ((c >= 0xB0 && c <= 0xB2) || (c >= 0xDB && c <= 0xDF) || c == 0xFE) return '#';
    if (c == 0xF9 || c == 0xFA) return '.';
    return '?';
}

constexpr std::array<char, 256> MakeLookAlikes() {
    std::array<char, 256> table{};
    for (int code = 0; code < 256; ++code) table[code] = LookAlikeOf(static_cast<uint8_t>(code));
    return table;
}

constexpr std::array<char, 256> LookAlikes = MakeLookAlikes();
static_assert(LookAlikes.size() == 256, "a look-alike for every code page 437 byte");
static_assert(LookAlikes[0xC9] == '+' && LookAlikes[0xCD] == '-' && LookAlikes[0xBA] == '|',
              "the frames' corners and lines stay frames in ASCII");

} // namespace

char AsciiLookAlike(uint8_t code) {
    return LookAlikes[code];
}

std::optional<uint8_t> FromUnicode(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<uint8_t>(codePoint);
    for (int code = 1; code < 256; ++code)
        if (Glyphs[code] == codePoint) return static_cast<uint8_t>(code);
    return std::nullopt;
}

} // namespace Cp437
