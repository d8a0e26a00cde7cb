#include "platform/dos/dos_lock_holder.h"

#include <charconv>
#include <vector>

namespace DosFiles::Detail {
namespace {

constexpr std::string_view Unknown = "-";

std::string_view OrUnknown(const std::string& field) {
    return field.empty() ? Unknown : std::string_view(field);
}

// The line's fields between single spaces, an empty one where two spaces
// meet (as older holders wrote an unknown start).
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t space = line.find(' ');
        fields.push_back(line.substr(0, space));
        if (space == std::string_view::npos) return fields;
        line.remove_prefix(space + 1);
    }
}

bool Number(std::string_view text, long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

std::string HolderLine(const Holder& h) {
    std::string line = std::to_string(h.Pid) + " " + h.Host + " ";
    line.append(OrUnknown(h.Boot)).append(" ").append(OrUnknown(h.Start));
    return line + (h.Carried ? " 1\n" : " 0\n");
}

Holder ParseHolder(std::string_view line) {
    Holder h;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    const std::vector<std::string_view> f = Fields(line);
    long carried = 0;
    if (f.size() != 5 || !Number(f[0], h.Pid) || h.Pid <= 0 || f[1].empty() ||
        !Number(f[4], carried))
        return Holder{};
    h.Parsed = true;
    h.Host = f[1];
    if (f[2] != Unknown) h.Boot = f[2];
    if (f[3] != Unknown) h.Start = f[3];
    h.Carried = carried == 1;
    return h;
}

bool HolderGone(const Holder& h, bool weHoldCarried, const Liveness& here) {
    if (!h.Parsed) return false;
    if (h.Carried && weHoldCarried) return true;
    if (h.Host != here.Host) return false;
    if (!h.Boot.empty() && !here.Boot.empty() && h.Boot != here.Boot) return true;
    if (!here.Exists(h.Pid)) return true;
    if (h.Start.empty()) return false;
    const std::string start = here.Start(h.Pid);
    return !start.empty() && start != h.Start;
}

} // namespace DosFiles::Detail
