// Runs a program on a fresh 80 x 25 pseudo-terminal, waits for a text to
// appear in its output, types keys, and sends SIGKILL a set number of
// microseconds after the keys were written.
//
//   kill_driver WAIT-FOR KEYS DELAY-US program [args...]
//
// Prints "killed" or "exited N" and exits 0; exits 2 when WAIT-FOR did not
// appear within 5 seconds.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

long long NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

// Reads what the program wrote within `timeoutMs`; false at its end.
bool Drain(int fd, std::string& seen, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.size() > 65536) seen.erase(0, seen.size() - 1024);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: kill_driver WAIT-FOR KEYS DELAY-US program [args...]\n");
        return 64;
    }
    const std::string waitFor = argv[1], keys = argv[2];
    const long long delayUs = std::atoll(argv[3]);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return perror("forkpty"), 70;
    if (child == 0) {
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    // A key cuts the start-up box short; it is thrown away by the program.
    if (write(master, "x", 1) != 1) return 70;
    std::string seen;
    const long long deadline = NowUs() + 5000000;
    while (seen.find(waitFor) == std::string::npos) {
        if (NowUs() > deadline || !Drain(master, seen, 50)) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            std::fprintf(stderr, "kill_driver: \"%s\" did not appear\n", waitFor.c_str());
            return 2;
        }
    }
    if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return 70;
    const long long killAt = NowUs() + delayUs;
    // Keep reading so that the program never blocks on a full terminal.
    for (long long left; (left = killAt - NowUs()) > 0;) {
        if (left > 2000)
            Drain(master, seen, static_cast<int>(left / 1000 - 1));
        else
            while (NowUs() < killAt) {
            }
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        std::puts("killed");
    else
        std::printf("exited %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    close(master);
    return 0;
}
