#include "platform/console/standard_output.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace StandardOutput {

void KeepStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the one missing.
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) close(null);
    }
}
namespace {

int FirstFailure = 0; // errno of the first Write that failed

[[noreturn]] void EndAsSigpipe() {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    _exit(128 + SIGPIPE); // the status a shell shows for it, should the signal be blocked
}

} // namespace

bool IsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

int Columns() {
    winsize size{};
    if (IsTerminal() && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

bool Utf8() {
    std::setlocale(LC_CTYPE, "");
    const char* set = nl_langinfo(CODESET);
    return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

bool NoColourAsked() {
    const char* noColour = std::getenv("NO_COLOR");
    return noColour != nullptr && *noColour != '\0';
}

void EndWhenReaderGoes() {
    std::signal(SIGPIPE, SIG_DFL);
}

void Write(std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() && FirstFailure == 0)
        FirstFailure = errno != 0 ? errno : EIO;
}

bool Close(int& error) {
    // stdio forgets a failed write's reason and its bytes, so the flush may be
    // clean after a failure: the error flag and FirstFailure still tell.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    int failure = flushed ? FirstFailure : errno;
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    const bool closed = std::fclose(stdout) == 0;
    // A closed descriptor that nothing was written to has lost nothing.
    if (flushed && !failedBefore && (closed || errno == EBADF)) return true;
    if (failure == 0 && !closed) failure = errno;
    if (failure == EPIPE) EndAsSigpipe();
    error = failure;
    return false;
}

} // namespace StandardOutput
