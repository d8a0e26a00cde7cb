#include "input/keys.h"

#include "commands/message_texts.h"
#include "platform/console/console.h"
#include "screen/corner_clock.h"
#include "screen/cursor.h"
#include "screen/shutdown.h"

namespace Input {

KeySet MakeKeySet(std::initializer_list<KeyCode> codes) {
    KeySet set;
    for (KeyCode c : codes) set.set(c);
    return set;
}

void AddRange(KeySet& set, KeyCode first, KeyCode last) {
    for (int c = first; c <= last; ++c) set.set(static_cast<size_t>(c));
}

KeyCode WaitKey(bool showCursor) {
    if (showCursor) Screen::RestoreCursor();
    for (;;) {
        Screen::UpdateClock();
        if (Console::KeyWaiting()) break;
        Console::WaitForInput();
    }
    KeyCode c = Console::ReadKeyCode();
    if (c == 0 && Console::KeyWaiting()) c = static_cast<KeyCode>(Console::ReadKeyCode() + 128);
    if (c == KeyCtrlC) Screen::ExitProgram(Commands::InterruptedText);
    if (c >= 'a' && c <= 'z') c = static_cast<KeyCode>(c - 'a' + 'A');
    if (showCursor) Screen::HideCursor();
    return c;
}

KeyCode ReadKeyFrom(const KeySet& allowed, bool showCursor) {
    for (;;) {
        const KeyCode c = WaitKey(showCursor);
        if (allowed.test(c)) return c;
    }
}

void Beep() {
    Console::ToneOn(220);
    Console::Pause(100);
    Console::ToneOff();
}

} // namespace Input
