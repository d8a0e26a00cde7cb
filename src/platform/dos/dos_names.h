// Pure 8.3 name rules: which host names are DOS names already, how typed names
// are cut, how aliases are formed and how names are ordered and matched.
#pragma once
#include <array>
#include <string>
#include <string_view>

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
// STEM~N.EXT, the stem shortened so the name part stays within 8 characters.
std::string AliasName(const AliasParts& parts, unsigned n);

// The 11-character blank-padded name and extension DOS compares by; in a mask
// '*' becomes '?' to the end of its part. "." and ".." keep their dots.
using Fcb = std::array<char, 11>;
Fcb FcbOf(std::string_view name);

bool HasWildcard(std::string_view name);

} // namespace DosNames
