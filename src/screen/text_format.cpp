#include "screen/text_format.h"

#include <algorithm>

namespace Screen {

std::string Cut80(std::string_view text) {
    return std::string(text.substr(0, MaxText));
}

std::string NumberText(int value, int width) {
    std::string digits = std::to_string(static_cast<int16_t>(value));
    if (width > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
    return Cut80(digits);
}

std::string TwoDigitText(int value, int width) {
    const int v = static_cast<int16_t>(value);
    return Cut80(v < 10 ? "0" + NumberText(v, width) : NumberText(v, width));
}

std::string FitText(std::string_view text, int length) {
    std::string t = Cut80(text);
    const size_t n = static_cast<size_t>(std::max(length, 0));
    t.resize(n, ' ');
    return t;
}

std::string UpperText(std::string_view text) {
    std::string t = Cut80(text);
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

std::string CentreText(std::string_view text) {
    std::string t = Cut80(text);
    return Cut80(std::string((MaxText - t.size()) / 2, ' ') + t);
}

std::string ShortenPath(std::string_view path, size_t width) {
    if (path.size() <= width) return std::string(path);
    constexpr std::string_view LeftOut = "...";
    // A DOS path never starts with a slash; a host path made safe may hold backslashes.
    const char separator = path.front() == '/' ? '/' : '\\';
    size_t head = 0;
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\')
        head = 3;
    else if (path.front() == separator)
        head = 1;
    const size_t last = path.rfind(separator);
    // The directories give way first, from the top: the drive kept, then not.
    if (last != std::string_view::npos && last >= head) {
        if (width >= head + LeftOut.size()) {
            const size_t room = width - head - LeftOut.size();
            size_t from = path.find(separator, head);
            while (from != std::string_view::npos && path.size() - from > room)
                from = path.find(separator, from + 1);
            if (from != std::string_view::npos)
                return std::string(path.substr(0, head)) + std::string(LeftOut) +
                       std::string(path.substr(from));
        }
        if (LeftOut.size() + path.size() - last <= width)
            return std::string(LeftOut) + std::string(path.substr(last));
    }
    const std::string_view name = last == std::string_view::npos ? path : path.substr(last + 1);
    if (name.size() <= width) return std::string(name);
    // A name too long alone is cut in its middle: both its ends tell it apart.
    // With no room for a letter at each end, nothing of it is shown.
    if (width < LeftOut.size() + 2) return std::string(LeftOut.substr(0, width));
    const size_t front = (width - LeftOut.size()) / 2;
    return std::string(name.substr(0, front)) + std::string(LeftOut) +
           std::string(name.substr(name.size() - (width - LeftOut.size() - front)));
}

} // namespace Screen
