// Every key the program reads: the corner clock keeps ticking while it waits,
// extended keys come as scan code + 128, letters as capitals, and Ctrl-C ends
// the program.
#pragma once
#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace Input {

using KeyCode = uint8_t;
using KeySet = std::bitset<256>;

constexpr KeyCode KeyHome = 199;
constexpr KeyCode KeyUp = 200;
constexpr KeyCode KeyPgUp = 201;
constexpr KeyCode KeyLeft = 203;
constexpr KeyCode KeyRight = 205;
constexpr KeyCode KeyEnd = 207;
constexpr KeyCode KeyDown = 208;
constexpr KeyCode KeyPgDn = 209;
constexpr KeyCode KeyCtrlA = 1;
constexpr KeyCode KeyCtrlC = 3;
constexpr KeyCode KeyBackspace = 8;
constexpr KeyCode KeyEnter = 13;
constexpr KeyCode KeyCtrlU = 21;
constexpr KeyCode KeyCtrlX = 24;
constexpr KeyCode KeyEsc = 27;

KeySet MakeKeySet(std::initializer_list<KeyCode> codes);
void AddRange(KeySet& set, KeyCode first, KeyCode last);

// Waits for one key; never returns on Ctrl-C.
KeyCode WaitKey(bool showCursor);
// Waits until a key of the set is typed; other keys are dropped silently.
KeyCode ReadKeyFrom(const KeySet& allowed, bool showCursor);
// 220 Hz for 100 ms.
void Beep();

} // namespace Input
