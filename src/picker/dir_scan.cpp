#include "picker/dir_scan.h"

namespace Picker {
namespace {

// The host name behind the entry just found into LookAhead.
void KeepHost() {
    if (LookAhead.Name.empty())
        LookAhead.Host.clear();
    else
        LookAhead.Host = SearchState.Host;
}

} // namespace

LookAheadEntry LookAhead;
DosFiles::SearchRecord SearchState;

DirEntry& EntryAt(EntryPage& page, int n) {
    return page.Entries[static_cast<size_t>(ColumnOf(n) - 1)][static_cast<size_t>(RowOf(n) - 1)];
}

const DirEntry& EntryAt(const EntryPage& page, int n) {
    return page.Entries[static_cast<size_t>(ColumnOf(n) - 1)][static_cast<size_t>(RowOf(n) - 1)];
}

std::string FindFirstName(std::string_view pattern, uint8_t& attr) {
    if (DosFiles::FindFirst(pattern, DirectoryAttr, SearchState) != 0) return "";
    attr = SearchState.Attr;
    return SearchState.Name;
}

std::string FindNextName(uint8_t& attr) {
    if (DosFiles::FindNext(SearchState) != 0) return "";
    attr = SearchState.Attr;
    return SearchState.Name;
}

bool AcceptEntry(std::string_view name, uint8_t attr, uint8_t mode) {
    if (name.empty()) return true;
    if (name == ".") return false;
    switch (mode) {
    case ListEverything:
        return true;
    case ListFiles:
        return attr != DirectoryAttr;
    case ListDirectories:
        return attr == DirectoryAttr;
    default:
        return false;
    }
}

void FillPage(EntryPage& page, std::string_view pattern, uint8_t mode) {
    page.Count = 0;
    bool started = false;
    do {
        DirEntry& cell = EntryAt(page, page.Count + 1);
        do {
            if (page.PageNo == 1 && page.Count == 0 && !started) {
                LookAhead.Name = FindFirstName(pattern, LookAhead.Attr);
                KeepHost();
                started = true;
            }
            cell.Name = LookAhead.Name;
            cell.Attr = LookAhead.Attr;
            cell.Host = LookAhead.Host;
            // Once exhausted the search stays exhausted; asking again would only
            // depend on how the host search behaves past its end.
            if (!LookAhead.Name.empty()) {
                LookAhead.Name = FindNextName(LookAhead.Attr);
                KeepHost();
            }
        } while (!AcceptEntry(cell.Name, cell.Attr, mode));
        if (!cell.Name.empty()) ++page.Count;
    } while (page.Count < PageSize && !LookAhead.Name.empty());
    page.More = LookAhead.Name.empty() ? 0 : 1;
}

} // namespace Picker
