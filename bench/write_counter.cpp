// Preloaded by quorvant_pty_probe into the program it measures (and into less):
// every write() to standard output or error is passed on, then reported as its
// byte count, four bytes, on the descriptor named by QUORVANT_PROBE_WRITES_FD,
// so the probe can tell how many calls an update left the program in.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction Next() {
    static const auto next = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    return next;
}

int ReportFd() {
    static const int fd = [] {
        const char* text = std::getenv("QUORVANT_PROBE_WRITES_FD");
        return text != nullptr ? std::atoi(text) : -1;
    }();
    return fd;
}

} // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    const ssize_t done = Next()(fd, buffer, count);
    if ((fd == STDOUT_FILENO || fd == STDERR_FILENO) && ReportFd() > STDERR_FILENO) {
        const int saved = errno;
        const uint32_t size = done > 0 ? static_cast<uint32_t>(done) : 0;
        [[maybe_unused]] const ssize_t n = Next()(ReportFd(), &size, sizeof size);
        errno = saved;
    }
    return done;
}
