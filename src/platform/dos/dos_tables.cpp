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

// What is known of one host directory while its stat stays the same.
struct Known {
    dev_t Dev = 0;
    ino_t Ino = 0;
    timespec Mtime{};
    off_t Size = 0;
    // Learnt long enough after the directory's last change that any later
    // change shows as a new mtime; otherwise it serves no later lookup.
    bool Trusted = false;
    std::shared_ptr<const DirTable> Table; // null until a listing is built
    // Names settled without a listing: a DOS name and the host name that holds
    // it, empty when none does. Few, so a plain list.
    std::vector<std::pair<std::string, std::string>> Settled;
};

// Names a command asks about are few; past this many the list starts again.
constexpr size_t MaxSettled = 64;

std::unordered_map<std::string, Known>& Cache() {
    static std::unordered_map<std::string, Known> cache;
    return cache;
}

long long Nanoseconds(const timespec& t) {
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The record of hostDir for its stat st, emptied when the directory changed or
// when what it held was learnt too soon after a change to be relied on.
Known& KnownFor(const std::string& hostDir, const struct stat& st) {
    Known& k = Cache()[hostDir];
    if (k.Trusted && k.Dev == st.st_dev && k.Ino == st.st_ino && SameTime(k.Mtime, st.st_mtim))
        return k;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    k = Known{};
    k.Dev = st.st_dev;
    k.Ino = st.st_ino;
    k.Mtime = st.st_mtim;
    k.Size = st.st_size;
    k.Trusted = Nanoseconds(now) - Nanoseconds(st.st_mtim) >= RacyNanoseconds;
    return k;
}

// Null with errno set when hostDir is no directory.
Known* CurrentKnown(const std::string& hostDir) {
    struct stat st;
    if (stat(hostDir.c_str(), &st) != 0) return nullptr;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return nullptr;
    }
    return &KnownFor(hostDir, st);
}

const std::string* SettledHost(const Known& k, std::string_view dosName) {
    for (const auto& [dos, host] : k.Settled)
        if (dos == dosName) return &host;
    return nullptr;
}

void Unsettle(Known& k, std::string_view dosName) {
    std::erase_if(k.Settled, [&](const auto& entry) { return entry.first == dosName; });
}

void Settle(Known& k, const std::string& dosName, const std::string& host) {
    if (k.Settled.size() >= MaxSettled) k.Settled.clear();
    k.Settled.emplace_back(dosName, host);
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
        // Most names are their own DOS names; only the others need their spelling kept.
        if (names[k] == dos[k]) {
            e.Flags |= EntryHostIsDos;
            e.HostLength = 0;
        }
        table->HostNames.append(names[k].data(), e.HostLength);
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

uint64_t Listings = 0;

template <typename Visit> bool EachName(const std::string& hostDir, Visit&& visit) {
    ++Listings;
    DIR* dir = opendir(hostDir.c_str());
    if (dir == nullptr) return false;
    errno = 0;
    while (const dirent* d = readdir(dir)) {
        const std::string_view name = d->d_name;
        if (name != "." && name != "..") visit(name);
    }
    const int error = errno;
    closedir(dir);
    errno = error;
    return error == 0;
}

bool ReadNames(const std::string& hostDir, std::vector<std::string>& names) {
    if (!EachName(hostDir, [&](std::string_view name) { names.emplace_back(name); })) return false;
    std::sort(names.begin(), names.end());
    return true;
}

bool Exists(const std::string& hostDir, const std::string& name) {
    struct stat st;
    return lstat(JoinHost(hostDir, name).c_str(), &st) == 0;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Calls visit with every name of the directory but "." and ".."; false with
// errno set when it cannot be read to its end.
// Whether a host name that is a valid 8.3 name keeps it against its case twins.
bool KeepsItsPlainName(const std::string& hostDir, std::string_view host, const std::string& plain,
                       int& listError) {
    if (host != plain && Exists(hostDir, plain)) return false;
    const std::string lower = Lower(plain);
    if (host == plain || host == lower) return true;
    if (Exists(hostDir, lower)) return false;
    bool keeps = true;
    if (!EachName(hostDir, [&](std::string_view other) {
            if (other != host && DosNames::PlainName(other) == plain &&
                DosNames::KeepsPlainName(other, host))
                keeps = false;
        }))
        listError = errno;
    return keeps;
}

// Whether trying every mixed-case spelling of a name with this many letters
// costs less than listing a directory of dirSize bytes: a listing reads about
// one entry per 24 bytes, some ten of them in the time of one lstat.
bool SpellingsCheaper(size_t letters, off_t dirSize) {
    return letters < 20 && (off_t{256} << letters) <= dirSize;
}

// The first in byte order of the mixed-case host spellings of a plain DOS name,
// empty when none exists; the spellings in capitals and small letters are not tried.
std::string FirstMixedSpelling(const std::string& hostDir, const std::string& dosName) {
    std::vector<size_t> letters;
    for (size_t i = 0; i < dosName.size(); ++i)
        if (dosName[i] >= 'A' && dosName[i] <= 'Z') letters.push_back(i);
    const uint32_t all = (1u << letters.size()) - 1;
    // The first letter is the highest bit and a small letter sorts after its
    // capital, so counting up goes through the spellings in byte order.
    for (uint32_t mask = 1; mask < all; ++mask) {
        std::string spelling = dosName;
        for (size_t b = 0; b < letters.size(); ++b)
            if (mask & (1u << (letters.size() - 1 - b)))
                spelling[letters[b]] = static_cast<char>(spelling[letters[b]] - 'A' + 'a');
        if (Exists(hostDir, spelling)) return spelling;
    }
    return "";
}

size_t LetterCount(std::string_view name) {
    return static_cast<size_t>(
        std::count_if(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
}

} // namespace

bool FindHostName(const std::string& hostDir, const std::string& dosName, bool hiddenToo,
                  std::string& host, int& listError) {
    listError = 0;
    // A name in capitals keeps its plain name against every case twin, one in
    // small letters against all but that one.
    for (const std::string& spelling : {dosName, Lower(dosName)})
        if (Exists(hostDir, spelling)) {
            host = spelling;
            return true;
        }
    Known* known = CurrentKnown(hostDir);
    if (known == nullptr) {
        listError = errno;
        return false;
    }
    if (known->Table) {
        const TableEntry* e = FindDos(*known->Table, dosName);
        if (e == nullptr || ((e->Flags & EntryHidden) && !hiddenToo)) return false;
        host = std::string(known->Table->HostOf(*e));
        return true;
    }
    DosNames::AliasGroup group;
    const unsigned number = DosNames::AliasNumberOf(dosName, group);
    if (number == 0) {
        if (const std::string* settled = SettledHost(*known, dosName)) {
            host = *settled;
            return !host.empty();
        }
        if (SpellingsCheaper(LetterCount(dosName), known->Size)) {
            host = FirstMixedSpelling(hostDir, dosName);
            Settle(*known, dosName, host);
            return !host.empty();
        }
    }
    bool plainFound = false;
    std::vector<std::string> members;
    std::vector<bool> held(DosNames::AliasNumbers.size() + 1);
    // The last four hash digits of a group are the hash modulo 36^4 whatever its
    // prefix, so most names are ruled out by their hash alone.
    uint32_t digits = 0;
    for (const char c : number ? std::string_view(group.Stem).substr(2) : std::string_view())
        digits = digits * 36 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    const bool listed = EachName(hostDir, [&](std::string_view name) {
        // A plain name, and an alias of the same form, are as long as their host name.
        if (name.size() == dosName.size()) {
            const std::string plain = DosNames::PlainName(name);
            if (plain == dosName) {
                if (!plainFound || DosNames::KeepsPlainName(name, host)) host = std::string(name);
                plainFound = true;
                return;
            }
            DosNames::AliasGroup squatted;
            if (const unsigned n = DosNames::AliasNumberOf(plain, squatted);
                number && n && squatted == group)
                held[n] = true;
        }
        if (number && DosNames::Fnv1a(name) % (36u * 36 * 36 * 36) == digits &&
            DosNames::AliasGroupOf(name) == group)
            members.emplace_back(name);
    });
    if (!listed) {
        listError = errno;
        return false;
    }
    if (number == 0) Settle(*known, dosName, plainFound ? host : std::string());
    if (plainFound) return true;
    if (number == 0) return false;
    std::sort(members.begin(), members.end());
    unsigned n = 1;
    for (const std::string& member : members) {
        const std::string plain = DosNames::PlainName(member);
        if (!plain.empty() && KeepsItsPlainName(hostDir, member, plain, listError)) continue;
        while (n < held.size() && held[n]) ++n;
        if (n > number) break;
        if (n++ == number) {
            if (member[0] == '.' && !hiddenToo) return false;
            host = member;
            return true;
        }
    }
    return false;
}

uint64_t DirectoryListings() {
    return Listings;
}

std::string_view DosOf(const TableEntry& e) {
    return DosView(e.Dos);
}

std::string_view DirTable::HostOf(const TableEntry& e) const {
    if (e.Flags & EntryHostIsDos) return DosOf(e);
    return std::string_view(HostNames).substr(e.HostOffset, e.HostLength);
}

std::shared_ptr<const DirTable> TableOf(const std::string& hostDir) {
    Known* known = CurrentKnown(hostDir);
    if (known == nullptr) return nullptr;
    if (known->Table) return known->Table;
    std::vector<std::string> names;
    if (!ReadNames(hostDir, names)) return nullptr;
    known->Table = Build(names);
    return known->Table;
}

void Touched(const std::string& hostDir) {
    Cache().erase(hostDir);
}

OwnChange AddedName(const std::string& host, bool directory) {
    OwnChange change;
    change.Added = host;
    change.AddedIsDirectory = directory;
    return change;
}

OwnChange RemovedName(const std::string& dos, const std::string& host) {
    OwnChange change;
    change.Removed = dos;
    change.RemovedHost = host;
    return change;
}

DirMark MarkDirectory(const std::string& hostDir) {
    DirMark mark;
    struct stat st;
    if (stat(hostDir.c_str(), &st) != 0) return mark;
    mark.Valid = true;
    mark.Dev = st.st_dev;
    mark.Ino = st.st_ino;
    mark.Mtime = st.st_mtim;
    return mark;
}

void Changed(const std::string& hostDir, const DirMark& before, const OwnChange& change) {
    const auto it = Cache().find(hostDir);
    if (it == Cache().end()) return;
    Known& k = it->second;
    struct stat st;
    // Kept only when nothing but this change came between what was learnt and
    // now; another program's change in the same tick as this one, after the
    // stat below, is the one left to the next change of the directory.
    if (!before.Valid || !k.Trusted || k.Dev != before.Dev || k.Ino != before.Ino ||
        !SameTime(k.Mtime, before.Mtime) || stat(hostDir.c_str(), &st) != 0 || st.st_dev != k.Dev ||
        st.st_ino != k.Ino) {
        Cache().erase(it);
        return;
    }
    k.Mtime = st.st_mtim;
    k.Size = st.st_size;
    // A removed name may pass to a case twin, and an added one is found by lstat.
    Unsettle(k, change.Removed);
    Unsettle(k, change.Added);
    k.Table.reset();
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
