#include "picker/picker.h"

#include "commands/message_texts.h"
#include "input/line_editor.h"
#include "input/messages.h"
#include "platform/console/console.h"
#include "screen/text_format.h"
#include "screen/text_output.h"
#include "screen/windows.h"

#include <array>

namespace Picker {
namespace {

constexpr int CellWidth = 14;
constexpr int NormalFileSlot = 12, NormalDirSlot = 11;
constexpr int HighlightFileSlot = 14, HighlightDirSlot = 13;
constexpr int NoteSlot = 6, BlankSlot = 15;
constexpr int NoteRow = 5;
constexpr std::string_view ReadingNote = "Reading directory...";
constexpr int ReadingColumn = 30;
constexpr std::string_view EmptyNote = "No file(s)";
constexpr int EmptyColumn = 35;

struct Legend {
    std::string_view Key;
    std::string_view Label;
};
// 24 and 25 are the up and down arrows, 17 and 217 together an Enter sign.
constexpr std::array<Legend, 6> PickerLegend{{
    {"\x18", "-"},
    {"\x19", "-move to next item  "},
    {"PgUp", "-prev page  "},
    {"PgDn", "-next page  "},
    {"\x11\xD9", "-select  "},
    {"ESC", "-quit"},
}};
static_assert(PickerLegend.size() == 6, "a legend row for each key the picker takes");

DosFiles::FileId Picked;

Screen::WindowSpec PickerWindow() {
    return Screen::Window(Screen::PickerWindow);
}

int NormalSlot(const DirEntry& entry) {
    return IsDirectory(entry) ? NormalDirSlot : NormalFileSlot;
}
int HighlightSlot(const DirEntry& entry) {
    return IsDirectory(entry) ? HighlightDirSlot : HighlightFileSlot;
}

void DrawEntry(const EntryPage& page, int n, int slot) {
    DrawCell(page, ColumnOf(n), RowOf(n), slot);
}

std::string Pattern(const PickerRun& run) {
    return run.Directory + run.Mask;
}

} // namespace

void DrawCell(const EntryPage& page, int column, int row, int slot) {
    const DirEntry& entry =
        page.Entries[static_cast<size_t>(column - 1)][static_cast<size_t>(row - 1)];
    Console::MoveCursor(6 + CellWidth * (column - 1), row + 1);
    Screen::WriteInSlot(entry.Name, slot);
    Screen::WriteInSlot(Screen::FitText("", CellWidth - static_cast<int>(entry.Name.size())),
                        BlankSlot);
}

void DrawPage(EntryPage& page) {
    for (int row = 1; row <= GridRows; ++row)
        for (int column = 1; column <= GridColumns; ++column)
            DrawCell(
                page, column, row,
                NormalSlot(
                    page.Entries[static_cast<size_t>(column - 1)][static_cast<size_t>(row - 1)]));
    page.Current = 1;
    MoveHighlight(page, 1);
}

void MoveHighlight(EntryPage& page, int n) {
    if (n != page.Current) {
        DrawEntry(page, page.Current, NormalSlot(EntryAt(page, page.Current)));
        page.Current = static_cast<uint8_t>(n);
    }
    DrawEntry(page, page.Current, HighlightSlot(EntryAt(page, page.Current)));
}

void ReadPage(EntryPage& page, int target, std::string_view pattern, uint8_t mode) {
    Screen::ClearInterior(PickerWindow());
    Screen::WriteAt(ReadingNote, NoteSlot, ReadingColumn, NoteRow);
    Console::ShowScreen();
    for (auto& column : page.Entries) column.fill(DirEntry{});
    if (target < page.PageNo) {
        page.PageNo = 1;
        // The pages before the target are only counted off: their entries' kinds do.
        SearchState.Brief = true;
        for (int i = 1; i < target; ++i) {
            FillPage(page, pattern, mode);
            ++page.PageNo;
        }
        SearchState.Brief = false;
    }
    page.PageNo = static_cast<int16_t>(target);
    FillPage(page, pattern, mode);
    Screen::WriteAt(Screen::FitText("", static_cast<int>(ReadingNote.size())), BlankSlot,
                    ReadingColumn, NoteRow);
    DrawPage(page);
}

void ShowPickerHelp() {
    Screen::SelectWindow(Screen::Window(Screen::StatusWindow));
    Screen::SelectColourSlot(5);
    Console::MoveCursor(1, 1);
    Console::ClearToLineEnd();
    Console::MoveCursor(3, 1);
    for (const Legend& legend : PickerLegend) Screen::WriteKeyLegend(legend.Key, legend.Label);
    Screen::SelectWindow(PickerWindow());
}

int HighlightTarget(Input::KeyCode key, int count, int current) {
    switch (key) {
    case Input::KeyLeft:
        return current == 1 ? count : current - 1;
    case Input::KeyRight:
        return current == count ? 1 : current + 1;
    case Input::KeyHome:
        return 1;
    case Input::KeyEnd:
        return count;
    case Input::KeyUp: {
        if (current > GridColumns) return current - GridColumns;
        // The lowest filled cell of the column to the left, wrapping to column 5.
        int t = current == 1 ? PageSize : current + PageSize - GridColumns - 1;
        while (count < t) t -= GridColumns;
        return t == 0 ? count : t;
    }
    case Input::KeyDown: {
        if (current + GridColumns <= count) return current + GridColumns;
        // The top of the column to the right; from column 5 back to entry 1.
        const int t = current % GridColumns == 0 ? 1 : (current - 1) % GridColumns + 2;
        return count < t ? 1 : t;
    }
    default:
        return current;
    }
}

std::string SelectEntry(const EntryPage& page, std::string_view directory, Input::KeyCode& key) {
    const DirEntry& entry = EntryAt(page, page.Current);
    if (IsDirectory(entry)) {
        Input::Beep();
        Input::ShowMessage(Commands::Message(Commands::MessageId::OnlyFiles));
        key = ' ';
        return "";
    }
    Picked = DosFiles::IdentityOfListed(directory, entry.Host);
    return std::string(directory) + entry.Name;
}

DosFiles::FileId PickedIdentity() {
    return Picked;
}

std::string NavigatePicker(EntryPage& page, const PickerRun& run) {
    Picked = {};
    std::string result;
    for (;;) {
        Input::KeyCode key = Input::WaitKey(false);
        if (page.Count == 0) {
            result = Input::CancelText;
        } else {
            switch (key) {
            case Input::KeyLeft:
            case Input::KeyRight:
            case Input::KeyUp:
            case Input::KeyDown:
            case Input::KeyHome:
            case Input::KeyEnd:
                MoveHighlight(page, HighlightTarget(key, page.Count, page.Current));
                break;
            case Input::KeyPgUp:
                if (page.PageNo > 1) ReadPage(page, page.PageNo - 1, Pattern(run), run.Mode);
                break;
            case Input::KeyPgDn:
                if (page.More == 1 && page.PageNo < LastPageNo)
                    ReadPage(page, page.PageNo + 1, Pattern(run), run.Mode);
                break;
            case Input::KeyEsc:
                result = Input::CancelText;
                break;
            case Input::KeyEnter:
                result = SelectEntry(page, run.Directory, key);
                break;
            default:
                break;
            }
        }
        if (key == Input::KeyEsc || key == Input::KeyEnter) return result;
    }
}

std::string RunPicker(std::string_view directory, std::string_view mask, uint8_t mode) {
    const PickerRun run{std::string(directory), std::string(mask), mode};
    Screen::OpenWindow(PickerWindow());
    EntryPage page;
    page.PageNo = 1;
    ReadPage(page, 1, Pattern(run), run.Mode);
    if (page.Count == 0) Screen::WriteAt(EmptyNote, NoteSlot, EmptyColumn, NoteRow);
    ShowPickerHelp();
    const std::string result = NavigatePicker(page, run);
    Screen::EraseWindow(PickerWindow());
    Screen::EraseWindow(Screen::Window(Screen::StatusWindow));
    return result;
}

} // namespace Picker
