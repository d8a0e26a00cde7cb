// Directory search: "." and ".." first below a root, then entries in DOS name
// order, matched as DOS matches 8.3 masks.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace DosFiles {
namespace Detail {
void ForgetSearches();
} // namespace Detail

namespace {

// Searches that may still be continued; an older one ends when this many are newer.
constexpr size_t OpenSearches = 8;

struct Search {
    int Handle = 0;
    std::shared_ptr<const Detail::DirTable> Table;
    std::string HostDir;
    std::string Mask;      // as typed, for "." and ".."
    std::string Exact;     // the one DOS name searched for, when the mask has no wildcard
    std::string ExactHost; // the host name it stands for; empty when there is none
    DosNames::Fcb MaskFcb{};
    bool Wild = false;
    uint8_t Attr = 0;
    int DotsDone = 0; // of "." and "..", 2 when both are given or absent
    size_t Position = 0;
};

std::deque<Search> Searches;
int LastHandle = 0;

bool Fill(const Search& s, std::string_view dos, std::string host, SearchRecord& record,
          uint8_t kind = 0) {
    // What the listing said of the entry is enough when only its kind is asked for.
    if (record.Brief && kind != 0) {
        const bool directory = kind & Detail::EntryDirectory;
        if (directory && !(s.Attr & AttrDirectory)) return false;
        record.Attr = directory ? AttrDirectory : AttrArchive;
        record.Size = 0;
        record.Name = std::string(dos);
        record.Host = std::move(host);
        return true;
    }
    const std::string path = Detail::JoinHost(s.HostDir, host);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
        if (!(s.Attr & AttrDirectory)) return false;
        record.Attr = AttrDirectory; // exactly 16, or the picker would take it for a file
        record.Size = 0;
    } else if (S_ISREG(st.st_mode)) {
        const bool readOnly = (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
        record.Attr = static_cast<uint8_t>(AttrArchive | (readOnly ? AttrReadOnly : 0));
        record.Size = static_cast<uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX));
    } else {
        return false;
    }
    record.Name = std::string(dos);
    record.Host = std::move(host);
    return true;
}

int Step(Search& s, SearchRecord& record) {
    record.Handle = s.Handle;
    while (s.DotsDone < 2) {
        const std::string_view dot = s.DotsDone++ == 0 ? "." : "..";
        const bool matches = s.Wild ? MatchesMask(dot, s.Mask) : s.Mask == dot;
        if (matches && (s.Attr & AttrDirectory)) {
            record.Name = std::string(dot);
            record.Host.assign(dot);
            record.Attr = AttrDirectory;
            record.Size = 0;
            return 0;
        }
    }
    if (!s.Wild) {
        if (s.Position++ > 0 || s.ExactHost.empty()) return SearchNoMoreFiles;
        return Fill(s, s.Exact, s.ExactHost, record) ? 0 : SearchNoMoreFiles;
    }
    const Detail::DirTable& table = *s.Table;
    while (s.Position < table.Entries.size()) {
        const Detail::TableEntry& e = table.Entries[s.Position++];
        if (e.Flags & Detail::EntryHidden) continue;
        bool matches = true;
        for (size_t i = 0; i < e.Fcb.size() && matches; ++i)
            matches = s.MaskFcb[i] == '?' || s.MaskFcb[i] == e.Fcb[i];
        if (matches && Fill(s, Detail::DosOf(e), table.HostOf(e), record,
                            e.Flags & (Detail::EntryDirectory | Detail::EntryFile)))
            return 0;
    }
    return SearchNoMoreFiles;
}

} // namespace

namespace Detail {
void ForgetSearches() {
    Searches.clear();
}
} // namespace Detail

int FindFirst(std::string_view path, uint8_t attr, SearchRecord& record) {
    Search s;
    s.Handle = ++LastHandle;
    record.Handle = s.Handle;
    Detail::ResolvedDir dir;
    if (const uint8_t code = Detail::ResolveSearch(path, dir, s.Mask)) return code;
    const auto unreadable = [] {
        return errno == EACCES ? ResultAccessDenied : ResultPathNotFound;
    };
    s.Wild = DosNames::HasWildcard(s.Mask);
    if (s.Wild) {
        s.Table = Detail::TableOf(dir.HostPath);
        if (!s.Table) return unreadable();
    } else {
        struct stat st;
        if (stat(dir.HostPath.c_str(), &st) != 0) return unreadable();
        if (!S_ISDIR(st.st_mode)) return ResultPathNotFound;
    }
    if (s.Mask.empty()) return SearchNoMoreFiles;
    s.HostDir = dir.HostPath;
    s.MaskFcb = DosNames::FcbOf(s.Mask);
    // One name is looked up, not listed: a search for it never reads the whole directory.
    if (!s.Wild && s.Mask != "." && s.Mask != ".." && DosNames::NormalizeTyped(s.Mask, s.Exact)) {
        int listError = 0;
        if (!Detail::FindHostName(s.HostDir, s.Exact, false, s.ExactHost, listError) &&
            listError != 0) {
            errno = listError;
            return unreadable();
        }
    }
    s.Attr = attr;
    s.DotsDone = Detail::IsRoot(dir) ? 2 : 0;
    if (Searches.size() >= OpenSearches) Searches.pop_front();
    Searches.push_back(std::move(s));
    return Step(Searches.back(), record);
}

int FindNext(SearchRecord& record) {
    const auto it = std::find_if(Searches.begin(), Searches.end(),
                                 [&](const Search& s) { return s.Handle == record.Handle; });
    if (it == Searches.end()) return SearchNoMoreFiles;
    return Step(*it, record);
}

} // namespace DosFiles
