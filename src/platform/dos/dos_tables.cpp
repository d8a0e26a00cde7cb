// DOS names for the entries of host directories, cached while a directory is unchanged.
#include "platform/dos/dos_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>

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

std::string_view DosView(const std::array<char, 12>& dos) {
    return std::string_view(dos.data(), strnlen(dos.data(), dos.size()));
}

// The table of a directory's host names, given in byte order; a name left
// without a DOS name cannot be reached and is left out.
std::shared_ptr<DirTable> Build(const std::vector<std::string>& names) {
    const std::vector<std::string_view> views(names.begin(), names.end());
    const std::vector<std::string> dos = DosNames::AssignDosNames(views);
    auto table = std::make_shared<DirTable>();
    table->Entries.reserve(names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        if (dos[k].empty()) continue;
        TableEntry e;
        e.HostOffset = static_cast<uint32_t>(table->HostNames.size());
        e.HostLength = static_cast<uint16_t>(names[k].size());
        e.Flags = names[k][0] == '.' ? EntryHidden : 0;
        e.Dos = Packed(dos[k]);
        table->HostNames.append(names[k]);
        table->Entries.push_back(e);
    }
    std::vector<DosNames::Fcb> fcbs(table->Entries.size());
    for (size_t k = 0; k < table->Entries.size(); ++k) {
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
    cached.Table = Build(names);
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
    return plain.empty() ? DosNames::AliasName(DosNames::AliasGroupOf(hostName), 1) : plain;
}

void ForgetTables() {
    Cache().clear();
}

} // namespace DosFiles::Detail
