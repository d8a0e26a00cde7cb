#include "platform/console/key_decoder.h"

#include "platform/console/cp437.h"

#include <array>
#include <string_view>

namespace KeyDecoder {
namespace {

constexpr uint8_t Esc = 27;
// A terminal's longest key sequence is about a dozen bytes; anything longer is noise.
constexpr size_t LongestSequence = 32;

constexpr Step NeedMore{};

constexpr Key Ordinary(uint8_t code) {
    return Key{{code, 0}, 1};
}
constexpr Key Extended(uint8_t scan) {
    return Key{{0, scan}, 2};
}
constexpr Key NoKey{};

uint8_t At(std::string_view bytes, size_t i) {
    return static_cast<uint8_t>(bytes[i]);
}

// Scan codes of the "CSI n ~" keys, by n; 0 where there is none.
constexpr std::array<uint8_t, 22> TildeKeys{
    0,
    ScanCode::Home,
    ScanCode::Insert,
    ScanCode::Delete,
    ScanCode::End,
    ScanCode::PgUp,
    ScanCode::PgDn,
    ScanCode::Home,
    ScanCode::End,
    0,
    0,
    ScanCode::F1,
    ScanCode::F1 + 1,
    ScanCode::F1 + 2,
    ScanCode::F1 + 3,
    ScanCode::F1 + 4,
    0,
    ScanCode::F1 + 5,
    ScanCode::F1 + 6,
    ScanCode::F1 + 7,
    ScanCode::F1 + 8,
    ScanCode::F1 + 9,
};
static_assert(TildeKeys.size() == 22, "a row for each ESC [ n ~ key the decoder knows");

// The PC's Alt scan code of the key that types each printable ASCII character,
// shifted or not (a US layout), and of Enter and Backspace; 0 where there is none.
constexpr std::array<uint8_t, 128> AltScanCodes = [] {
    std::array<uint8_t, 128> table{};
    constexpr std::string_view Rows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    constexpr std::string_view Shifted[] = {"QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    constexpr uint8_t FirstScan[] = {16, 30, 43};
    for (size_t row = 0; row < 3; ++row) {
        for (size_t i = 0; i < Rows[row].size(); ++i) {
            table[static_cast<uint8_t>(Rows[row][i])] = static_cast<uint8_t>(FirstScan[row] + i);
            table[static_cast<uint8_t>(Shifted[row][i])] = static_cast<uint8_t>(FirstScan[row] + i);
        }
    }
    // Alt-1 .. Alt-9, Alt-0, Alt-- and Alt-= are 120..131: past the top row's scan codes.
    constexpr std::string_view Digits = "1234567890-=", ShiftedDigits = "!@#$%^&*()_+";
    for (size_t i = 0; i < Digits.size(); ++i) {
        table[static_cast<uint8_t>(Digits[i])] = static_cast<uint8_t>(120 + i);
        table[static_cast<uint8_t>(ShiftedDigits[i])] = static_cast<uint8_t>(120 + i);
    }
    table[' '] = 57;
    table['\r'] = 28;
    table[8] = 14;
    table[0x7F] = 14;
    return table;
}();
static_assert(AltScanCodes.size() == 128 && AltScanCodes['a'] == 30 && AltScanCodes['/'] == 53,
              "a scan code for each ASCII character, as the PC keyboard numbers its keys");

Key AltKey(uint8_t b) {
    return b < AltScanCodes.size() && AltScanCodes[b] != 0 ? Extended(AltScanCodes[b]) : NoKey;
}

// The final byte of the cursor keys, Home and End, shared by CSI and SS3.
uint8_t CursorKey(uint8_t final) {
    switch (final) {
    case 'A':
        return ScanCode::Up;
    case 'B':
        return ScanCode::Down;
    case 'C':
        return ScanCode::Right;
    case 'D':
        return ScanCode::Left;
    case 'H':
        return ScanCode::Home;
    case 'F':
        return ScanCode::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return static_cast<uint8_t>(ScanCode::F1 + (final - 'P'));
    default:
        return 0;
    }
}

// rxvt sends shifted (CSI) and control (SS3) arrows with lower-case finals.
uint8_t RxvtArrow(uint8_t final) {
    return final >= 'a' && final <= 'd' ? CursorKey(static_cast<uint8_t>(final - 'a' + 'A')) : 0;
}

// The first numeric parameter of a CSI sequence; -1 when it is left out.
int FirstParameter(std::string_view params) {
    int value = -1;
    for (char c : params) {
        if (c < '0' || c > '9') break;
        value = (value < 0 ? 0 : value * 10) + (c - '0');
        if (value > 9999) return 9999;
    }
    return value;
}

Key CsiKey(std::string_view params, std::string_view intermediates, uint8_t final) {
    // Private-mode sequences are terminal reports (mouse, device attributes), not keys.
    if (!intermediates.empty() || (!params.empty() && params[0] >= '<')) return NoKey;
    const int first = FirstParameter(params);
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        if (first < 0 || first >= static_cast<int>(TildeKeys.size()) || TildeKeys[first] == 0)
            return NoKey;
        return Extended(TildeKeys[first]);
    }
    if (const uint8_t scan = CursorKey(final); scan != 0 && first <= 1) return Extended(scan);
    if (const uint8_t scan = RxvtArrow(final); scan != 0 && params.empty()) return Extended(scan);
    return NoKey;
}

// Application-keypad keys, which some terminals send whatever the program asks.
Key KeypadKey(uint8_t final) {
    if (final == 'M') return Ordinary(13);
    if (final == 'X') return Ordinary('=');
    if (final >= 'j' && final <= 'y') {
        static constexpr std::string_view keys = "*+,-./0123456789";
        return Ordinary(static_cast<uint8_t>(keys[final - 'j']));
    }
    return NoKey;
}

// A sequence that stops before its end: wait for more bytes, or once the delay
// is over take ESC alone when only the introducer came, else drop what came.
Step Unfinished(std::string_view bytes, bool timedOut, Cut at) {
    if (!timedOut && bytes.size() < LongestSequence) return NeedMore;
    if (bytes.size() == 2) return Step{2, AltKey(At(bytes, 1))};
    return Step{static_cast<int>(bytes.size()), NoKey, timedOut ? Cut::None : at};
}

bool IsCsiParameter(uint8_t b) {
    return b >= 0x30 && b <= 0x3F;
}
bool IsCsiIntermediate(uint8_t b) {
    return b >= 0x20 && b <= 0x2F;
}
bool IsSs3Parameter(uint8_t b) {
    return (b >= '0' && b <= '9') || b == ';';
}
bool IsFinal(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

// The bytes that still belong to an over-long sequence dropped earlier, read by
// the same grammar as a whole sequence: up to and with its final byte.
size_t SkipSequenceRest(std::string_view bytes, Cut& at) {
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t b = At(bytes, i);
        if (at == Cut::CsiParameters && IsCsiParameter(b)) {
            ++i;
        } else if ((at == Cut::CsiParameters || at == Cut::CsiIntermediates) &&
                   IsCsiIntermediate(b)) {
            at = Cut::CsiIntermediates;
            ++i;
        } else if (at == Cut::Ss3Parameters && IsSs3Parameter(b)) {
            ++i;
        } else {
            at = Cut::None;
            return IsFinal(b) ? i + 1 : i;
        }
    }
    return i;
}

bool IsRxvtShiftedNumber(std::string_view params) {
    if (params.empty() || params.size() > 2) return false;
    for (char c : params)
        if (c < '0' || c > '9') return false;
    return true;
}

Step DecodeCsi(std::string_view bytes, bool timedOut) {
    if (bytes.size() < 3) return Unfinished(bytes, timedOut, Cut::CsiParameters);
    if (At(bytes, 2) == '[') { // Linux console F1..F5
        if (bytes.size() < 4) return Unfinished(bytes, timedOut, Cut::None);
        const uint8_t f = At(bytes, 3);
        if (f < 0x40 || f > 0x7E) return Step{3, NoKey};
        return Step{4, f >= 'A' && f <= 'E' ? Extended(static_cast<uint8_t>(ScanCode::F1 + f - 'A'))
                                            : NoKey};
    }
    size_t i = 2;
    while (i < bytes.size() && IsCsiParameter(At(bytes, i))) ++i;
    const size_t paramsEnd = i;
    // rxvt's shifted editing keys, "CSI n $", end in a byte that elsewhere is an
    // intermediate; only a short number in front makes it a key's final byte.
    if (i < bytes.size() && At(bytes, i) == '$' && IsRxvtShiftedNumber(bytes.substr(2, i - 2)))
        return Step{static_cast<int>(i + 1), CsiKey(bytes.substr(2, i - 2), {}, '$')};
    while (i < bytes.size() && IsCsiIntermediate(At(bytes, i))) ++i;
    if (i == bytes.size())
        return Unfinished(bytes, timedOut,
                          i > paramsEnd ? Cut::CsiIntermediates : Cut::CsiParameters);
    const uint8_t final = At(bytes, i);
    if (final < 0x40 || final > 0x7E) return Step{static_cast<int>(i), NoKey};
    // Longer than any key: dropped, as it is when it arrives in pieces.
    if (i + 1 > LongestSequence) return Step{static_cast<int>(i + 1), NoKey};
    return Step{static_cast<int>(i + 1), CsiKey(bytes.substr(2, paramsEnd - 2),
                                                bytes.substr(paramsEnd, i - paramsEnd), final)};
}

Step DecodeSs3(std::string_view bytes, bool timedOut) {
    size_t i = 2;
    while (i < bytes.size() && IsSs3Parameter(At(bytes, i))) ++i;
    if (i == bytes.size()) return Unfinished(bytes, timedOut, Cut::Ss3Parameters);
    const uint8_t final = At(bytes, i);
    if (final < 0x40 || final > 0x7E) return Step{static_cast<int>(i), NoKey};
    if (i + 1 > LongestSequence) return Step{static_cast<int>(i + 1), NoKey};
    Key key = NoKey;
    if (const uint8_t scan = CursorKey(final); scan != 0)
        key = Extended(scan);
    else if (const uint8_t arrow = RxvtArrow(final); arrow != 0)
        key = Extended(arrow);
    else
        key = KeypadKey(final);
    return Step{static_cast<int>(i + 1), key};
}

Step DecodeEscape(std::string_view bytes, bool timedOut) {
    if (bytes.size() == 1) return timedOut ? Step{1, Ordinary(Esc)} : NeedMore;
    if (At(bytes, 1) == '[') return DecodeCsi(bytes, timedOut);
    if (At(bytes, 1) == 'O') return DecodeSs3(bytes, timedOut);
    if (const Key alt = AltKey(At(bytes, 1)); alt.Count != 0) return Step{2, alt};
    return Step{1, Ordinary(Esc)};
}

Step DecodeUtf8(std::string_view bytes, bool timedOut) {
    const uint8_t lead = At(bytes, 0);
    const int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4) return Step{1, NoKey};
    char32_t codePoint = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (static_cast<size_t>(k) >= bytes.size())
            return timedOut ? Step{static_cast<int>(bytes.size()), NoKey} : NeedMore;
        const uint8_t next = At(bytes, k);
        if ((next & 0xC0) != 0x80) return Step{k, NoKey};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = codePoint >= Smallest[length] && codePoint <= 0x10FFFF &&
                       (codePoint < 0xD800 || codePoint > 0xDFFF);
    const auto code = valid ? Cp437::FromUnicode(codePoint) : std::nullopt;
    // Only the characters of the upper half are typed; the pictures at 1..31 would be controls.
    return Step{length, code && *code >= 128 ? Ordinary(*code) : NoKey};
}

std::vector<uint8_t> Drain(Stream& stream, bool timedOut) {
    std::vector<uint8_t> codes;
    size_t pos = 0;
    while (pos < stream.Pending.size()) {
        if (stream.Skipping != Cut::None) {
            pos += SkipSequenceRest(std::string_view(stream.Pending).substr(pos), stream.Skipping);
            continue;
        }
        const Step step =
            DecodeNext(std::string_view(stream.Pending).substr(pos), stream.Utf8, timedOut);
        if (step.Used == 0) break;
        stream.Skipping = step.CutAt;
        pos += static_cast<size_t>(step.Used);
        codes.insert(codes.end(), step.Result.Codes, step.Result.Codes + step.Result.Count);
    }
    stream.Pending.erase(0, pos);
    return codes;
}

} // namespace

int EscapeDelayFrom(const char* setting) {
    if (setting == nullptr || *setting == '\0') return DefaultEscapeDelayMs;
    int value = 0;
    for (const char* p = setting; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return DefaultEscapeDelayMs;
        value = value * 10 + (*p - '0');
        if (value > LongestEscapeDelayMs) return DefaultEscapeDelayMs;
    }
    return value;
}

Step DecodeNext(std::string_view bytes, bool utf8, bool timedOut) {
    if (bytes.empty()) return NeedMore;
    const uint8_t b = At(bytes, 0);
    if (b == Esc) return DecodeEscape(bytes, timedOut);
    if (b == 0x7F) return Step{1, Ordinary(8)};
    if (b == 0) return Step{1, NoKey};
    if (b < 0x80 || !utf8) return Step{1, Ordinary(b)};
    return DecodeUtf8(bytes, timedOut);
}

std::vector<uint8_t> Feed(Stream& stream, std::string_view bytes) {
    stream.Pending.append(bytes);
    return Drain(stream, false);
}

std::vector<uint8_t> Flush(Stream& stream) {
    return Drain(stream, true);
}

} // namespace KeyDecoder
