#include "platform/dos/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFile {
namespace {

// No settings file is this long; a longer one is no settings file.
constexpr size_t LargestFile = 64 * 1024;

bool IsDriveKey(std::string_view key) {
    constexpr std::string_view Prefix = "QUORVANT_DRIVE_";
    return key.size() == Prefix.size() + 1 && key.substr(0, Prefix.size()) == Prefix &&
           key.back() >= 'A' && key.back() <= 'Z';
}

bool IsKnownKey(std::string_view key) {
    return IsDriveKey(key) || key == "QUORVANT_PRINTER" || key == "ESCDELAY";
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// $NAME when it is set to an absolute path, else ~/fallback; empty with no home.
std::string BaseDirectory(const char* name, const char* fallback) {
    const std::string set = Environment(name);
    if (!set.empty() && set.front() == '/') return set;
    const std::string home = Environment("HOME");
    return home.empty() ? "" : home + "/" + fallback;
}

} // namespace

Parsed Parse(std::string_view text, std::string_view home) {
    Parsed parsed;
    long long number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        const std::string_view line = Trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            parsed.Problems.push_back({number, "not KEY=value"});
            continue;
        }
        const std::string key(Trimmed(line.substr(0, equals)));
        std::string_view value = Trimmed(line.substr(equals + 1));
        if (!IsKnownKey(key)) {
            parsed.Problems.push_back(
                {number, "unknown setting '" + key +
                             "' (QUORVANT_DRIVE_<letter>, QUORVANT_PRINTER or ESCDELAY)"});
            continue;
        }
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        std::string setting(value);
        // No shell reads the file to expand a ~ for the user.
        if (key != "ESCDELAY" && !home.empty() && (value == "~" || value.substr(0, 2) == "~/"))
            setting = std::string(home) + std::string(value.substr(1));
        parsed.Settings.push_back({key, setting, number});
    }
    return parsed;
}

std::string Location() {
    const std::string base = BaseDirectory("XDG_CONFIG_HOME", ".config");
    return base.empty() ? "" : base + "/quorvant/config";
}

Loaded Load() {
    Loaded loaded;
    loaded.Path = Location();
    if (loaded.Path.empty()) return loaded;
    // A FIFO or a device under the name must not hold the program up.
    const int fd = open(loaded.Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        struct stat seen {};
        // A home that is not this user's own (one run as another user) holds no settings for it.
        if (error != ENOENT && error != ENOTDIR && stat(loaded.Path.c_str(), &seen) == 0)
            loaded.Problems.push_back({0, std::strerror(error)});
        return loaded;
    }
    struct stat st {};
    std::string text;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        loaded.Problems.push_back({0, "it is no file"});
    } else if (static_cast<size_t>(st.st_size) > LargestFile) {
        loaded.Problems.push_back({0, "it is larger than 64 KiB"});
    } else {
        text.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        loaded.Found = true;
    }
    close(fd);
    if (!loaded.Found) return loaded;
    const Parsed parsed = Parse(text, Environment("HOME"));
    loaded.Problems = parsed.Problems;
    // Taken before any is set: a later line of the file overrides an earlier one.
    std::vector<bool> inEnvironment;
    for (const Setting& s : parsed.Settings) {
        const char* set = std::getenv(s.Key.c_str());
        inEnvironment.push_back(set != nullptr && *set != '\0'); // set empty is not set
    }
    for (size_t i = 0; i < parsed.Settings.size(); ++i)
        if (!inEnvironment[i])
            setenv(parsed.Settings[i].Key.c_str(), parsed.Settings[i].Value.c_str(), 1);
    return loaded;
}

bool AnyDriveSet() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string key = std::string("QUORVANT_DRIVE_") + letter;
        const char* value = std::getenv(key.c_str());
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

bool FirstTime(std::string_view what) {
    const std::string base = BaseDirectory("XDG_STATE_HOME", ".local/state");
    if (base.empty()) return true;
    const std::string dir = base + "/quorvant";
    const std::string mark = dir + "/" + std::string(what);
    struct stat st {};
    if (lstat(mark.c_str(), &st) == 0) return false;
    // Each missing level made in turn, as mkdir -p would.
    for (size_t slash = base.find('/', 1); slash != std::string::npos;
         slash = base.find('/', slash + 1))
        mkdir(base.substr(0, slash).c_str(), 0700);
    mkdir(base.c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    const int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
    return true;
}

} // namespace SettingsFile
