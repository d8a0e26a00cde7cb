// What the command line's output goes to: a terminal or not, how wide, and
// whether it shows UTF-8; and whether everything written to it arrived.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace StandardOutput {

// Opens /dev/null on each of standard input, output and error that the
// program was started without, so no file it opens later takes their place
// and receives what is printed (a log written into by a message).
void KeepStandardStreams();

bool IsTerminal();
// The terminal's width; 80 when it is no terminal or does not say.
int Columns();
// True when the locale's character set is UTF-8.
bool Utf8();
// True when the user asked for no colours: NO_COLOR set and not empty.
bool NoColourAsked();

// How the terminal on standard output shows the five steps of a scale, from
// none to the most, as its terminfo description (TERM) tells: a sequence to
// write before a cell of each step, and End after it. With Background each
// step is a background colour to write a blank on; without, a foreground
// colour for the step's own character. Empty (End empty) when standard output
// is no terminal, NO_COLOR is set and not empty, or the terminal has fewer
// than 8 colours.
struct Shades {
    bool Background = false;
    std::array<std::string, 5> Start;
    std::string End;
};
Shades TerminalShades();

// From now on a reader of standard output that goes away ends the program at
// its next write, silently, as SIGPIPE's default does: even when the program
// was started with SIGPIPE ignored.
void EndWhenReaderGoes();
// Writes bytes to standard output as fwrite does, keeping the reason of the
// first failure for Close.
void Write(std::string_view bytes);
// Puts out what is pending and closes standard output; nothing may be written
// to it after. True when every byte written to it since the start arrived;
// else false, with the host's error number in `error` when one is known (0
// when not). A reader gone ends the program as SIGPIPE does.
bool Close(int& error);

} // namespace StandardOutput
