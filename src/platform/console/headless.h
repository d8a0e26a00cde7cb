// Controls of the headless console backend used by the tests: scripted keys,
// a settable clock, and the program's end turned into an exception.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace Headless {

// Thrown where the real program would end, carrying its exit code.
struct ProgramEnded {
    int ExitCode;
};
// Thrown when the program waits for a key and the script has none left.
struct OutOfKeys {};

// Empties the key script, sets the clock to 1988-03-07 09:15:00, colours on,
// and clears the counters.
void Reset();

// Queues ordinary keys, one code per byte.
void PushKeys(std::string_view codes);
void PushKey(uint8_t code);
// Queues an extended key: 0, then the scan code.
void PushExtended(uint8_t scanCode);
size_t KeysLeft();

void SetClock(int year, int month, int day, int hour, int minute, int second);
// Moves the clock on; negative values are not allowed.
void AdvanceClock(long long seconds);
void SetHasColours(bool colours);

// Called when the program waits for input and the script is empty; it may push
// keys or move the clock. Without a hook, or when the hook leaves the script
// empty and the clock unmoved, the wait throws OutOfKeys.
void SetIdleHook(std::function<void()> hook);

// Called at every pause, after the clock has moved on.
void SetPauseHook(std::function<void()> hook);

// Called each time the screen is sent to the terminal.
void SetPresentHook(std::function<void()> hook);

int BellCount();
long long PausedMilliseconds();
int PresentCount();

} // namespace Headless
