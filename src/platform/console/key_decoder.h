// Turns the bytes a terminal sends for keys into console key codes: an ordinary
// key gives its code, an extended key 0 followed by its PC scan code. Pure: no
// input, no clock; the caller reads the bytes and tells when the escape delay
// has run out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KeyDecoder {

namespace ScanCode {
constexpr uint8_t F1 = 59; // F1..F10 are 59..68
constexpr uint8_t Home = 71;
constexpr uint8_t Up = 72;
constexpr uint8_t PgUp = 73;
constexpr uint8_t Left = 75;
constexpr uint8_t Right = 77;
constexpr uint8_t End = 79;
constexpr uint8_t Down = 80;
constexpr uint8_t PgDn = 81;
constexpr uint8_t Insert = 82;
constexpr uint8_t Delete = 83;
} // namespace ScanCode

// How long a lone ESC waits for the rest of a sequence before it counts as the
// ESC key, unless the ESCDELAY setting (milliseconds, as ncurses reads it) says otherwise.
constexpr int DefaultEscapeDelayMs = 25;
constexpr int LongestEscapeDelayMs = 10000;
// The delay an ESCDELAY setting asks for; the default for none, or for one that
// is not a number of milliseconds from 0 to LongestEscapeDelayMs.
int EscapeDelayFrom(const char* setting);

struct Key {
    uint8_t Codes[2] = {};
    int Count = 0; // 1 ordinary, 2 extended (0, scan code), 0 no key: the bytes are dropped
};

// Where an over-long escape sequence was cut off, so that its rest is dropped too.
enum class Cut : uint8_t { None, CsiParameters, CsiIntermediates, Ss3Parameters };

struct Step {
    int Used = 0; // bytes taken from the front; 0 when the key is not complete yet
    Key Result;
    Cut CutAt = Cut::None; // an over-long sequence was dropped before its final byte
};

// Decodes the key at the front of `bytes`.
// - Cursor, editing and function keys in their CSI, SS3, rxvt and Linux-console
//   forms, with or without modifiers (the base key is given), are extended keys.
// - An escape sequence that is not one of those is taken whole and gives no key.
// - DEL (127) gives Backspace (8); NUL gives nothing, as 0 would start an extended key.
// - ESC followed at once by a printable character, Enter or Backspace is that
//   key with Alt: the PC's extended code, 0 and the Alt scan code (Alt-A 30,
//   Alt-1 120, Alt-0 129, Alt-= 131; a shifted character gives the scan code of
//   its key). ESC followed by any other byte is the ESC key on its own, and the
//   byte is the next key.
// - With `utf8`, a multi-byte character gives its code page 437 code (128..255)
//   or nothing; without, every byte other than ESC, DEL and NUL is its own key.
// Until `timedOut`, bytes that may be the start of a longer key (a lone ESC, part
// of a sequence or of a character) are left alone (Used 0). With `timedOut` (no byte
// came for the escape delay) they are decoded as they stand: a lone ESC is the
// ESC key, ESC and a sequence's first byte ("[" or "O") that key with Alt; the
// rest of a cut sequence is dropped.
Step DecodeNext(std::string_view bytes, bool utf8, bool timedOut);

// The bytes read so far and not yet decoded.
struct Stream {
    bool Utf8 = true;
    std::string Pending;
    Cut Skipping = Cut::None; // the rest of a dropped sequence is still to come
};

// Appends `bytes` and returns the codes of every key now complete, in order.
std::vector<uint8_t> Feed(Stream& stream, std::string_view bytes);
// Once no byte has come for the escape delay: decodes all that is pending.
std::vector<uint8_t> Flush(Stream& stream);
inline bool HasPending(const Stream& stream) {
    return !stream.Pending.empty();
}

} // namespace KeyDecoder
