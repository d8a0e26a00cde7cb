// The terminfo description of the terminal on standard output, as strings
// ready to write: what the frame writer may use, and what takes the terminal
// over and gives it back. Load must have succeeded before any other call.
#pragma once
#include "platform/console/terminal_frame.h"

#include <string>

namespace TerminalDescription {

// Reads the description of `term` for standard output. False, with the
// setupterm error (-1: no database, 0: unknown type), when it cannot be.
bool Load(const char* term, int& error);
// Drops the description again.
void Unload();

// A string capability with its padding removed; empty when the terminal has none.
std::string String(const char* name);
// A numeric capability; -1 when the terminal has none.
int Number(const char* name);
bool Flag(const char* name);

// True when the terminal can show colours at all.
bool HasColours();
// How the program's 16 foregrounds and 8 backgrounds are best shown; None
// when colours are not wanted or there are too few of them.
TerminalFrame::ColourMode ColoursFor(bool wanted);
// The sequence that sets the foreground or background to a colour (0 to
// colors - 1); empty when the terminal has no way to.
std::string ForegroundColour(int colour);
std::string BackgroundColour(int colour);
// False when the terminal cannot show bold together with colours.
bool BoldWithColours();
// The frame writer's strings; colours only in a mode that has them.
TerminalFrame::Capabilities FrameCapabilities(TerminalFrame::ColourMode mode);

// Sent before the first screen and again after the shell has had the
// terminal: the alternate screen, a scroll region of all `screenLines`, attributes
// off, no insert mode, wrapping at the margin, the keypad in its normal mode,
// eight-bit input, the terminal's own colours and the cursor hidden.
std::string StartSequence(int screenLines, bool colours);
// Absolute move, for the way out, when nothing is known of the cursor.
std::string MoveTo(int row, int column);

} // namespace TerminalDescription
