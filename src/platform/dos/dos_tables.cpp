// DOS names for the entries of host directories, cached while a directory is unchanged.
//
// How a name is made, and why it stays the same: a host name that is a valid
// 8.3 name in any case is its own DOS name, in capitals; of case twins (A.LOG,
// a.log) the one in capitals keeps it, then the one in small letters, then
// byte order. Every other name takes an alias STEM~N.EXT: its group is the
// name's first one or two characters and its FNV-1a hash in base 36, six
// characters in all, with up to three characters after its last dot; N is
// the rank of the host name in byte order among the group's names, passing
// over numbers a plain name already holds. Nothing rests on the order a
// listing gives or on the program's history, so every run and every running
// copy gives a file the same name for as long as the directory holds the same
// names; a name added to the group can move only the names after it in byte
// order, within the group. The table of a directory is kept while its stat
// (device, inode, mtime, size) stays the same, and read again when it changes.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"
#include "platform/host/file_status.h"

#include <algorithm>
#include <array>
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
// after the directory's last change might miss a change in the same tick. A
// system that tells whole seconds only may have made it up to a second later.
constexpr long long RacyNanoseconds = 50'000'000 + Host::ModifiedTimeSlackNs();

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
    const timespec mtime = Host::ModifiedTime(st);
    if (k.Trusted && k.Dev == st.st_dev && k.Ino == st.st_ino && SameTime(k.Mtime, mtime)) return k;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    k = Known{};
    k.Dev = st.st_dev;
    k.Ino = st.st_ino;
    k.Mtime = mtime;
    k.Size = st.st_size;
    k.Trusted = Nanoseconds(now) - Nanoseconds(mtime) >= RacyNanoseconds;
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

uint64_t Listings = 0;

// ---- One call's memo -----------------------------------------------------
// While a command line call runs (CallMemo), a DOS name found in a directory
// under its own spelling, in capitals or in small letters, is not looked up
// again, and a directory found to be one is not stat'ed again. Each answer kept
// is what a fresh lookup would give for as long as its spelling exists: a name
// in capitals keeps its plain name against every case twin, and one in small
// letters against all but the capitals, which is tried again before it is used.
// When the spelling has gone, the path built from it fails at its open with
// ENOENT (ENOTDIR for a directory that became a file), as a path to a name that
// is gone does; so a cached answer never leads to another file than the name
// stands for.
struct MemoEntry {
    std::string Host;
    bool Lower = false; // spelled in small letters: a capitals twin would take the name
};
struct CallMemoState {
    int Depth = 0;
    std::unordered_map<std::string, MemoEntry> Names; // hostDir/DOSNAME -> host spelling
    std::unordered_set<std::string> Directories;      // host paths found to be directories
    // Whether each device met is FUSE: a device is one file system for as long as it is mounted.
    std::unordered_map<dev_t, Host::Fuse> FuseDevices;
};

CallMemoState& Memo() {
    static CallMemoState memo;
    return memo;
}

std::string MemoKey(const std::string& hostDir, std::string_view dosName) {
    return JoinHost(hostDir, dosName);
}

// What this call learnt in hostDir and below goes: its contents changed, or it
// is now locked, and what was seen before the lock may be another writer's doing.
void ForgetMemoBelow(const std::string& hostDir) {
    CallMemoState& memo = Memo();
    if (memo.Names.empty() && memo.Directories.empty()) return;
    const std::string prefix = JoinHost(hostDir, "");
    const auto below = [&](const std::string& path) {
        return path.compare(0, prefix.size(), prefix) == 0;
    };
    std::erase_if(memo.Names, [&](const auto& entry) { return below(entry.first); });
    std::erase_if(memo.Directories, below);
}

// Calls visit with every name of the directory but "." and ".." and its type
// as the listing gives it; false with errno set when it cannot be read to its end.
template <typename Visit> bool EachName(const std::string& hostDir, Visit&& visit) {
    ++Listings;
    DIR* dir = opendir(hostDir.c_str());
    if (dir == nullptr) return false;
    errno = 0;
    while (const dirent* d = readdir(dir)) {
        const std::string_view name = d->d_name;
        if (name != "." && name != "..") visit(name, d->d_type);
    }
    const int error = errno;
    closedir(dir);
    errno = error;
    return error == 0;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

uint8_t KindFlags(unsigned char type) {
    return type == DT_DIR ? EntryDirectory : type == DT_REG ? EntryFile : 0;
}

// Marks an entry, while its table is built, as one that takes an alias.
constexpr uint8_t EntryAliased = 0x80;

void KeepSpelling(DirTable& table, TableEntry& e, std::string_view host) {
    e.HostOffset = static_cast<uint32_t>(table.HostNames.size());
    e.HostLength = static_cast<uint8_t>(host.size());
    e.Flags &= static_cast<uint8_t>(~(EntryHostIsDos | EntryHostIsLower));
    table.HostNames.append(host);
}

// The first eight bytes of an FCB as one big-endian integer. Table names are
// ASCII, so integer order is DOS order.
uint64_t FcbHigh(const DosNames::Fcb& f) {
    uint64_t v;
    std::memcpy(&v, f.data(), sizeof v);
    return __builtin_bswap64(v);
}

uint32_t FcbLow(const DosNames::Fcb& f) {
    return static_cast<uint32_t>(static_cast<uint8_t>(f[8])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(f[9])) << 8 | static_cast<uint8_t>(f[10]);
}

bool FcbLess(const DosNames::Fcb& a, const DosNames::Fcb& b) {
    const uint64_t ha = FcbHigh(a), hb = FcbHigh(b);
    return ha != hb ? ha < hb : FcbLow(a) < FcbLow(b);
}

bool ByFcb(const TableEntry& a, const TableEntry& b) {
    return FcbLess(a.Fcb, b.Fcb);
}

bool NotAliased(const TableEntry& e) {
    return !(e.Flags & EntryAliased);
}

constexpr uint8_t NameChar = 1, Capital = 2, Small = 4;

const std::array<uint8_t, 256>& CharClasses() {
    static const std::array<uint8_t, 256> classes = [] {
        std::array<uint8_t, 256> t{};
        for (unsigned c = 0; c < t.size(); ++c)
            t[c] = static_cast<uint8_t>(
                (DosNames::IsNameChar(static_cast<unsigned char>(c)) ? NameChar : 0) |
                (c >= 'A' && c <= 'Z' ? Capital : 0) | (c >= 'a' && c <= 'z' ? Small : 0));
        return t;
    }();
    return classes;
}

// FcbOf(PlainName(name)) in one pass and without a string; false when
// PlainName is empty. cases gets Capital and Small for the letters seen.
bool PlainFcb(std::string_view name, DosNames::Fcb& fcb, uint8_t& cases) {
    const auto& classes = CharClasses();
    fcb.fill(' ');
    cases = 0;
    const auto put = [&](size_t from, size_t to, char* out) {
        for (size_t i = from; i < to; ++i) {
            const uint8_t c = classes[static_cast<unsigned char>(name[i])];
            if (!(c & NameChar)) return false;
            cases |= c & (Capital | Small);
            *out++ = static_cast<char>(c & Small ? name[i] - 'a' + 'A' : name[i]);
        }
        return true;
    };
    const size_t dot = std::min(name.find('.'), name.size());
    if (dot == 0 || dot > 8 || !put(0, dot, fcb.data())) return false;
    if (dot == name.size()) return true;
    const size_t ext = name.size() - dot - 1;
    return ext != 0 && ext <= 3 && put(dot + 1, name.size(), fcb.data() + 8);
}

// An alias group as one integer in the order of its stem, then its extension:
// seven bits a character, the extension padded with zeros.
uint64_t GroupKey(const DosNames::AliasGroup& g) {
    uint64_t key = 0;
    for (size_t i = 0; i < 9; ++i) {
        const std::string_view part = i < 6 ? std::string_view(g.Stem) : std::string_view(g.Ext);
        const size_t at = i < 6 ? i : i - 6;
        key = key << 7 | (at < part.size() ? static_cast<uint8_t>(part[at]) & 0x7f : 0);
    }
    return key;
}

// The spelling of an entry that keeps one, without a copy.
std::string_view KeptSpelling(const DirTable& table, const TableEntry& e) {
    return std::string_view(table.HostNames).substr(e.HostOffset, e.HostLength);
}

// Phase 1: every entry of the directory, a valid 8.3 name with its DOS form,
// any other marked to take an alias; false when it cannot be listed.
bool ListEntries(const std::string& hostDir, off_t sizeHint, DirTable& table) {
    auto& entries = table.Entries;
    // Most file systems spend at least 24 bytes of directory on a short name;
    // past the guess the table grows by half, not double.
    entries.reserve(static_cast<size_t>(std::max<off_t>(sizeHint, 0) / 24));
    return EachName(hostDir, [&](std::string_view name, unsigned char type) {
        // No DOS name leads to a longer one: its alias could never be typed back.
        if (name.size() > 255) return;
        TableEntry e;
        e.Flags = static_cast<uint8_t>((name[0] == '.' ? EntryHidden : 0) | KindFlags(type));
        uint8_t cases = 0;
        if (!PlainFcb(name, e.Fcb, cases)) {
            e.Fcb = DosNames::Fcb{};
            e.Flags |= EntryAliased;
            KeepSpelling(table, e, name);
        } else if (cases == (Capital | Small)) {
            KeepSpelling(table, e, name);
        } else {
            e.Flags |= cases & Small ? EntryHostIsLower : EntryHostIsDos;
        }
        if (entries.size() == entries.capacity())
            entries.reserve(entries.capacity() + entries.capacity() / 2 + 64);
        entries.push_back(e);
    });
}

// Phase 2: the plain names first, in DOS order, case twins in the order they
// keep the name; every twin after the first moves, in its order, to the
// entries that take an alias. Both orders are total, so nothing rests on where
// the listing put a name. Gives how many keep their plain name.
size_t SortPlainNames(DirTable& table) {
    auto& entries = table.Entries;
    auto plainEnd = std::partition(entries.begin(), entries.end(), NotAliased);
    std::sort(entries.begin(), plainEnd, [&](const TableEntry& a, const TableEntry& b) {
        const uint64_t ha = FcbHigh(a.Fcb), hb = FcbHigh(b.Fcb);
        if (ha != hb) return ha < hb;
        const uint32_t la = FcbLow(a.Fcb), lb = FcbLow(b.Fcb);
        if (la != lb) return la < lb;
        return DosNames::KeepsPlainName(table.HostOf(a), table.HostOf(b));
    });
    std::vector<TableEntry> twins;
    for (auto it = entries.begin(); it != plainEnd; ++it)
        if (it != entries.begin() && std::prev(it)->Fcb == it->Fcb) {
            if (it->Flags & EntryHostIsLower) KeepSpelling(table, *it, table.HostOf(*it));
            it->Flags |= EntryAliased;
            twins.push_back(*it);
        }
    if (!twins.empty()) {
        const auto kept = std::remove_if(entries.begin(), plainEnd,
                                         [](const TableEntry& e) { return !NotAliased(e); });
        plainEnd = std::copy(twins.begin(), twins.end(), kept) - twins.size();
    }
    return static_cast<size_t>(plainEnd - entries.begin());
}

// Phase 3: each alias group's names, in host byte order, take its numbers,
// skipping those whose alias a plain name holds; the 36th name of a group has
// no DOS name and is left out.
void NumberAliases(DirTable& table, size_t plainCount) {
    auto& entries = table.Entries;
    const auto held = [&](const DosNames::Fcb& fcb) {
        const auto end = entries.begin() + static_cast<std::ptrdiff_t>(plainCount);
        const auto at = std::lower_bound(
            entries.begin(), end, fcb,
            [](const TableEntry& e, const DosNames::Fcb& f) { return FcbLess(e.Fcb, f); });
        return at != end && at->Fcb == fcb;
    };
    struct Member {
        uint64_t Group;
        size_t Index;
    };
    std::vector<Member> members;
    members.reserve(entries.size() - plainCount);
    for (size_t k = plainCount; k < entries.size(); ++k)
        members.push_back({GroupKey(DosNames::AliasGroupOf(KeptSpelling(table, entries[k]))), k});
    std::sort(members.begin(), members.end(), [&](const Member& a, const Member& b) {
        if (a.Group != b.Group) return a.Group < b.Group;
        return KeptSpelling(table, entries[a.Index]) < KeptSpelling(table, entries[b.Index]);
    });
    unsigned n = 1;
    DosNames::AliasGroup group;
    for (size_t k = 0; k < members.size(); ++k) {
        if (k == 0 || members[k].Group != members[k - 1].Group) {
            n = 1;
            group = DosNames::AliasGroupOf(KeptSpelling(table, entries[members[k].Index]));
        }
        while (n <= DosNames::AliasNumbers.size() &&
               held(DosNames::FcbOf(DosNames::AliasName(group, n))))
            ++n;
        if (n > DosNames::AliasNumbers.size()) continue;
        TableEntry& e = entries[members[k].Index];
        e.Fcb = DosNames::FcbOf(DosNames::AliasName(group, n++));
        e.Flags &= static_cast<uint8_t>(~EntryAliased);
    }
}

// Phase 4: the names left without an alias go; the aliases join the plain
// names in one DOS order.
void MergeAliases(DirTable& table, size_t plainCount) {
    auto& entries = table.Entries;
    std::erase_if(entries, [](const TableEntry& e) { return e.Flags & EntryAliased; });
    const auto aliases = entries.begin() + static_cast<std::ptrdiff_t>(plainCount);
    if (aliases != entries.end()) {
        std::sort(aliases, entries.end(), ByFcb);
        std::inplace_merge(entries.begin(), aliases, entries.end(), ByFcb);
    }
    // Copying the entries to trim them costs more memory than the slack of a
    // fair guess.
    if (entries.capacity() - entries.size() > entries.size() / 2) entries.shrink_to_fit();
}

// The table of a directory in one pass over it, by the rules of
// DosNames::AssignDosNames, keeping the spelling only of names that differ from
// their DOS names in more than case. sizeHint is the directory's size in bytes.
bool Build(const std::string& hostDir, off_t sizeHint, DirTable& table) {
    if (!ListEntries(hostDir, sizeHint, table)) return false;
    const size_t plainCount = SortPlainNames(table);
    NumberAliases(table, plainCount);
    MergeAliases(table, plainCount);
    return true;
}

// The name the last lookup found by its spelling, as lstat saw it then.
struct LastLook {
    bool Valid = false;
    std::string Path;
    struct stat St = {};
};

LastLook& Looked() {
    static LastLook last;
    return last;
}

bool Exists(const std::string& hostDir, const std::string& name) {
    LastLook& last = Looked();
    last.Path = JoinHost(hostDir, name);
    last.Valid = lstat(last.Path.c_str(), &last.St) == 0;
    return last.Valid;
}

// Whether a host name that is a valid 8.3 name keeps it against its case twins.
bool KeepsItsPlainName(const std::string& hostDir, std::string_view host, const std::string& plain,
                       int& listError) {
    if (host != plain && Exists(hostDir, plain)) return false;
    const std::string lower = Lower(plain);
    if (host == plain || host == lower) return true;
    if (Exists(hostDir, lower)) return false;
    bool keeps = true;
    if (!EachName(hostDir, [&](std::string_view other, unsigned char) {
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

std::vector<TableEntry>::const_iterator Position(const DirTable& table, const DosNames::Fcb& fcb) {
    return std::lower_bound(
        table.Entries.begin(), table.Entries.end(), fcb,
        [](const TableEntry& e, const DosNames::Fcb& f) { return FcbLess(e.Fcb, f); });
}

// The layer's own change made to a table in place; false when it may move
// other names (a case twin takes over a plain name, an alias group is numbered
// anew), so the table has to be read again.
bool Patch(DirTable& table, const OwnChange& change) {
    auto& entries = table.Entries;
    DosNames::AliasGroup group;
    if (!change.Removed.empty()) {
        const DosNames::Fcb fcb = DosNames::FcbOf(change.Removed);
        const auto at = Position(table, fcb);
        if (at == entries.end() || at->Fcb != fcb || table.HostOf(*at) != change.RemovedHost)
            return false;
        if (DosNames::AliasNumberOf(change.Removed, group) != 0 ||
            DosNames::PlainName(change.RemovedHost) != change.Removed)
            return false;
        // A twin that lost the plain name keeps its spelling in the table.
        for (const TableEntry& e : entries)
            if (!(e.Flags & (EntryHostIsDos | EntryHostIsLower)) && &e != &*at &&
                DosNames::PlainName(table.HostOf(e)) == change.Removed)
                return false;
        entries.erase(at);
    }
    if (!change.Added.empty()) {
        const DosNames::Fcb fcb = DosNames::FcbOf(change.Added);
        const auto at = Position(table, fcb);
        if ((at != entries.end() && at->Fcb == fcb) ||
            DosNames::AliasNumberOf(change.Added, group) != 0 ||
            DosNames::PlainName(change.Added) != change.Added)
            return false;
        TableEntry e;
        e.Fcb = fcb;
        e.Flags = static_cast<uint8_t>(EntryHostIsDos |
                                       (change.AddedIsDirectory ? EntryDirectory : EntryFile));
        entries.insert(at, e);
    }
    return true;
}

} // namespace

bool KnownElsewhere(const std::string& hostDir, const std::string& dosName) {
    const CallMemoState& memo = Memo();
    if (memo.Depth == 0) return false;
    const auto known = memo.Names.find(MemoKey(hostDir, dosName));
    return known != memo.Names.end() && known->second.Host != dosName;
}

void FoundAsItself(const std::string& hostDir, const std::string& dosName) {
    Looked().Valid = false;
    CallMemoState& memo = Memo();
    if (memo.Depth > 0) memo.Names[MemoKey(hostDir, dosName)] = {dosName, false};
}

bool FindHostName(const std::string& hostDir, const std::string& dosName, bool hiddenToo,
                  std::string& host, int& listError) {
    listError = 0;
    Looked().Valid = false;
    CallMemoState& memo = Memo();
    if (memo.Depth > 0) {
        const auto known = memo.Names.find(MemoKey(hostDir, dosName));
        if (known != memo.Names.end()) {
            if (!known->second.Lower || !Exists(hostDir, dosName)) {
                host = known->second.Host;
                return true;
            }
            memo.Names.erase(known);
        }
    }
    // A name in capitals keeps its plain name against every case twin, one in
    // small letters against all but that one.
    for (const std::string& spelling : {dosName, Lower(dosName)})
        if (Exists(hostDir, spelling)) {
            host = spelling;
            if (memo.Depth > 0)
                memo.Names[MemoKey(hostDir, dosName)] = {spelling, spelling != dosName};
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
    const bool listed = EachName(hostDir, [&](std::string_view name, unsigned char) {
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

std::string DosOf(const TableEntry& e) {
    std::string dos(e.Fcb.data(), 8);
    dos.erase(dos.find_last_not_of(' ') + 1);
    const std::string_view ext(e.Fcb.data() + 8, 3);
    if (const size_t end = ext.find_last_not_of(' '); end != std::string_view::npos)
        (dos += '.') += ext.substr(0, end + 1);
    return dos;
}

std::string DirTable::HostOf(const TableEntry& e) const {
    if (e.Flags & EntryHostIsDos) return DosOf(e);
    if (e.Flags & EntryHostIsLower) return Lower(DosOf(e));
    return HostNames.substr(e.HostOffset, e.HostLength);
}

std::shared_ptr<const DirTable> TableOf(const std::string& hostDir) {
    Known* known = CurrentKnown(hostDir);
    if (known == nullptr) return nullptr;
    if (known->Table) return known->Table;
    auto table = std::make_shared<DirTable>();
    if (!Build(hostDir, known->Size, *table)) return nullptr;
    known->Table = std::move(table);
    return known->Table;
}

void Touched(const std::string& hostDir) {
    ForgetMemoBelow(hostDir);
    Cache().erase(hostDir);
}

void Locked(const std::string& hostDir) {
    ForgetMemoBelow(hostDir);
}

bool JustLookedAt(const std::string& hostPath, struct stat& st) {
    LastLook& last = Looked();
    if (!last.Valid || last.Path != hostPath) return false;
    st = last.St;
    last.Valid = false;
    return true;
}

bool KnownDirectory(const std::string& hostPath) {
    const CallMemoState& memo = Memo();
    return memo.Depth > 0 && memo.Directories.count(hostPath) > 0;
}

Host::Fuse FuseOfDevice(int fd, dev_t dev) {
    CallMemoState& memo = Memo();
    if (memo.Depth == 0) return Host::FuseOf(fd);
    const auto [it, added] = memo.FuseDevices.try_emplace(dev, Host::Fuse::Unknown);
    if (added) it->second = Host::FuseOf(fd);
    return it->second;
}

void NoteDirectory(const std::string& hostPath) {
    CallMemoState& memo = Memo();
    if (memo.Depth > 0) memo.Directories.insert(hostPath);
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
    mark.Mtime = Host::ModifiedTime(st);
    return mark;
}

void Changed(const std::string& hostDir, const DirMark& before, const OwnChange& change) {
    ForgetMemoBelow(hostDir);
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
    k.Mtime = Host::ModifiedTime(st);
    k.Size = st.st_size;
    // A removed name may pass to a case twin, and an added one is found by lstat.
    Unsettle(k, change.Removed);
    Unsettle(k, change.Added);
    if (!k.Table) return;
    // A search still walking the table keeps the one it started with.
    auto table = std::make_shared<DirTable>(*k.Table);
    if (Patch(*table, change))
        k.Table = std::move(table);
    else
        k.Table.reset();
}

const TableEntry* FindDos(const DirTable& table, std::string_view dosName) {
    const auto at = Position(table, DosNames::FcbOf(dosName));
    return at != table.Entries.end() && DosOf(*at) == dosName ? &*at : nullptr;
}

std::string DosNameOf(const std::string& hostDir, const std::string& hostName, bool* leadsBack) {
    bool found = false;
    if (leadsBack == nullptr) leadsBack = &found;
    *leadsBack = false;
    const std::string plain = DosNames::PlainName(hostName);
    const DosNames::AliasGroup group = DosNames::AliasGroupOf(hostName);
    std::string holder;
    int listError = 0;
    if (!plain.empty()) {
        if (FindHostName(hostDir, plain, true, holder, listError) && holder == hostName) {
            *leadsBack = true;
            return plain;
        }
        if (listError != 0) return plain;
    }
    // A group is numbered without gaps but for the numbers plain names hold, so
    // the first number nobody holds ends the search.
    for (unsigned n = 1; n <= DosNames::AliasNumbers.size() && listError == 0; ++n) {
        const std::string alias = DosNames::AliasName(group, n);
        if (!FindHostName(hostDir, alias, true, holder, listError)) break;
        if (holder == hostName) {
            *leadsBack = true;
            return alias;
        }
    }
    // Unreadable: the name it would have alone.
    return plain.empty() ? DosNames::AliasName(group, 1) : plain;
}

void ForgetTables() {
    Cache().clear();
    Memo().Names.clear();
    Memo().Directories.clear();
}

} // namespace DosFiles::Detail

namespace DosFiles {

CallMemo::CallMemo() {
    ++Detail::Memo().Depth;
}

CallMemo::~CallMemo() {
    if (--Detail::Memo().Depth == 0) {
        Detail::Memo().Names.clear();
        Detail::Memo().Directories.clear();
        Detail::Memo().FuseDevices.clear();
    }
}

} // namespace DosFiles
