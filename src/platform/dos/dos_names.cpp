/*
 * Turns host file names into 8.3 names and compares names through a blank-padded form.
 * AssignDosNames works on a whole directory at once: names that already fit claim their capitals
 * first, and the rest are cleaned, hashed into a group and numbered there. AliasNumberOf takes
 * such an alias apart again, while typed names go through NormalizeTyped, which cuts and never
 * hashes. Results depend on the arguments alone, so the same set of distinct names gives the same
 * aliases in whatever order it is listed.
 */
#include "platform/dos/dos_names.h"

#include "platform/dos/dos_files.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace DosNames {
namespace {

constexpr std::string_view PunctuationAllowed = "!#$%&'()-@^_`{}~";

// Changes ASCII letters only, whatever the locale, so names come out the same on every machine.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool AllNameChars(std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
}

std::string UpperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Upper(c);
    return out;
}

// One part of an FCB: '*' fills the rest with '?', anything past the width is ignored.
void FillPart(std::string_view part, char* out, size_t width) {
    // Blanks go in first, so a short part is already padded: "ab" in a width of 8 is AB and six
    // blanks, "ab*" is AB and six '?'.
    std::fill(out, out + width, ' ');
    for (size_t i = 0; i < part.size() && i < width; ++i) {
        if (part[i] == '*') {
            std::fill(out + i, out + width, '?');
            return;
        }
        out[i] = Upper(part[i]);
    }
}

} // namespace

bool IsNameChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    return c < 0x80 && c != 0 &&
           PunctuationAllowed.find(static_cast<char>(c)) != std::string_view::npos;
}

// Split at the first dot, so in "a.b.c" the extension is "b.c" and its dot fails the character
// check. Case is the one thing that may differ from the result: "Readme.txt" gives README.TXT.
std::string PlainName(std::string_view hostName) {
    const size_t dot = hostName.find('.');
    const std::string_view name = hostName.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : hostName.substr(dot + 1);
    if (name.empty() || name.size() > 8 || ext.size() > 3) return "";
    if (dot != std::string_view::npos && ext.empty()) return ""; // "NAME." is another host name
    if (!AllNameChars(name) || !AllNameChars(ext)) return "";
    return UpperText(hostName);
}

bool NormalizeTyped(std::string_view typed, std::string& dosName) {
    const size_t dot = typed.find('.');
    const std::string_view name = typed.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view() : typed.substr(dot + 1);
    if (name.empty() || ext.find('.') != std::string_view::npos) return false;
    // The uncut parts are checked, so a refused character past the eighth still refuses the name.
    // "longfilename.text" becomes LONGFILE.TEX, and "NAME." is taken as NAME. dosName is written
    // on success only.
    if (!AllNameChars(name) || !AllNameChars(ext)) return false;
    dosName = UpperText(name.substr(0, 8));
    if (!ext.empty()) dosName += "." + UpperText(ext.substr(0, 3));
    return true;
}

AliasParts AliasPartsOf(std::string_view hostName) {
    // Leading dots are dropped so that the name after them supplies the stem: ".bashrc" gives
    // BASHRC with no extension. A name of dots alone leaves nothing and falls back to "_" below.
    const size_t first = hostName.find_first_not_of('.');
    hostName = first == std::string_view::npos ? std::string_view() : hostName.substr(first);
    const size_t lastDot = hostName.rfind('.');
    const std::string_view stem = hostName.substr(0, lastDot);
    const std::string_view ext =
        lastDot == std::string_view::npos ? std::string_view() : hostName.substr(lastDot + 1);
    // The width counts characters kept, not read: "my file.tar.gz" has the stem "my file.tar" and
    // yields MYFILE and GZ.
    const auto clean = [](std::string_view from, size_t width) {
        std::string out;
        for (size_t i = 0; i < from.size() && out.size() < width; ++i) {
            const auto c = static_cast<unsigned char>(from[i]);
            if (c == ' ' || c == '.') continue;
            if (c >= 0x80 && c < 0xC0) continue; // rest of a UTF-8 sequence: one '_' stands for it
            out += IsNameChar(c) ? Upper(static_cast<char>(c)) : '_';
        }
        return out;
    };
    AliasParts parts{clean(stem, 6), clean(ext, 3)};
    if (parts.Stem.empty()) parts.Stem = "_";
    return parts;
}

uint32_t Fnv1a(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would give another hash there.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

AliasGroup AliasGroupOf(std::string_view hostName) {
    constexpr std::string_view Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    AliasParts parts = AliasPartsOf(hostName);
    std::string stem = parts.Stem.substr(0, 2);
    const size_t width = 6 - stem.size();
    // The hash covers the untouched host name, so names that differ in case, leading dots or text
    // past the cut usually land in different groups.
    uint32_t hash = Fnv1a(hostName);
    std::string digits(width, '0');
    // Filled from the right, lowest digit first, and the digits that do not fit are dropped: a
    // hash of 37 in a width of 4 gives "0011".
    for (size_t i = width; i-- > 0; hash /= 36) digits[i] = Digits[hash % 36];
    return {stem + digits, std::move(parts.Ext)};
}

std::string AliasName(const AliasGroup& group, unsigned n) {
    std::string name = group.Stem + "~" + AliasNumbers[n - 1];
    if (!group.Ext.empty()) name += "." + group.Ext;
    return name;
}

// Expects capitals, since AliasNumbers has no small letters. ABCDEF~A.TXT gives 10, with ABCDEF
// and TXT in group; group is left alone when the result is 0.
unsigned AliasNumberOf(std::string_view dosName, AliasGroup& group) {
    const size_t dot = dosName.find('.');
    const std::string_view name = dosName.substr(0, dot);
    if (name.size() != 8 || name[6] != '~') return 0;
    const size_t at = AliasNumbers.find(name[7]);
    if (at == std::string_view::npos) return 0;
    group.Stem = std::string(name.substr(0, 6));
    group.Ext = dot == std::string_view::npos ? "" : std::string(dosName.substr(dot + 1));
    return static_cast<unsigned>(at + 1);
}

int CaseRank(std::string_view name) {
    bool upper = false, lower = false;
    for (const char c : name) {
        upper |= c >= 'A' && c <= 'Z';
        lower |= c >= 'a' && c <= 'z';
    }
    // A name without letters, such as "123", ranks with the capitals.
    return !lower ? 0 : !upper ? 1 : 2;
}

bool KeepsPlainName(std::string_view a, std::string_view b) {
    const int ra = CaseRank(a), rb = CaseRank(b);
    return ra != rb ? ra < rb : a < b;
}

std::vector<std::string> AssignDosNames(const std::vector<std::string_view>& hostNames) {
    std::vector<std::string> dos(hostNames.size());
    std::unordered_map<std::string, size_t> plainHolder;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        std::string plain = PlainName(hostNames[i]);
        if (plain.empty()) continue;
        const auto [it, fresh] = plainHolder.try_emplace(std::move(plain), i);
        // The loser of a case twin keeps an empty entry in dos, which sends it to the alias pass
        // below.
        if (!fresh && KeepsPlainName(hostNames[i], hostNames[it->second])) it->second = i;
    }
    for (const auto& [plain, i] : plainHolder) dos[i] = plain;

    // Grouping waits until every plain name is settled, because an alias must avoid all of them.
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> groups;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        if (!dos[i].empty()) continue;
        AliasGroup g = AliasGroupOf(hostNames[i]);
        groups[{std::move(g.Stem), std::move(g.Ext)}].push_back(i);
    }
    for (auto& [key, members] : groups) {
        // Byte order, not listing order, decides the numbers, so a rescan that lists the names
        // differently changes nothing.
        std::sort(members.begin(), members.end(),
                  [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });
        const AliasGroup group{key.first, key.second};
        unsigned n = 1;
        for (const size_t i : members) {
            while (n <= AliasNumbers.size() && plainHolder.count(AliasName(group, n))) ++n;
            // The remaining members stay empty. Skipped numbers use up the range too, so a group
            // can run out before its 36th name.
            if (n > AliasNumbers.size()) break;
            dos[i] = AliasName(group, n++);
        }
    }
    return dos;
}

Fcb FcbOf(std::string_view name) {
    Fcb fcb;
    // Splitting at the dot would leave "." as eleven blanks, so these two are copied whole.
    if (name == "." || name == "..") {
        fcb.fill(' ');
        std::copy(name.begin(), name.end(), fcb.begin());
        return fcb;
    }
    const size_t dot = name.find('.');
    FillPart(name.substr(0, dot), fcb.data(), 8);
    FillPart(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1),
             fcb.data() + 8, 3);
    return fcb;
}

bool HasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

} // namespace DosNames

namespace DosFiles {

// The '?' of a mask also matches the padding, so "A?.TXT" matches A.TXT. "*" has a blank extension
// and matches only names without one, while "*.*" matches every name that is not empty.
bool MatchesMask(std::string_view name, std::string_view mask) {
    if (name.empty()) return false;
    const DosNames::Fcb n = DosNames::FcbOf(name);
    const DosNames::Fcb m = DosNames::FcbOf(mask);
    for (size_t i = 0; i < n.size(); ++i)
        if (m[i] != '?' && m[i] != n[i]) return false;
    return true;
}

} // namespace DosFiles
