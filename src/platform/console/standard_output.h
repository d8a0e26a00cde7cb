// What the command line's output goes to: a terminal or not, how wide, and
// whether it shows UTF-8.
#pragma once

namespace StandardOutput {

bool IsTerminal();
// The terminal's width; 80 when it is no terminal or does not say.
int Columns();
// True when the locale's character set is UTF-8.
bool Utf8();

} // namespace StandardOutput
