// DOS names for the entries of host directories, kept for the whole run.
#include "platform/dos/dos_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace DosFiles::Detail {
namespace {

// File system timestamps come from a coarse clock; a listing read this soon
// after the directory's last change might miss a change in the same tick.
constexpr long long RacyNanoseconds = 50'000'000;

struct Cached {
    std::shared_ptr<const DirTable> Table;
    dev_t Dev = 0;
    ino_t Ino = 0;
    timespec Mtime{};
    bool Trusted = false;
};

std::unordered_map<std::string, Cached>& Cache() {
    static std::unordered_map<std::string, Cached> cache;
    return cache;
}

long long Nanoseconds(const timespec& t) {
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::array<char, 12> Packed(std::string_view dos) {
    std::array<char, 12> out{};
    std::copy_n(dos.begin(), std::min(dos.size(), out.size()), out.begin());
    return out;
}

struct Work {
    std::string_view Host;
    std::array<char, 12> Dos{};
    uint8_t Flags = 0;
    bool Fresh = false;
    bool Dropped = false;
};

std::string_view DosView(const std::array<char, 12>& dos) {
    return std::string_view(dos.data(), strnlen(dos.data(), dos.size()));
}

// Merges the names now on the host into what the run already knows, so that
// known names keep their DOS names and new ones get names nobody had.
std::shared_ptr<DirTable> Build(const DirTable* previous, const std::vector<std::string>& names) {
    std::vector<Work> work;
    work.reserve(names.size() + (previous ? previous->Entries.size() : 0));
    size_t i = 0, j = 0;
    const size_t known = previous ? previous->Entries.size() : 0;
    while (i < known || j < names.size()) {
        const std::string_view old = i < known ? previous->HostOf(previous->Entries[i]) : "";
        if (j >= names.size() || (i < known && old < names[j])) {
            const TableEntry& e = previous->Entries[i++];
            work.push_back({old, e.Dos, static_cast<uint8_t>(e.Flags | EntryGone), false, false});
        } else if (i < known && old == names[j]) {
            const TableEntry& e = previous->Entries[i++];
            ++j;
            work.push_back({old, e.Dos, static_cast<uint8_t>(e.Flags & ~EntryGone), false, false});
        } else {
            const std::string& host = names[j++];
            work.push_back(
                {host, {}, static_cast<uint8_t>(host[0] == '.' ? EntryHidden : 0), true, false});
        }
    }

    std::unordered_set<std::string_view> taken;
    std::unordered_map<std::string_view, size_t> reserved; // names of gone entries
    taken.reserve(work.size());
    for (size_t k = 0; k < work.size(); ++k) {
        if (work[k].Fresh) continue;
        if (work[k].Flags & EntryGone)
            reserved.emplace(DosView(work[k].Dos), k);
        else
            taken.insert(DosView(work[k].Dos));
    }
    // A valid 8.3 name is its own DOS name whenever no present entry holds it.
    for (Work& w : work) {
        if (!w.Fresh) continue;
        const std::string plain = DosNames::PlainName(w.Host);
        if (plain.empty()) continue;
        w.Dos = Packed(plain);
        if (!taken.insert(DosView(w.Dos)).second) {
            w.Dos = {};
            continue;
        }
        if (auto r = reserved.find(DosView(w.Dos)); r != reserved.end()) {
            work[r->second].Dropped = true;
            reserved.erase(r);
        }
    }
    std::unordered_map<std::string, unsigned> nextNumber;
    for (Work& w : work) {
        if (!w.Fresh || w.Dos[0] != 0) continue;
        const DosNames::AliasParts parts = DosNames::AliasPartsOf(w.Host);
        unsigned& n = nextNumber.try_emplace(parts.Stem + "." + parts.Ext, 1).first->second;
        for (;; ++n) {
            const std::string alias = DosNames::AliasName(parts, n);
            if (taken.count(alias) || reserved.count(alias)) continue;
            w.Dos = Packed(alias);
            taken.insert(DosView(w.Dos));
            ++n;
            break;
        }
    }

    auto table = std::make_shared<DirTable>();
    table->Entries.reserve(work.size());
    for (const Work& w : work) {
        if (w.Dropped) continue;
        TableEntry e;
        e.HostOffset = static_cast<uint32_t>(table->HostNames.size());
        e.HostLength = static_cast<uint16_t>(w.Host.size());
        e.Flags = w.Flags;
        e.Dos = w.Dos;
        table->HostNames.append(w.Host);
        table->Entries.push_back(e);
    }
    std::vector<DosNames::Fcb> fcbs(table->Entries.size());
    for (size_t k = 0; k < table->Entries.size(); ++k) {
        if (table->Entries[k].Flags & EntryGone) continue;
        fcbs[k] = DosNames::FcbOf(DosOf(table->Entries[k]));
        table->ByDosName.push_back(static_cast<uint32_t>(k));
    }
    std::sort(table->ByDosName.begin(), table->ByDosName.end(),
              [&](uint32_t a, uint32_t b) { return fcbs[a] < fcbs[b]; });
    return table;
}

bool ReadNames(const std::string& hostDir, std::vector<std::string>& names) {
    DIR* dir = opendir(hostDir.c_str());
    if (dir == nullptr) return false;
    errno = 0;
    while (const dirent* d = readdir(dir)) {
        const std::string_view name = d->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    closedir(dir);
    errno = error;
    if (error != 0) return false;
    std::sort(names.begin(), names.end());
    return true;
}

} // namespace

std::string_view DosOf(const TableEntry& e) {
    return DosView(e.Dos);
}

std::shared_ptr<const DirTable> TableOf(const std::string& hostDir) {
    struct stat st;
    if (stat(hostDir.c_str(), &st) != 0) return nullptr;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return nullptr;
    }
    Cached& cached = Cache()[hostDir];
    if (cached.Table && cached.Trusted && cached.Dev == st.st_dev && cached.Ino == st.st_ino &&
        SameTime(cached.Mtime, st.st_mtim))
        return cached.Table;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::vector<std::string> names;
    if (!ReadNames(hostDir, names)) return nullptr;
    cached.Table = Build(cached.Table.get(), names);
    cached.Dev = st.st_dev;
    cached.Ino = st.st_ino;
    cached.Mtime = st.st_mtim;
    cached.Trusted = Nanoseconds(now) - Nanoseconds(st.st_mtim) >= RacyNanoseconds;
    return cached.Table;
}

void Touched(const std::string& hostDir) {
    if (auto it = Cache().find(hostDir); it != Cache().end()) it->second.Trusted = false;
}

const TableEntry* FindDos(const DirTable& table, std::string_view dosName) {
    const DosNames::Fcb wanted = DosNames::FcbOf(dosName);
    const auto it = std::lower_bound(table.ByDosName.begin(), table.ByDosName.end(), wanted,
                                     [&](uint32_t k, const DosNames::Fcb& f) {
                                         return DosNames::FcbOf(DosOf(table.Entries[k])) < f;
                                     });
    if (it == table.ByDosName.end()) return nullptr;
    const TableEntry& e = table.Entries[*it];
    return DosOf(e) == dosName ? &e : nullptr;
}

std::string DosNameOf(const DirTable* table, std::string_view hostName) {
    if (table != nullptr) {
        const auto it = std::lower_bound(
            table->Entries.begin(), table->Entries.end(), hostName,
            [&](const TableEntry& e, std::string_view h) { return table->HostOf(e) < h; });
        if (it != table->Entries.end() && table->HostOf(*it) == hostName)
            return std::string(DosOf(*it));
    }
    const std::string plain = DosNames::PlainName(hostName);
    return plain.empty() ? DosNames::AliasName(DosNames::AliasPartsOf(hostName), 1) : plain;
}

void ForgetTables() {
    Cache().clear();
}

} // namespace DosFiles::Detail
