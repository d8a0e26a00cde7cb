// Host text (paths, settings, the system's error texts) made safe to send to a
// terminal: nothing in it can move the cursor, retitle or clear the screen.
#pragma once
#include <string>
#include <string_view>

namespace TerminalText {

// Control characters (C0, DEL and the C1 controls U+0080..U+009F) and bytes
// that are not valid UTF-8 become \xNN; everything else is kept as it is.
std::string Escaped(std::string_view text);
// Appends the UTF-8 form of a code point below U+10000.
void AppendUtf8(std::string& out, char32_t c);

} // namespace TerminalText
