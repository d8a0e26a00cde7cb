#include "platform/dos/dos_names.h"

#include "platform/dos/dos_files.h"

#include <algorithm>

namespace DosNames {
namespace {

constexpr std::string_view PunctuationAllowed = "!#$%&'()-@^_`{}~";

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
    if (!AllNameChars(name) || !AllNameChars(ext)) return false;
    dosName = UpperText(name.substr(0, 8));
    if (!ext.empty()) dosName += "." + UpperText(ext.substr(0, 3));
    return true;
}

AliasParts AliasPartsOf(std::string_view hostName) {
    const size_t first = hostName.find_first_not_of('.');
    hostName = first == std::string_view::npos ? std::string_view() : hostName.substr(first);
    const size_t lastDot = hostName.rfind('.');
    const std::string_view stem = hostName.substr(0, lastDot);
    const std::string_view ext =
        lastDot == std::string_view::npos ? std::string_view() : hostName.substr(lastDot + 1);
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

std::string AliasName(const AliasParts& parts, unsigned n) {
    const std::string suffix = "~" + std::to_string(n);
    const size_t room = suffix.size() >= 8 ? 0 : 8 - suffix.size();
    std::string name = parts.Stem.substr(0, room) + suffix;
    if (!parts.Ext.empty()) name += "." + parts.Ext;
    return name;
}

Fcb FcbOf(std::string_view name) {
    Fcb fcb;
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

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (name.empty()) return false;
    const DosNames::Fcb n = DosNames::FcbOf(name);
    const DosNames::Fcb m = DosNames::FcbOf(mask);
    for (size_t i = 0; i < n.size(); ++i)
        if (m[i] != '?' && m[i] != n[i]) return false;
    return true;
}

} // namespace DosFiles
