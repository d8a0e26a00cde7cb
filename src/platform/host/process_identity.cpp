#include "platform/host/process_identity.h"

#include "platform/host/host_config.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace Host {
namespace {

// A small file of /proc: its bytes, or empty.
[[maybe_unused]] std::string ReadSmallFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

std::string& Invocation() {
    static std::string path;
    return path;
}

// The real path of an executable file, or empty.
std::string Executable(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0)
        return "";
    char real[PATH_MAX];
    return realpath(path.c_str(), real) != nullptr ? real : "";
}

// A name without a slash, as the shell found it in PATH.
std::string FoundInPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) dir = ".";
        if (std::string found = Executable(dir + "/" + std::string(name)); !found.empty())
            return found;
    }
    return "";
}

} // namespace

std::string BootIdentity() {
#if QUORVANT_HAVE_PROC_FS
    std::string boot = ReadSmallFile("/proc/sys/kernel/random/boot_id");
    while (!boot.empty() && (boot.back() == '\n' || boot.back() == ' ')) boot.pop_back();
    return boot;
#else
    return "";
#endif
}

namespace {

// Field 22 of a /proc/PID/stat: when the process started, in ticks since
// boot. The name in field 2 may hold spaces and parentheses: counted from its end.
[[maybe_unused]] std::string StartTimeIn(const std::string& stat) {
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return "";
    size_t at = close + 2;
    for (int field = 3; field < 22 && at < stat.size(); ++field) {
        at = stat.find(' ', at);
        if (at == std::string::npos) return "";
        ++at;
    }
    const size_t end = stat.find(' ', at);
    return stat.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

} // namespace

std::string ProcessStartTime(long pid) {
#if QUORVANT_HAVE_PROC_FS
    return StartTimeIn(ReadSmallFile("/proc/" + std::to_string(pid) + "/stat"));
#else
    (void)pid;
    return "";
#endif
}

OwnProcess ThisProcess() {
    const long pid = static_cast<long>(getpid());
#if QUORVANT_HAVE_PROC_FS
    // /proc/self is this process as the mounted /proc numbers it, which in a
    // namespace of its own may be another number than its peers know it by.
    const std::string stat = ReadSmallFile("/proc/self/stat");
    char* end = nullptr;
    if (std::strtol(stat.c_str(), &end, 10) == pid && end != stat.c_str() && *end == ' ')
        return {pid, StartTimeIn(stat)};
    return {pid, ProcessStartTime(pid)};
#else
    return {pid, ""};
#endif
}

void NoteInvocation(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0') return;
    const std::string_view name = argv0;
    Invocation() = name.find('/') != std::string_view::npos ? Executable(argv0) : FoundInPath(name);
}

std::string ProgramPath() {
#if QUORVANT_HAVE_PROC_FS
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0 && self[0] == '/') return std::string(self, static_cast<size_t>(n));
#endif
    return Invocation();
}

} // namespace Host
