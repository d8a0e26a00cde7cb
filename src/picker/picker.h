// The file picker: one page of up to 40 entries in five columns on screen rows
// 14..23, a highlight moved with the arrows, Home and End, pages turned with
// PgUp and PgDn, a key legend on row 24.
#pragma once
#include "input/keys.h"
#include "picker/dir_scan.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Picker {

// What one picker run lists: Directory ends in a backslash; the search pattern
// is Directory followed by Mask.
struct PickerRun {
    std::string Directory;
    std::string Mask;
    uint8_t Mode = ListEverything;
};

// Page numbers widen past 255 up to this one, where PgDn stops.
constexpr int16_t LastPageNo = INT16_MAX;

// Lets the user choose one entry of directory matching mask, filtered by mode.
// Gives directory + the chosen name, whatever its length, or CancelText. The
// picker and status windows are blank in slot 15 afterwards, and the status
// window is selected.
std::string RunPicker(std::string_view directory, std::string_view mask, uint8_t mode);
// The host file behind the entry the last picker run ended on with Enter, as
// it was listed (not whatever its name leads to since); Known false when that
// run was cancelled.
DosFiles::FileId PickedIdentity();

// Writes the cell's name in slot, then blanks in slot 15 to 14 characters.
void DrawCell(const EntryPage& page, int column, int row, int slot);
// Reads page target (the next page, an earlier one, or 1 with PageNo already 1)
// and draws it with entry 1 highlighted. An earlier page restarts the search
// and reads the pages before it again.
void ReadPage(EntryPage& page, int target, std::string_view pattern, uint8_t mode);
// Draws all 40 cells, empty ones too, and highlights entry 1.
void DrawPage(EntryPage& page);
// Redraws the old highlighted entry normally when it changes, then entry n highlighted.
void MoveHighlight(EntryPage& page, int n);
// The key legend on screen row 24; the picker window is selected afterwards.
void ShowPickerHelp();

// The entry a highlight key moves to from current on a page of count entries
// (count > 0); current itself for keys that move nothing.
int HighlightTarget(Input::KeyCode key, int count, int current);

// The key loop: gives SelectEntry's answer on Enter, CancelText on ESC, and
// CancelText for ESC or Enter on an empty page.
std::string NavigatePicker(EntryPage& page, const PickerRun& run);
// Enter on the highlighted entry: directory + its name for a file, whose host
// file PickedIdentity then gives. A directory is refused with a beep and a
// message; key becomes a blank and "" is given.
std::string SelectEntry(const EntryPage& page, std::string_view directory, Input::KeyCode& key);

} // namespace Picker
