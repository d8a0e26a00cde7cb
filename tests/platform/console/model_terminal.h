// A terminal in memory for the frame writer's tests: the ANSI strings of
// AnsiCapabilities played the way xterm plays them (or, by its flags, the way
// a terminal that wraps at once, or erases to its own colours, does), so a
// test can see what a user would see after the bytes arrived.
#pragma once
#include "platform/console/terminal_frame.h"

#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

struct ModelKind {
    bool Colours = true;
    bool AutoMargin = true;
    bool EatNewlineGlitch = true; // a wrap waits for the next character
    bool BackColourErase = true;
    bool MoveInStandout = true;
    bool MarginSwitch = true; // rmam and smam
    bool InsertMode = true;   // smir and rmir
    bool InsertChar = true;   // ich1
    bool Parameters = true;   // hpa, vpa, cuf and ech
    bool BoldAlone = true;    // bold as its own string, else only within sgr
    bool ClearToLineEnd = true;
    int Lines = 25, Columns = 80;
};

// The frame writer's strings for such a terminal, in ANSI form.
TerminalFrame::Capabilities AnsiCapabilities(const ModelKind& kind);

struct ModelCell {
    char32_t Glyph = ' ';
    int Fore = -1, Back = -1; // -1: the terminal's own colour
    bool Bold = false, Reverse = false, Underline = false;
};

class ModelTerminal {
  public:
    explicit ModelTerminal(const ModelKind& kind);
    void Play(std::string_view bytes);

    const ModelCell& At(int row, int column) const { return Cells[row][column]; }
    int Row = 0, Column = 0;
    bool CursorShown = true;
    int Scrolls = 0;     // lines scrolled off the top: the writer must never cause one
    std::string Unknown; // sequences the model does not know, which the writer must not send

  private:
    void Glyph(char32_t c);
    void Control(char final, bool isPrivate, const std::vector<int>& parameters);
    void Sgr(const std::vector<int>& parameters);
    void LineFeed();
    ModelCell Erased() const;

    ModelKind Kind;
    std::vector<std::vector<ModelCell>> Cells;
    ModelCell Pen;
    bool PendingWrap = false, Wraps = true, Inserting = false;
};

} // namespace TestSupport
