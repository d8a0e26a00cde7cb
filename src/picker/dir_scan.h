// The directory search behind the picker and the page of entries it feeds.
// Only one page is ever held: paging forward continues the open search, and
// paging back restarts it from the first entry.
#pragma once
#include "platform/dos/dos_files.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Picker {

constexpr int GridColumns = 5;
constexpr int GridRows = 8;
constexpr int PageSize = GridColumns * GridRows;
static_assert(PageSize == 40, "five columns of eight rows fill the picker's window");

// The attribute byte that marks a directory; any other value is a file here,
// 48 (directory with the archive bit) and 17 (read-only directory) included.
constexpr uint8_t DirectoryAttr = DosFiles::AttrDirectory;

// NameMode of a command: which entries the picker lists.
constexpr uint8_t ListEverything = 0;
constexpr uint8_t ListFiles = 1;
constexpr uint8_t ListDirectories = 2;
constexpr uint8_t NoResolution = 3;

struct DirEntry {
    std::string Name; // 8.3 form, up to 12 characters; empty for a cell without an entry
    uint8_t Attr = 0;
    // The host name the search gave for it: what Name stands for may change before Enter.
    std::string Host{};
};

struct EntryPage {
    uint8_t Current = 1; // highlighted entry, 1..40
    uint8_t Count = 0;   // entries 1..Count are filled, in search order
    int16_t PageNo = 1;  // counting from 1
    // [column - 1][row - 1]; DirEntry's own initialisers fill it (an `{}` here
    // crashes clang 14 with libstdc++'s constexpr std::string).
    std::array<std::array<DirEntry, GridRows>, GridColumns> Entries;
    uint8_t More = 0; // 1 when the search holds a further entry, accepted or not
};

// Grid position of entry n (1..40): rows of five, left to right.
constexpr int ColumnOf(int n) {
    return (n - 1) % GridColumns + 1;
}
constexpr int RowOf(int n) {
    return (n + GridColumns - 1) / GridColumns;
}
static_assert(ColumnOf(7) == 2 && RowOf(7) == 2 && ColumnOf(40) == 5 && RowOf(40) == 8,
              "entries fill the page down each column, then across");

DirEntry& EntryAt(EntryPage& page, int n);
const DirEntry& EntryAt(const EntryPage& page, int n);
inline bool IsDirectory(const DirEntry& entry) {
    return entry.Attr == DirectoryAttr;
}

// The entry found last and not yet placed in a cell; an empty name once the
// search is exhausted.
struct LookAheadEntry {
    std::string Name;
    uint8_t Attr = 0;
    std::string Host;
};
extern LookAheadEntry LookAhead;
// The open directory search that find-next continues.
extern DosFiles::SearchRecord SearchState;

// Starts a new search of pattern for files and directories. Gives the first
// name and sets attr, or gives "" and leaves attr (also for a pattern too long
// to search, which is never cut).
std::string FindFirstName(std::string_view pattern, uint8_t& attr);
// The next entry of the search in SearchState, the same way.
std::string FindNextName(uint8_t& attr);

// The filter: "" (end of search) always passes, "." never; otherwise mode 0
// takes everything, 1 files only, 2 directories only, any other mode nothing.
bool AcceptEntry(std::string_view name, uint8_t attr, uint8_t mode);

// Reads page.PageNo's entries into the cells; page 1 starts a new search of
// pattern, every other page continues from LookAhead. Sets Count and More and
// leaves the entry after a full page in LookAhead. Each entry keeps the host
// name the search gave for it.
void FillPage(EntryPage& page, std::string_view pattern, uint8_t mode);

} // namespace Picker
