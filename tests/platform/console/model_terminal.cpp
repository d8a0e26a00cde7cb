/*
 * Builds the escape strings a given kind of terminal offers and plays such strings back on a grid
 * of cells in memory. Play splits the bytes into glyphs, control bytes and escape sequences;
 * glyphs go to Glyph, sequences to Control, and colour or attribute changes from there to Sgr.
 * Cursor, pen, insert mode and a waiting wrap are members, so they carry over from one Play to the
 * next. Scrolls and unsupported sequences are recorded, not refused, for a test to inspect
 * afterwards.
 */
#include "platform/console/model_terminal.h"

#include <algorithm>
#include <cctype>

namespace TestSupport {
namespace {

std::string Csi(int value, char final) {
    return "\x1b[" + std::to_string(value) + final;
}

} // namespace

TerminalFrame::Capabilities AnsiCapabilities(const ModelKind& kind) {
    TerminalFrame::Capabilities caps;
    caps.UseColours = kind.Colours;
    caps.AutoMargin = kind.AutoMargin;
    caps.EatNewlineGlitch = kind.EatNewlineGlitch;
    caps.BackColourErase = kind.BackColourErase;
    caps.MoveInStandout = kind.MoveInStandout;
    caps.AttributesOff = "\x1b[m";
    // Without BoldAlone the string stays unset, so bold can be had only through Attributes below.
    if (kind.BoldAlone) caps.Bold = "\x1b[1m";
    caps.Reverse = "\x1b[7m";
    caps.Underline = "\x1b[4m";
    caps.Clear = "\x1b[H\x1b[2J";
    if (kind.ClearToLineEnd) caps.ClearToLineEnd = "\x1b[K";
    caps.CarriageReturn = "\r";
    caps.CursorLeft = "\b";
    caps.CursorDown = "\n";
    caps.CursorUp = "\x1b[A";
    caps.Home = "\x1b[H";
    caps.CursorHidden = "\x1b[?25l";
    caps.CursorNormal = "\x1b[?25h";
    if (kind.MarginSwitch) {
        caps.AutoMarginOff = "\x1b[?7l";
        caps.AutoMarginOn = "\x1b[?7h";
    }
    if (kind.InsertMode) {
        caps.InsertOn = "\x1b[4h";
        caps.InsertOff = "\x1b[4l";
    }
    if (kind.InsertChar) caps.InsertCharacter = "\x1b[@";
    // Rows and columns count from 0 here but from 1 in the sequence: row 1, column 77 becomes
    // "\x1b[2;78H".
    caps.MoveTo = [](int row, int column) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
    if (kind.Parameters) {
        caps.Column = [](int column) { return Csi(column + 1, 'G'); };
        caps.Row = [](int row) { return Csi(row + 1, 'd'); };
        caps.Right = [](int count) { return Csi(count, 'C'); };
        caps.EraseCharacters = [](int count) { return Csi(count, 'X'); };
    }
    if (kind.Colours) {
        caps.Foreground = [](int colour) {
            // Colours 0 to 7 map to 30 to 37, and the bright 8 to 15 to 90 to 97, so 15 gives 82 +
            // 15 = 97. Sgr undoes both with the same offsets.
            return Csi(colour < 8 ? 30 + colour : 82 + colour, 'm');
        };
        caps.Background = [](int colour) { return Csi(40 + colour, 'm'); };
    }
    caps.Attributes = [](bool bold, bool reverse, bool underline) {
        // The leading 0 resets the pen before the wanted attributes are set, and in Sgr that drops
        // the colours too, so they have to be sent again after this string.
        return std::string("\x1b[0") + (bold ? ";1" : "") + (underline ? ";4" : "") +
               (reverse ? ";7" : "") + "m";
    };
    return caps;
}

ModelTerminal::ModelTerminal(const ModelKind& kind)
    : Kind(kind), Cells(kind.Lines, std::vector<ModelCell>(kind.Columns)) {}

ModelCell ModelTerminal::Erased() const {
    ModelCell blank;
    // A new cell takes at most the pen's background; its bold, reverse, underline and foreground
    // go back to the defaults.
    if (Kind.BackColourErase) blank.Back = Pen.Back;
    return blank;
}

void ModelTerminal::LineFeed() {
    if (Row < Kind.Lines - 1) {
        ++Row;
        return;
    }
    // On the last line the cursor stays put and the grid moves: the top line goes and an erased
    // one joins the bottom, so the number of lines is constant.
    ++Scrolls;
    Cells.erase(Cells.begin());
    Cells.emplace_back(Kind.Columns, Erased());
}

void ModelTerminal::Glyph(char32_t c) {
    // The wrap left over from the last column happens now, before the new character is placed, and
    // on the bottom line it scrolls.
    if (PendingWrap) {
        PendingWrap = false;
        Column = 0;
        LineFeed();
    }
    auto& line = Cells[Row];
    if (Inserting) {
        // The rest of the line moves right and its last cell falls off, which keeps the line at
        // Kind.Columns cells.
        line.insert(line.begin() + Column, ModelCell{});
        line.pop_back();
    }
    line[Column] = Pen;
    line[Column].Glyph = c;
    // The cursor never passes the last column. There it either wraps at once, remembers a wrap for
    // the next glyph, or, with margins off, stays so that the next glyph overwrites this one.
    if (Column < Kind.Columns - 1) {
        ++Column;
    } else if (Wraps && Kind.AutoMargin) {
        if (Kind.EatNewlineGlitch) {
            PendingWrap = true;
        } else {
            Column = 0;
            LineFeed();
        }
    }
}

void ModelTerminal::Sgr(const std::vector<int>& parameters) {
    // A bare "\x1b[m" arrives with no parameters and counts as a single 0, the reset.
    for (int p : parameters.empty() ? std::vector<int>{0} : parameters) {
        if (p == 0) Pen = ModelCell{};
        if (p == 1) Pen.Bold = true;
        if (p == 4) Pen.Underline = true;
        if (p == 7) Pen.Reverse = true;
        if (p >= 30 && p <= 37) Pen.Fore = p - 30;
        if (p >= 90 && p <= 97) Pen.Fore = p - 82;
        if (p >= 40 && p <= 47) Pen.Back = p - 40;
    }
}

void ModelTerminal::Control(char final, bool isPrivate, const std::vector<int>& parameters) {
    const int first = parameters.empty() ? 0 : parameters[0];
    // A missing or zero parameter counts as 1, so a plain "\x1b[H" goes to row 0, column 0.
    const int count = std::max(1, first);
    const auto clampRow = [&](int r) { return std::clamp(r, 0, Kind.Lines - 1); };
    const auto clampColumn = [&](int c) { return std::clamp(c, 0, Kind.Columns - 1); };
    // Colour changes, erasing and inserting leave a waiting wrap in place; the other finals cancel
    // it.
    if (final != 'm' && final != 'X' && final != 'K' && final != '@') PendingWrap = false;
    if (isPrivate && (final == 'h' || final == 'l')) {
        if (first == 25) CursorShown = final == 'h';
        if (first == 7) Wraps = final == 'h';
        if (first != 25 && first != 7) Unknown += "?" + std::to_string(first) + final;
        return;
    }
    switch (final) {
    case 'H':
        Row = clampRow(count - 1);
        Column = clampColumn((parameters.size() > 1 ? std::max(1, parameters[1]) : 1) - 1);
        break;
    case 'G':
        Column = clampColumn(count - 1);
        break;
    case 'd':
        Row = clampRow(count - 1);
        break;
    case 'C':
        Column = clampColumn(Column + count);
        break;
    case 'A':
        Row = clampRow(Row - 1);
        break;
    case 'X':
        // Erasing stops at the end of the line and does not move the cursor.
        for (int c = Column; c < std::min(Kind.Columns, Column + count); ++c)
            Cells[Row][c] = Erased();
        break;
    case 'K':
        for (int c = Column; c < Kind.Columns; ++c) Cells[Row][c] = Erased();
        break;
    case 'J':
        if (first == 2)
            for (auto& line : Cells) std::fill(line.begin(), line.end(), Erased());
        else
            Unknown += "J" + std::to_string(first);
        break;
    case 'm':
        Sgr(parameters);
        break;
    case '@':
        Cells[Row].insert(Cells[Row].begin() + Column, Erased());
        Cells[Row].pop_back();
        break;
    case 'h':
    case 'l':
        if (first == 4)
            Inserting = final == 'h';
        else
            Unknown += std::to_string(first) + final;
        break;
    default:
        Unknown += final;
    }
}

void ModelTerminal::Play(std::string_view bytes) {
    for (size_t k = 0; k < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        if (b == 0x1b && k + 1 < bytes.size() && bytes[k + 1] == '[') {
            k += 2;
            const bool isPrivate = k < bytes.size() && bytes[k] == '?';
            if (isPrivate) ++k;
            std::vector<int> parameters;
            // -1 means no digit seen yet, which tells an empty parameter from a 0: ";5" yields 0
            // and 5, while no digits at all yield an empty list.
            int value = -1;
            while (k < bytes.size() &&
                   (std::isdigit(static_cast<unsigned char>(bytes[k])) || bytes[k] == ';')) {
                if (bytes[k] == ';') {
                    parameters.push_back(std::max(0, value));
                    value = -1;
                } else {
                    value = std::max(0, value) * 10 + (bytes[k] - '0');
                }
                ++k;
            }
            if (value >= 0) parameters.push_back(value);
            // The final byte is consumed here. No parsing state outlives the call, so a sequence
            // has to arrive whole in one Play.
            if (k < bytes.size()) Control(bytes[k++], isPrivate, parameters);
            continue;
        }
        ++k;
        if (b == '\r') {
            Column = 0;
            PendingWrap = false;
        } else if (b == '\n') {
            LineFeed();
        } else if (b == '\b') {
            // After a glyph in the last column the cursor still stands on that column, so a
            // backspace moves to the one before it and the wrap is off.
            Column = std::max(0, Column - 1);
            PendingWrap = false;
        } else if (b < 0x20) {
            Unknown += "^" + std::to_string(b);
        } else if (b < 0x80) {
            Glyph(b);
        } else {
            const int more = b >= 0xE0 ? 2 : 1;
            // The lead byte gives the top bits and each following byte six more: E2 95 90 becomes
            // 0x2000 + 0x540 + 0x10 = 0x2550, the double line.
            char32_t c = b & (more == 2 ? 0x0F : 0x1F);
            for (int m = 0; m < more && k < bytes.size(); ++m, ++k)
                c = (c << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3F);
            Glyph(c);
        }
    }
}

} // namespace TestSupport
