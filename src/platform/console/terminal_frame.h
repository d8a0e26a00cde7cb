// The bytes that bring a real terminal from what it shows to the screen image:
// only the cells that changed, each attribute and colour sent only when the
// terminal's current one differs, the cheapest cursor moves the terminal
// description offers. Knows nothing of terminfo itself: the backend hands in
// the expanded strings, so the logic can be played on a model terminal.
#pragma once
#include "platform/console/screen_cells.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace TerminalFrame {

enum class ColourMode : uint8_t {
    None,    // attributes only: no colours, or NO_COLOR
    Eight,   // bright foregrounds as bold
    Sixteen, // bright foregrounds as colours 8..15
};

// A cell as the terminal shows it. Fore and Back are the terminal's colour
// numbers (ANSI order); without colours they stay 0. A blank's foreground and
// boldness cannot be seen, so LookOf leaves them 0 and false. Eight bytes
// without padding, so that rows compare as memory.
struct Look {
    char16_t Glyph = u' '; // every glyph lies in the Basic Multilingual Plane
    uint8_t Fore = 0, Back = 0;
    bool Bold = false, Reverse = false, Underline = false;
    uint8_t Unused = 0;
    bool operator==(const Look&) const = default;
};
static_assert(sizeof(Look) == 8, "a cell's look is compared as one word in every frame");

// How the program's cells are shown on this terminal.
struct Style {
    ColourMode Colours = ColourMode::None;
    bool BoldWithColour = true;        // false when the terminal cannot show bold beside colours
    std::array<char16_t, 256> Glyph{}; // what each code page 437 character is drawn as
};

// A monochrome terminal shows a background as inverse video, bright as bold and
// blue as underlined; black on black is a blank.
Look LookOf(const Style& style, Console::Cell cell);

// What the terminal description offers, expanded. An empty string, or a
// function that gives one, is a capability the terminal does not have.
struct Capabilities {
    bool UseColours = false;
    bool AutoMargin = false;       // am: writing the last column wraps
    bool EatNewlineGlitch = false; // xenl: ... only at the next character
    bool BackColourErase = false;  // bce: erasing fills with the current background
    bool MoveInStandout = false;   // msgr: moving with attributes on is safe
    std::string AttributesOff;     // sgr0; assumed to reset the colours too
    std::string Bold, Reverse, Underline;
    std::string Clear;          // clear: blanks the screen, cursor home
    std::string ClearToLineEnd; // el
    std::string CarriageReturn, CursorLeft, CursorDown, CursorUp, Home;
    std::string CursorHidden, CursorNormal;
    std::string AutoMarginOff, AutoMarginOn;
    std::string InsertOn, InsertOff, InsertCharacter;
    std::function<std::string(int row, int column)> MoveTo; // 0-based; required
    std::function<std::string(int column)> Column;
    std::function<std::string(int row)> Row;
    std::function<std::string(int count)> Right;
    std::function<std::string(int count)> EraseCharacters;
    std::function<std::string(int colour)> Foreground, Background;
    // All three attributes at once (sgr), for a terminal that lacks one of them alone.
    std::function<std::string(bool bold, bool reverse, bool underline)> Attributes;
};

// The attributes and colours in force on the terminal; -1 is its default colour.
struct Pen {
    bool Known = false;
    bool Bold = false, Reverse = false, Underline = false;
    int Fore = -1, Back = -1;
};

// What the terminal shows as far as it is known.
struct Terminal {
    int Lines = Console::ScreenRows, Columns = Console::ScreenColumns; // its size
    Look Cells[Console::ScreenRows][Console::ScreenColumns];           // the program's part of it
    bool CellsKnown = false;   // false: the next update clears the screen first
    int Row = -1, Column = -1; // the cursor, -1 when not known (after a wrap, say)
    Pen Current;
    int CursorShown = -1; // 1 shown, 0 hidden, -1 not known
};

using Looks = Look[Console::ScreenRows][Console::ScreenColumns];

// Appends what brings the terminal to `wanted`, the cursor to (row, column)
// when visible (0-based) or hidden otherwise, and updates `terminal` to match.
// With the cells not known the screen is cleared first.
void Update(std::string& out, const Capabilities& caps, Terminal& terminal, const Looks& wanted,
            int cursorRow, int cursorColumn, bool cursorVisible);

// Appends a clear of the whole terminal to black blanks; the program's cells
// are then known as such. wholeScreen: paint every cell where erasing cannot
// give black, not only those outside the program's part.
void ClearScreen(std::string& out, const Capabilities& caps, Terminal& terminal,
                 bool wholeScreen = false);
// Appends `look` at (row, column), which may lie outside the program's part.
void PutCell(std::string& out, const Capabilities& caps, Terminal& terminal, int row, int column,
             const Look& look);
// Appends a cursor move by the cheapest way the terminal offers.
void MoveCursor(std::string& out, const Capabilities& caps, Terminal& terminal, int row,
                int column);
// Appends what hides or shows the cursor when it is not so already.
void ShowCursor(std::string& out, const Capabilities& caps, Terminal& terminal, bool shown);

} // namespace TerminalFrame
