/*
 * Checks the frame writer in two ways: by playing its output on a ModelTerminal and comparing the
 * picture, and by comparing the exact bytes of small updates. Fixture ties the parts together:
 * capabilities and model come from one ModelKind, and Shown is the writer's record of the
 * terminal, carried from update to update. Because the output depends on that record, the order of
 * updates within a test matters. The random test covers many kinds of terminal, while the others
 * pin down how little is sent.
 */
#include "platform/console/model_terminal.h"
#include "platform/console/terminal_frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Console::ScreenColumns;
using Console::ScreenRows;
using TerminalFrame::ColourMode;
using TerminalFrame::Look;
using TestSupport::ModelKind;
using TestSupport::ModelTerminal;

constexpr uint8_t DoubleLine = 0xCD, Bar = 0xBA; // two of the frame characters

TerminalFrame::Style StyleFor(ColourMode colours) {
    TerminalFrame::Style style;
    style.Colours = colours;
    // ASCII codes stand for themselves and the upper half becomes '?', except for the two frame
    // characters set below.
    for (int code = 0; code < 256; ++code) style.Glyph[code] = code < 0x80 ? code : '?';
    style.Glyph[DoubleLine] = u'═';
    style.Glyph[Bar] = u'║';
    return style;
}

// The program's screen as the frame writer is handed it.
struct Screen {
    TerminalFrame::Looks Cells;
    int Row = 0, Column = 0;
    bool CursorVisible = false;
};

// Gives each cell a real look, a blank in light grey on black (0x07), instead of leaving a default
// Look in it.
Screen BlackScreen(const TerminalFrame::Style& style) {
    Screen screen;
    for (auto& row : screen.Cells)
        for (Look& cell : row) cell = TerminalFrame::LookOf(style, Console::Cell{' ', 0x07});
    return screen;
}

// Nothing wraps or clips here, so the text must fit between column and the end of the row.
void Write(Screen& screen, const TerminalFrame::Style& style, int row, int column,
           std::string_view text, uint8_t attr) {
    for (char c : text)
        screen.Cells[row][column++] =
            TerminalFrame::LookOf(style, Console::Cell{static_cast<uint8_t>(c), attr});
}

// What a user sees of a cell: a blank shows neither its foreground nor bold.
void ExpectShows(const ModelTerminal& terminal, int row, int column, const Look& want,
                 const ModelKind& kind, const std::string& where) {
    // A failed ASSERT leaves only this function; the caller's loops go on to the next cell.
    const TestSupport::ModelCell& got = terminal.At(row, column);
    SCOPED_TRACE(where + " at row " + std::to_string(row) + ", column " + std::to_string(column));
    ASSERT_EQ(static_cast<uint32_t>(got.Glyph), static_cast<uint32_t>(want.Glyph));
    ASSERT_EQ(got.Reverse, want.Reverse);
    ASSERT_EQ(got.Underline, want.Underline);
    // A monochrome model is given no colour strings, so its cells keep -1 while the wanted looks
    // hold 0; comparing them would fail for no reason.
    if (kind.Colours) {
        ASSERT_EQ(got.Back, want.Back);
    }
    if (want.Glyph == ' ') return;
    ASSERT_EQ(got.Bold, want.Bold);
    if (kind.Colours) {
        ASSERT_EQ(got.Fore, want.Fore);
    }
}

struct Fixture {
    explicit Fixture(const ModelKind& kind, ColourMode colours)
        : Kind(kind), Style(StyleFor(colours)), Caps(TestSupport::AnsiCapabilities(kind)),
          Model(kind) {
        // The writer's record must have the model's size, or it would misjudge where the margins
        // and the bottom line are.
        Shown.Lines = kind.Lines;
        Shown.Columns = kind.Columns;
    }
    // The bytes of one update, played on the model.
    std::string Update(const Screen& screen) {
        // The same bytes are played and returned, so Shown and Model stay in step and a test can
        // still compare the exact string.
        std::string out;
        TerminalFrame::Update(out, Caps, Shown, screen.Cells, screen.Row, screen.Column,
                              screen.CursorVisible);
        Model.Play(out);
        return out;
    }
    ModelKind Kind;
    TerminalFrame::Style Style;
    TerminalFrame::Capabilities Caps;
    TerminalFrame::Terminal Shown;
    ModelTerminal Model;
};

struct KindCase {
    const char* Name;
    ModelKind Kind;
    ColourMode Colours;
};

// Starts from the default kind, so each table entry names just what differs from it. A plain
// function pointer is enough because the lambdas capture nothing.
ModelKind With(void (*change)(ModelKind&)) {
    ModelKind kind;
    change(kind);
    return kind;
}

const KindCase Kinds[] = {
    {"xterm", ModelKind{}, ColourMode::Sixteen},
    {"eight colours, bright as bold", ModelKind{}, ColourMode::Eight},
    {"wraps at once, inserts to fill the corner", With([](ModelKind& k) {
         // With no margin switch, AutoMarginOff and AutoMarginOn stay unset, while both ways of
         // inserting remain for filling the bottom-right corner.
         k.EatNewlineGlitch = k.MarginSwitch = k.MoveInStandout = k.Parameters = false;
     }),
     ColourMode::Sixteen},
    {"wraps at once, turns the margin off", With([](ModelKind& k) { k.EatNewlineGlitch = false; }),
     ColourMode::Sixteen},
    {"wraps at once, only ich1", With([](ModelKind& k) {
         // Insert mode is gone as well, which leaves the single-character insert as the one way to
         // shift a line.
         k.EatNewlineGlitch = k.MarginSwitch = k.InsertMode = k.MoveInStandout = false;
     }),
     ColourMode::Eight},
    {"erases to its own colours",
     With([](ModelKind& k) { k.BackColourErase = k.ClearToLineEnd = false; }), ColourMode::Sixteen},
    {"monochrome, no margin", With([](ModelKind& k) {
         k.Colours = false;
         k.AutoMargin = false;
         // Bold has no string of its own here, so the writer can reach it only through Attributes.
         k.BoldAlone = false;
     }),
     ColourMode::None},
    {"larger than the screen", With([](ModelKind& k) {
         // The cells beyond the program's screen are checked too: they must still look untouched.
         k.Lines = 30;
         k.Columns = 100;
     }),
     ColourMode::Sixteen},
};

// Random screens, many of their cells alike as on the real one (rows of one
// colour, frames, blanks on coloured backgrounds, the bottom-right corner):
// after every update the model terminal shows exactly the screen, the cursor
// stands where it should, and nothing ever scrolled.
TEST(TerminalFrameTest, EveryUpdatePlaysBackAsTheScreen) {
    for (const KindCase& kind : Kinds) {
        SCOPED_TRACE(kind.Name);
        Fixture f(kind.Kind, kind.Colours);
        // The seed is fixed and the picks do not depend on the kind, so each kind gets the same
        // frames and a failure can be repeated.
        std::mt19937 random(7);
        const auto pick = [&](int n) { return static_cast<int>(random() % n); };
        // The blank is listed twice to make it more common, 2 picks in 7.
        const uint8_t glyphs[] = {' ', ' ', 'A', 'z', '7', DoubleLine, Bar};
        Screen screen = BlackScreen(f.Style);
        for (int frame = 0; frame < 300; ++frame) {
            // Counting down to 0 inclusive gives one to four edits a frame.
            for (int edits = pick(4); edits >= 0; --edits) {
                const int row = pick(ScreenRows), column = pick(ScreenColumns);
                // In every fifth frame an edit may be up to 80 columns wide, in the others up to
                // 6, which mixes long runs with small scattered changes.
                const int height = 1 + pick(3), width = 1 + pick(frame % 5 == 0 ? 80 : 6);
                // Half the edits use plain 0x07. The others stay below 128, which keeps the
                // background within 0 to 7, the range the 40 to 47 codes can express.
                const auto attr = static_cast<uint8_t>(pick(2) ? pick(128) : 0x07);
                const uint8_t glyph = glyphs[pick(std::size(glyphs))];
                for (int r = row; r < std::min(ScreenRows, row + height); ++r)
                    for (int c = column; c < std::min(ScreenColumns, column + width); ++c)
                        screen.Cells[r][c] =
                            TerminalFrame::LookOf(f.Style, Console::Cell{glyph, attr});
            }
            if (pick(4) == 0) { // a whole row of text, as in the viewer
                const int row = pick(ScreenRows);
                const auto attr = static_cast<uint8_t>(pick(128));
                for (int c = 0; c < ScreenColumns; ++c)
                    screen.Cells[row][c] = TerminalFrame::LookOf(
                        f.Style, Console::Cell{glyphs[1 + pick(std::size(glyphs) - 1)], attr});
            }
            // Random edits seldom reach the last cell, yet writing it is what can wrap and scroll
            // a terminal, so it is changed on purpose in about a third of the frames.
            if (pick(3) == 0)
                screen.Cells[ScreenRows - 1][ScreenColumns - 1] =
                    TerminalFrame::LookOf(f.Style, Console::Cell{glyphs[pick(std::size(glyphs))],
                                                                 static_cast<uint8_t>(pick(128))});
            screen.CursorVisible = pick(2) == 0;
            screen.Row = pick(ScreenRows);
            screen.Column = pick(ScreenColumns);
            f.Update(screen);
            const std::string where = "frame " + std::to_string(frame);
            for (int r = 0; r < kind.Kind.Lines; ++r)
                for (int c = 0; c < kind.Kind.Columns; ++c) {
                    // Cells outside the program's screen are compared with a default Look, so
                    // stray output there is caught.
                    const Look outside{};
                    const bool inside = r < ScreenRows && c < ScreenColumns;
                    ExpectShows(f.Model, r, c, inside ? screen.Cells[r][c] : outside, kind.Kind,
                                where);
                }
            // The count and Unknown are never reset, so the first frame that adds to either one
            // stops the test and is named in the message.
            ASSERT_EQ(f.Model.Scrolls, 0) << where;
            ASSERT_EQ(f.Model.Unknown, "") << where;
            ASSERT_EQ(f.Model.CursorShown, screen.CursorVisible) << where;
            // A hidden cursor may be left wherever the last write ended, so its place counts only
            // while it is shown.
            if (screen.CursorVisible) {
                ASSERT_EQ(f.Model.Row, screen.Row) << where;
                ASSERT_EQ(f.Model.Column, screen.Column) << where;
            }
        }
    }
}

// The corner clock at the idle menu: the time in bright white on black, the
// cursor hidden, the menu drawn after it in other colours.
struct Clock {
    Fixture F{ModelKind{}, ColourMode::Sixteen};
    Screen S = BlackScreen(F.Style);
    Clock() {
        Write(S, F.Style, 1, 70, "09:15:37", 0x0F);
        Write(S, F.Style, 3, 2, "Begin session", 0x3B);
        // Sends the whole first picture, so later updates in a test return only the differences.
        // The menu is the last thing drawn, which leaves its colours in the pen.
        F.Update(S);
    }
};

TEST(TerminalFrameTest, AClockTickSendsTheMoveAndTheChangedDigitsOnly) {
    Clock clock;
    // The time starts at column 70, so its last digit is at column 77, sent as 78 counting from 1.
    Write(clock.S, clock.F.Style, 1, 77, "8", 0x0F);
    // The pen still has the menu's colours: the time's come once.
    EXPECT_EQ(clock.F.Update(clock.S), "\x1b[2;78H\x1b[97m\x1b[40m8");
    Write(clock.S, clock.F.Style, 1, 77, "9", 0x0F);
    // Writing the digit left the cursor at column 78, so one backspace reaches 77, and the pen
    // already has the right colours.
    EXPECT_EQ(clock.F.Update(clock.S), "\b9");
    Write(clock.S, clock.F.Style, 1, 76, "40", 0x0F);
    EXPECT_EQ(clock.F.Update(clock.S), "\b\b40");
    // Two digits apart: the colon between is written again, shorter than a move.
    Write(clock.S, clock.F.Style, 1, 74, "6:01", 0x0F);
    // From column 78, four backspaces reach column 74, where "5:40" turns into "6:01".
    EXPECT_EQ(clock.F.Update(clock.S), "\b\b\b\b6:01");
}

TEST(TerminalFrameTest, AClockTickPutsAShownCursorBack) {
    Clock clock;
    Write(clock.S, clock.F.Style, 8, 0, "Project filename:", 0x0B);
    clock.S.CursorVisible = true;
    clock.S.Row = 8;
    // The prompt is 17 characters long, so the cursor stands right after it, at row 9, column 18
    // in the sequences below.
    clock.S.Column = 17;
    clock.F.Update(clock.S);
    Write(clock.S, clock.F.Style, 1, 77, "8", 0x0F);
    // The prompt left a black background in the pen, so only the foreground is sent before the
    // digit.
    EXPECT_EQ(clock.F.Update(clock.S), "\x1b[2;78H\x1b[97m8\x1b[9;18H");
    Write(clock.S, clock.F.Style, 1, 77, "9", 0x0F);
    // The cursor went back to the prompt after the last tick, so a full move is needed both ways,
    // but the pen needs no change.
    EXPECT_EQ(clock.F.Update(clock.S), "\x1b[2;78H9\x1b[9;18H");
}

// One cell written where the cursor stands, after a pen of the given look.
TEST(TerminalFrameTest, AttributesAndColoursAreSentOnlyWhereTheyChange) {
    struct Case {
        const char* Name;
        ColourMode Colours;
        uint8_t Before, After; // DOS attributes
        uint8_t Glyph;
        const char* Sent;
    };
    // In 0x1E the high digit is background 1 and the low one foreground 14. DOS and ANSI number
    // red and blue the other way round, so DOS background 4 is sent as 41. In eight colours
    // brightness is bold, which is dropped here by a full reset; that also loses the colours,
    // hence both are sent again for 0x16.
    const Case cases[] = {
        {"the same colours", ColourMode::Sixteen, 0x1E, 0x1E, 'x', "x"},
        {"another foreground", ColourMode::Sixteen, 0x1E, 0x1F, 'x', "\x1b[97mx"},
        {"another background", ColourMode::Sixteen, 0x1E, 0x4E, 'x', "\x1b[41mx"},
        {"a blank on the same background", ColourMode::Sixteen, 0x1E, 0x17, ' ', " "},
        {"a blank on another background", ColourMode::Sixteen, 0x1E, 0x2E, ' ', "\x1b[42m "},
        {"bright to dark in eight colours", ColourMode::Eight, 0x1E, 0x16, 'x',
         "\x1b[m\x1b[33m\x1b[44mx"},
        {"a bright blank after a dark one", ColourMode::Eight, 0x16, 0x1E, ' ', " "},
        {"dark to bright in eight colours", ColourMode::Eight, 0x16, 0x1E, 'x', "\x1b[1mx"},
        {"a bold blank, monochrome", ColourMode::None, 0x0F, 0x07, ' ', " "},
        {"inverse to plain, monochrome", ColourMode::None, 0x70, 0x07, 'x', "\x1b[mx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ModelKind kind;
        kind.Colours = c.Colours != ColourMode::None;
        Fixture f(kind, c.Colours);
        std::string out;
        TerminalFrame::ClearScreen(out, f.Caps, f.Shown);
        TerminalFrame::PutCell(out, f.Caps, f.Shown, 0, 0,
                               TerminalFrame::LookOf(f.Style, Console::Cell{'x', c.Before}));
        // Drops the set-up bytes but not what Shown knows: the pen has the first look and the
        // cursor stands at column 1, so no move is expected below.
        out.clear();
        TerminalFrame::PutCell(out, f.Caps, f.Shown, 0, 1,
                               TerminalFrame::LookOf(f.Style, Console::Cell{c.Glyph, c.After}));
        EXPECT_EQ(out, c.Sent);
    }
}

TEST(TerminalFrameTest, MonochromeShowsBackgroundsInverseAndBlueUnderlined) {
    const TerminalFrame::Style style = StyleFor(ColourMode::None);
    struct Case {
        uint8_t Attr;
        Look Shown;
    };
    // Bright becomes bold, a light background inverse and a blue foreground underline. Black on
    // black (0x00) cannot be seen, so its 'x' turns into a blank.
    const Case cases[] = {
        {0x07, Look{u'x', 0, 0, false, false, false}}, {0x0F, Look{u'x', 0, 0, true, false, false}},
        {0x70, Look{u'x', 0, 0, false, true, false}},  {0x01, Look{u'x', 0, 0, false, false, true}},
        {0x00, Look{u' ', 0, 0, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalFrame::LookOf(style, Console::Cell{'x', c.Attr}), c.Shown) << int(c.Attr);
}

TEST(TerminalFrameTest, AnUnchangedScreenSendsNothing) {
    Clock clock;
    // The constructor has already sent this very screen, so not even the cursor's state is
    // repeated.
    EXPECT_EQ(clock.F.Update(clock.S), "");
}

} // namespace
