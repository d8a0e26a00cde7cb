/*
 * Runs the console on scripted keys and a fake clock, all held in one State that the Headless
 * calls set and the Backend and SystemClock calls use. A read or wait that finds no key goes
 * through Idle, which gives the hook one chance to supply input. The clock stands still unless
 * Reset, SetClock, AdvanceClock or Pause changes it. Reset comes first in a test, since State
 * otherwise starts at 1970.
 */
#include "platform/console/backend.h"
#include "platform/console/clock.h"
#include "platform/console/headless.h"
#include "platform/console/standard_output.h"

#include <ctime>
#include <deque>

namespace {

struct HeadlessState {
    std::deque<uint8_t> Keys;
    long long Millis = 0; // milliseconds since the epoch of the fake clock, in local time
    bool Colours = true;
    int Bells = 0;
    long long Paused = 0;
    int Presents = 0;
    std::function<void()> IdleHook;
    std::function<void()> PauseHook;
    std::function<void()> PresentHook;
};

HeadlessState State;

long long MillisOf(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // timegm takes the fields as UTC, so the host's zone has no effect, and it normalises them: 30
    // February 1988 becomes 1 March.
    return static_cast<long long>(timegm(&t)) * 1000;
}

std::tm Broken() {
    const std::time_t secs = static_cast<std::time_t>(State.Millis / 1000);
    std::tm t{};
    gmtime_r(&secs, &t);
    return t;
}

void Idle() {
    if (!State.Keys.empty()) return;
    const long long before = State.Millis;
    if (State.IdleHook) State.IdleHook();
    // A moved clock is enough to end WaitForInput, but ReadKeyCode calls again until a key is
    // there.
    if (State.Keys.empty() && State.Millis == before) throw Headless::OutOfKeys{};
}

} // namespace

namespace Headless {

void Reset() {
    // Drops the hooks as well, and must precede the clock setting, which it would wipe.
    State = HeadlessState{};
    State.Millis = MillisOf(1988, 3, 7, 9, 15, 0);
}

void PushKeys(std::string_view codes) {
    for (char c : codes) State.Keys.push_back(static_cast<uint8_t>(c));
}
void PushKey(uint8_t code) {
    State.Keys.push_back(code);
}
void PushExtended(uint8_t scanCode) {
    State.Keys.push_back(0);
    State.Keys.push_back(scanCode);
}
size_t KeysLeft() {
    return State.Keys.size();
}

void SetClock(int year, int month, int day, int hour, int minute, int second) {
    State.Millis = MillisOf(year, month, day, hour, minute, second);
}
void AdvanceClock(long long seconds) {
    if (seconds > 0) State.Millis += seconds * 1000;
}
void SetHasColours(bool colours) {
    State.Colours = colours;
}
void SetIdleHook(std::function<void()> hook) {
    State.IdleHook = std::move(hook);
}
void SetPauseHook(std::function<void()> hook) {
    State.PauseHook = std::move(hook);
}

int BellCount() {
    return State.Bells;
}
long long PausedMilliseconds() {
    return State.Paused;
}
void SetPresentHook(std::function<void()> hook) {
    State.PresentHook = std::move(hook);
}

int PresentCount() {
    return State.Presents;
}

} // namespace Headless

namespace Backend {

void Open() {}
void Present() {
    // Counted before the hook runs, so a hook that calls PresentCount sees this one included.
    ++State.Presents;
    if (State.PresentHook) State.PresentHook();
}
bool KeyWaiting() {
    return !State.Keys.empty();
}

uint8_t ReadKeyCode() {
    while (State.Keys.empty()) Idle();
    const uint8_t code = State.Keys.front();
    State.Keys.pop_front();
    return code;
}

void WaitForInput() {
    if (State.Keys.empty()) Idle();
}

void Pause(int milliseconds) {
    if (milliseconds <= 0) return;
    State.Paused += milliseconds;
    // Pause(1500) called twice moves the clock on three seconds without any real waiting.
    State.Millis += milliseconds;
    if (State.PauseHook) State.PauseHook();
}

void Bell() {
    ++State.Bells;
}
bool HasColours() {
    return State.Colours;
}

void Close(int exitCode) {
    // Throwing keeps the promise not to return, while unwinding runs destructors up to the test's
    // catch.
    throw Headless::ProgramEnded{exitCode};
}

} // namespace Backend

namespace SystemClock {

std::tm LocalNow() {
    return Broken();
}

// The fake clock knows no zone: its local time is taken as UTC.
long long UtcSeconds() {
    return State.Millis / 1000;
}

int InstantsOfLocal(long long local, long long (&instants)[2]) {
    // UTC repeats no hour, so one instant is enough; instants[1] stays unwritten.
    instants[0] = local;
    return 1;
}

} // namespace SystemClock

namespace StandardOutput {

// The tests' output is no terminal.
Shades TerminalShades() {
    return {};
}

} // namespace StandardOutput
