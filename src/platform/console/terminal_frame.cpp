#include "platform/console/terminal_frame.h"

#include "platform/console/terminal_text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace TerminalFrame {
namespace {

using Console::ScreenColumns;
using Console::ScreenRows;

// ANSI colour number of each DOS colour 0..7; the bright ones 8..15 add 8 in both.
constexpr std::array<uint8_t, 8> AnsiColour{0, 4, 2, 6, 1, 5, 3, 7};
static_assert(AnsiColour.size() == 8, "an ANSI colour for each of the eight base colours");

constexpr Look BlackBlank{};
constexpr char16_t NotKnown = 0xFFFF; // no character: the cell is written at the next update

bool InProgramPart(int row, int column) {
    return row >= 0 && row < ScreenRows && column >= 0 && column < ScreenColumns;
}

size_t GlyphBytes(char16_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

// An erase (el, ech) leaves exactly this look: a blank in the current background.
bool Erasable(const Capabilities& caps, const Look& look) {
    if (look.Glyph != ' ' || look.Reverse || look.Underline) return false;
    return !caps.UseColours || caps.BackColourErase;
}

// True when `look` can be written with the pen as it is.
bool PenFits(const Capabilities& caps, const Pen& pen, const Look& look) {
    if (!pen.Known || pen.Reverse != look.Reverse || pen.Underline != look.Underline) return false;
    if (caps.UseColours && pen.Back != look.Back) return false;
    if (look.Glyph == ' ') return true;
    return pen.Bold == look.Bold && (!caps.UseColours || pen.Fore == look.Fore);
}

void PenOff(std::string& out, const Capabilities& caps, Pen& pen) {
    if (!caps.AttributesOff.empty())
        out += caps.AttributesOff;
    else if (caps.Attributes)
        out += caps.Attributes(false, false, false);
    pen = Pen{true, false, false, false, -1, -1};
}

// Sets the pen for `look`. A blank takes any foreground and boldness.
void SetPen(std::string& out, const Capabilities& caps, Pen& pen, const Look& look) {
    const bool blank = look.Glyph == ' ';
    const bool off = !pen.Known || (pen.Bold && !look.Bold && !blank) ||
                     (pen.Reverse && !look.Reverse) || (pen.Underline && !look.Underline);
    if (off) PenOff(out, caps, pen);
    const auto turnOn = [&](bool wanted, bool& on, const std::string& cap) {
        if (!wanted || on) return;
        if (!cap.empty()) {
            out += cap;
            on = true;
        } else if (caps.Attributes) {
            out += caps.Attributes(look.Bold, look.Reverse, look.Underline);
            pen = Pen{true, look.Bold, look.Reverse, look.Underline, -1, -1};
        }
    };
    turnOn(look.Bold, pen.Bold, caps.Bold);
    turnOn(look.Reverse, pen.Reverse, caps.Reverse);
    turnOn(look.Underline, pen.Underline, caps.Underline);
    if (!caps.UseColours) return;
    if (!blank && pen.Fore != look.Fore) {
        out += caps.Foreground(look.Fore);
        pen.Fore = look.Fore;
    }
    if (pen.Back != look.Back) {
        out += caps.Background(look.Back);
        pen.Back = look.Back;
    }
}

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int k = 0; k < times; ++k) all += text;
    return all;
}

// The cheapest move from (fromRow, fromColumn), which is -1 when not known: then
// only an absolute move will do.
std::string Move(const Capabilities& caps, int fromRow, int fromColumn, int row, int column) {
    std::string best = caps.MoveTo(row, column);
    const auto consider = [&](std::string way) {
        if (!way.empty() && way.size() < best.size()) best = std::move(way);
    };
    if (row == 0 && column == 0) consider(caps.Home);
    if (fromRow < 0 || fromColumn < 0) return best;
    if (row == fromRow) {
        if (column < fromColumn && fromColumn - column <= 4 && !caps.CursorLeft.empty())
            consider(Repeated(caps.CursorLeft, fromColumn - column));
        if (column > fromColumn && caps.Right) consider(caps.Right(column - fromColumn));
        if (caps.Column) consider(caps.Column(column));
        if (column == 0) consider(caps.CarriageReturn);
        return best;
    }
    if (column == fromColumn) {
        if (caps.Row) consider(caps.Row(row));
        if (row == fromRow + 1) consider(caps.CursorDown);
        if (row == fromRow - 1) consider(caps.CursorUp);
    }
    if (column == 0 && !caps.CarriageReturn.empty()) {
        if (row == fromRow + 1 && !caps.CursorDown.empty())
            consider(caps.CarriageReturn + caps.CursorDown);
        else if (caps.Row)
            consider(caps.CarriageReturn + caps.Row(row));
    }
    return best;
}

void Glyph(std::string& out, const Look& look) {
    TerminalText::AppendUtf8(out, look.Glyph);
}

// The bottom-right cell of a terminal that wraps (and may scroll) there.
void PutCorner(std::string& out, const Capabilities& caps, Terminal& t, int row, int column,
               const Look& look, const Look& left) {
    if (!caps.AutoMarginOff.empty() && !caps.AutoMarginOn.empty()) {
        MoveCursor(out, caps, t, row, column);
        SetPen(out, caps, t.Current, look);
        out += caps.AutoMarginOff;
        Glyph(out, look);
        out += caps.AutoMarginOn;
        return; // with no margin to wrap at, the cursor stayed in the last column
    }
    if (caps.EatNewlineGlitch) {
        MoveCursor(out, caps, t, row, column);
        SetPen(out, caps, t.Current, look);
        Glyph(out, look);
        t.Row = t.Column = -1; // a wrap is pending, which terminals settle differently
        return;
    }
    const bool canInsert =
        (!caps.InsertOn.empty() && !caps.InsertOff.empty()) || !caps.InsertCharacter.empty();
    if (column == 0 || !canInsert) return; // it cannot be written without scrolling
    // Written one to the left, then pushed right by inserting its neighbour before it.
    MoveCursor(out, caps, t, row, column - 1);
    SetPen(out, caps, t.Current, look);
    Glyph(out, look);
    t.Row = t.Column = -1;
    MoveCursor(out, caps, t, row, column - 1);
    SetPen(out, caps, t.Current, left);
    if (!caps.InsertOn.empty() && !caps.InsertOff.empty()) {
        out += caps.InsertOn;
        Glyph(out, left);
        out += caps.InsertOff;
    } else {
        out += caps.InsertCharacter;
        Glyph(out, left);
    }
    t.Row = t.Column = -1;
}

// Cells [from, to] of a row are to be the same blank, and `last` is the row's
// last changed cell: erases them when that is shorter than writing the blanks
// up to there and moving on. Gives the column after the last one erased, or
// `from` when nothing was.
int Erase(std::string& out, const Capabilities& caps, Terminal& t, const Looks& wanted, int row,
          int from, int to, int last) {
    const Look& blank = wanted[row][from];
    const int count = to - from + 1;
    const bool moreAfter = to < last;
    const int written = std::min(to, last) - from + 1;
    const bool toLineEnd = to == ScreenColumns - 1 &&
                           (t.Columns == ScreenColumns || blank == BlackBlank) &&
                           !caps.ClearToLineEnd.empty();
    std::string erase;
    if (toLineEnd) {
        erase = caps.ClearToLineEnd;
    } else if (caps.EraseCharacters) {
        erase = caps.EraseCharacters(count);
        if (moreAfter && !erase.empty()) erase += Move(caps, row, from, row, to + 1);
    }
    if (erase.empty() || static_cast<int>(erase.size()) >= written) return from;
    MoveCursor(out, caps, t, row, from);
    SetPen(out, caps, t.Current, blank);
    out += toLineEnd ? caps.ClearToLineEnd : caps.EraseCharacters(count);
    for (int c = from; c <= to; ++c) t.Cells[row][c] = blank;
    return to + 1;
}

void UpdateRow(std::string& out, const Capabilities& caps, Terminal& t, const Looks& wanted,
               int row) {
    const Look* want = wanted[row];
    Look* shown = t.Cells[row];
    if (std::memcmp(want, shown, sizeof wanted[row]) == 0) return;
    int last = ScreenColumns - 1;
    while (last >= 0 && shown[last] == want[last]) --last;
    int column = 0;
    while (column <= last) {
        if (shown[column] == want[column]) {
            ++column;
            continue;
        }
        if (Erasable(caps, want[column])) {
            // The run of the same blank, and whether it reaches the row's end.
            int end = column;
            while (end + 1 < ScreenColumns && want[end + 1] == want[column]) ++end;
            const bool toEnd = end == ScreenColumns - 1;
            const int to = toEnd ? end : std::min(end, last);
            const int next = Erase(out, caps, t, wanted, row, column, to, last);
            if (next != column) {
                column = next;
                continue;
            }
        }
        PutCell(out, caps, t, row, column, want[column]);
        ++column;
        // Unchanged cells up to the next change are written again when that is
        // shorter than moving over them.
        int next = column;
        while (next <= last && shown[next] == want[next]) ++next;
        if (next > last || next == column || t.Row != row || t.Column != column) continue;
        size_t bytes = 0;
        bool fits = true;
        for (int c = column; c < next && fits; ++c) {
            fits = PenFits(caps, t.Current, want[c]);
            bytes += GlyphBytes(want[c].Glyph);
        }
        if (!fits || bytes >= Move(caps, row, column, row, next).size()) continue;
        for (int c = column; c < next; ++c) Glyph(out, want[c]);
        t.Column = next;
        column = next;
    }
}

} // namespace

Look LookOf(const Style& style, Console::Cell cell) {
    const uint8_t fore = Console::Foreground(cell), back = Console::Background(cell);
    Look look;
    look.Glyph = style.Glyph[cell.Char];
    if (style.Colours == ColourMode::None) {
        if (back != 0)
            look.Reverse = true;
        else if (fore == 0)
            look.Glyph = ' ';
        else if (fore == 1)
            look.Underline = true;
        look.Bold = (fore & 8) != 0;
    } else {
        look.Back = AnsiColour[back];
        if (style.Colours == ColourMode::Sixteen) {
            look.Fore = static_cast<uint8_t>(AnsiColour[fore & 7] + (fore & 8));
        } else {
            look.Fore = AnsiColour[fore & 7];
            look.Bold = (fore & 8) != 0 && style.BoldWithColour;
        }
    }
    if (look.Glyph == ' ') {
        look.Fore = 0;
        look.Bold = false;
    }
    return look;
}

void MoveCursor(std::string& out, const Capabilities& caps, Terminal& t, int row, int column) {
    if (t.Row == row && t.Column == column) return;
    const Pen& pen = t.Current;
    if (!caps.MoveInStandout && pen.Known && (pen.Bold || pen.Reverse || pen.Underline))
        PenOff(out, caps, t.Current);
    out += Move(caps, t.Row, t.Column, row, column);
    t.Row = row;
    t.Column = column;
}

void ShowCursor(std::string& out, const Capabilities& caps, Terminal& t, bool shown) {
    const int state = shown ? 1 : 0;
    if (t.CursorShown == state) return;
    out += shown ? caps.CursorNormal : caps.CursorHidden;
    t.CursorShown = state;
}

void PutCell(std::string& out, const Capabilities& caps, Terminal& t, int row, int column,
             const Look& look) {
    if (caps.AutoMargin && row == t.Lines - 1 && column == t.Columns - 1) {
        const Look left = InProgramPart(row, column - 1) ? t.Cells[row][column - 1] : BlackBlank;
        PutCorner(out, caps, t, row, column, look, left);
    } else {
        MoveCursor(out, caps, t, row, column);
        SetPen(out, caps, t.Current, look);
        Glyph(out, look);
        if (++t.Column >= t.Columns) t.Row = t.Column = -1; // at a wrap: where it lands varies
    }
    if (InProgramPart(row, column)) t.Cells[row][column] = look;
}

void ClearScreen(std::string& out, const Capabilities& caps, Terminal& t, bool wholeScreen) {
    SetPen(out, caps, t.Current, BlackBlank);
    out += caps.Clear;
    t.Row = t.Column = caps.Clear.empty() ? -1 : 0;
    for (auto& row : t.Cells)
        for (Look& cell : row) cell = BlackBlank;
    t.CellsKnown = true;
    if (!caps.Clear.empty() && (!caps.UseColours || caps.BackColourErase)) return;
    // Cleared to the terminal's own colours, or not at all: black blanks are written.
    for (int row = 0; row < t.Lines; ++row) {
        for (int column = 0; column < t.Columns; ++column) {
            if (InProgramPart(row, column) && !wholeScreen) {
                t.Cells[row][column].Glyph = NotKnown;
                continue;
            }
            PutCell(out, caps, t, row, column, BlackBlank);
        }
    }
}

void Update(std::string& out, const Capabilities& caps, Terminal& t, const Looks& wanted,
            int cursorRow, int cursorColumn, bool cursorVisible) {
    if (!cursorVisible) ShowCursor(out, caps, t, false);
    if (!t.CellsKnown) ClearScreen(out, caps, t);
    for (int row = 0; row < ScreenRows; ++row) UpdateRow(out, caps, t, wanted, row);
    if (!cursorVisible) return;
    MoveCursor(out, caps, t, cursorRow, cursorColumn);
    ShowCursor(out, caps, t, true);
}

} // namespace TerminalFrame
