#include "app/cli/cli_text.h"

#include "platform/console/cp437.h"
#include "platform/console/terminal_text.h"
#include "projectlog/report_text.h"

#include <cstdio>

namespace Cli {
namespace {

constexpr bool AsciiIsItsOwnGlyph() {
    for (uint8_t c = 0x20; c < 0x7F; ++c)
        if (Cp437::ToUnicode(c) != c) return false;
    return true;
}
static_assert(AsciiIsItsOwnGlyph(), "FromCp437 copies printable ASCII as it stands");

} // namespace

std::string FromCp437(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Every code shows as the glyph the screen gives it, control codes too;
    // printable ASCII, its own glyph, is copied a run at a time: a grid's
    // lines are all of it.
    for (size_t at = 0; at < text.size();) {
        size_t end = at;
        while (end < text.size() && text[end] >= 0x20 && text[end] < 0x7F) ++end;
        out.append(text.substr(at, end - at));
        if (end == text.size()) break;
        TerminalText::AppendUtf8(out, Cp437::ToUnicode(static_cast<unsigned char>(text[end])));
        at = end + 1;
    }
    return out;
}

std::string SafeHost(std::string_view text) {
    return TerminalText::Escaped(text);
}

std::string CsvField(std::string_view text) {
    return ProjectLog::CsvField(text);
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

} // namespace Cli
