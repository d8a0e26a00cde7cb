// Pure 8.3 name rules: which host names are DOS names already, how typed names
// are cut, how aliases are formed and how names are ordered and matched.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DosNames {

// A character DOS allows in a name part (either case; no dot, blank or wildcard).
bool IsNameChar(unsigned char c);

// The name a host name shows as when it already is a valid 8.3 name in any
// case, in capitals; empty when it needs an alias.
std::string PlainName(std::string_view hostName);

// A typed name (no path) upper-cased, its parts cut to 8 and 3 characters.
// False when DOS refuses it: a refused character, no name part, several dots.
// "." and ".." are not names.
bool NormalizeTyped(std::string_view typed, std::string& dosName);

// What an alias is made of: up to 6 characters of the host name before its
// last dot and up to 3 after it, refused characters made '_'.
struct AliasParts {
    std::string Stem;
    std::string Ext;
};
AliasParts AliasPartsOf(std::string_view hostName);

// 32-bit FNV-1a of the bytes. Aliases rest on it, so it must never change: every
// run and every running copy has to derive the same alias from the same name.
uint32_t Fnv1a(std::string_view bytes);

// A host name's alias group: its first one or two alias characters followed by
// its FNV-1a hash in base 36, six characters in all, and its alias extension.
struct AliasGroup {
    std::string Stem; // always 6 characters
    std::string Ext;
    bool operator==(const AliasGroup&) const = default;
};
AliasGroup AliasGroupOf(std::string_view hostName);

// The characters that follow the '~': the n-th name of a group (1-based) gets
// the n-th of them, so a group holds at most 35 names.
constexpr std::string_view AliasNumbers = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// STEM~N.EXT for 1 <= n <= AliasNumbers.size().
std::string AliasName(const AliasGroup& group, unsigned n);
// The position of a '~' character in AliasNumbers plus one, or 0 when the name
// is not of the STEM~N.EXT form of some group.
unsigned AliasNumberOf(std::string_view dosName, AliasGroup& group);

// Of two host names with the same plain name, whether a keeps it before b:
// the name in capitals first, then the name in small letters, then byte order.
bool KeepsPlainName(std::string_view a, std::string_view b);

// The DOS names of all the host names of one directory, in their order; empty
// for a name left without one (the 36th name of one alias group). Each valid
// 8.3 name keeps its plain name unless a case twin keeps it first; every other
// name, dot names included, gets the alias of its group whose number is the
// rank of its host name in byte order among the group's names, skipping the
// numbers whose alias a plain name already holds.
std::vector<std::string> AssignDosNames(const std::vector<std::string_view>& hostNames);

// The 11-character blank-padded name and extension DOS compares by; in a mask
// '*' becomes '?' to the end of its part. "." and ".." keep their dots.
using Fcb = std::array<char, 11>;
Fcb FcbOf(std::string_view name);

bool HasWildcard(std::string_view name);

// 0 for a name in capitals, 1 in small letters, 2 for mixed case: the order in
// which case twins claim a plain name.
int CaseRank(std::string_view name);

} // namespace DosNames
