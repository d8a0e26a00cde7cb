// What a console backend provides: the real terminal or the headless test double.
// Exactly one backend is linked into a program.
#pragma once
#include <cstdint>

namespace Backend {

// Takes over the terminal. On failure prints one line to stderr and ends with status 1.
void Open();
// Sends what changed on the screen since the last call, in one write.
void Present();
// Key codes as the console reports them: an extended key is 0 followed by its scan code.
// KeyWaiting waits out the escape delay of a key still arriving, nothing longer.
bool KeyWaiting();
uint8_t ReadKeyCode(); // blocks until a code is there
// Blocks until a key code is waiting or the wall clock reaches a new second.
void WaitForInput();
void Pause(int milliseconds);
void Bell();
bool HasColours();
// Restores the terminal, shows the final screen's text and ends the process.
[[noreturn]] void Close(int exitCode);

} // namespace Backend
