// LPT1 over the host: a file or device that print jobs are appended to, or a
// command that reads each job on its standard input.
#include "platform/dos/printer.h"

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Printer {
namespace {

constexpr const char* DefaultFileName = "quorvant-lpt1.txt";
// Output waiting longer than this is sent before the job ends, so a long log
// never sits whole in memory.
constexpr size_t SendThreshold = 64 * 1024;

struct State {
    bool Opened = false;
    bool ToCommand = false;
    bool ToRegularFile = false; // a job lands whole or not at all only in a regular file
    std::string Target;         // the file or device, or the command
    int Output = -1;            // the open file, or the pipe into the running command
    pid_t Command = -1;
    bool JobFailed = false;
    std::string Pending;
};

State Lpt;

void Fail(uint8_t code) {
    Lpt.JobFailed = true;
    DosFiles::Detail::Fail(code);
}

std::string DefaultTarget() {
    const char* home = getenv("HOME");
    if (home != nullptr && *home != '\0') return std::string(home) + "/" + DefaultFileName;
    return DefaultFileName;
}

bool StartCommand() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // The screen belongs to the program: what the command prints must not land on it.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char sh[] = "/bin/sh", dashC[] = "-c";
    std::string command = Lpt.Target;
    char* argv[] = {sh, dashC, command.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[0]);
    if (error != 0) {
        close(fds[1]);
        return false;
    }
    Lpt.Command = pid;
    Lpt.Output = fds[1];
    return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes everything to a pipe whose reader may already be gone, without the
// SIGPIPE that would end the program.
bool WriteToPipe(const char* data, size_t size) {
    sigset_t pipeOnly, old;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    const bool ok = WriteAll(Lpt.Output, data, size);
    if (!ok && errno == EPIPE) {
        const timespec zero{0, 0};
        sigtimedwait(&pipeOnly, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

void Send() {
    if (Lpt.Pending.empty()) return;
    if (Lpt.JobFailed) {
        Lpt.Pending.clear();
        return;
    }
    if (Lpt.ToCommand) {
        if (Lpt.Output < 0 && !StartCommand()) {
            Fail(DosFiles::ResultWriteFault);
        } else if (!WriteToPipe(Lpt.Pending.data(), Lpt.Pending.size())) {
            Fail(DosFiles::ResultWriteFault);
        }
    } else if (Lpt.Output < 0) {
        Fail(DosFiles::ResultWriteFault);
    } else if (!Lpt.ToRegularFile) {
        if (!WriteAll(Lpt.Output, Lpt.Pending.data(), Lpt.Pending.size()))
            Fail(DosFiles::Detail::CodeForWriteError(errno));
    } else if (const uint8_t code = DosFiles::Detail::WriteWhole(Lpt.Output, Lpt.Pending.data(),
                                                                 Lpt.Pending.size())) {
        Fail(code);
    }
    Lpt.Pending.clear();
}

void CloseOutput() {
    if (Lpt.ToCommand && Lpt.Output >= 0) {
        close(Lpt.Output);
        Lpt.Output = -1;
        int status = 0;
        pid_t done;
        do done = waitpid(Lpt.Command, &status, 0);
        while (done < 0 && errno == EINTR);
        Lpt.Command = -1;
        if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Fail(DosFiles::ResultWriteFault);
    } else if (!Lpt.ToCommand && Lpt.Output >= 0) {
        close(Lpt.Output);
        Lpt.Output = -1;
    }
}

} // namespace

void Open() {
    Lpt.Pending.clear();
    CloseOutput();
    Lpt = State{};
    Lpt.Opened = true;
    const char* setting = getenv("QUORVANT_PRINTER");
    const std::string value = setting != nullptr ? setting : "";
    if (!value.empty() && value[0] == '|') {
        Lpt.ToCommand = true;
        Lpt.Target = value.substr(1);
        return;
    }
    Lpt.Target = value.empty() ? DefaultTarget() : value;
    Lpt.Output =
        open(Lpt.Target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat st;
    Lpt.ToRegularFile = Lpt.Output >= 0 && fstat(Lpt.Output, &st) == 0 && S_ISREG(st.st_mode);
}

void WriteLine(std::string_view line) {
    if (!Lpt.Opened) Open();
    Lpt.Pending.append(line);
    Lpt.Pending.append("\r\n");
    if (Lpt.Pending.size() >= SendThreshold) Send();
}

void EndJob() {
    if (!Lpt.Opened) return;
    Send();
    if (Lpt.ToCommand) {
        CloseOutput();
    } else if (Lpt.ToRegularFile && !Lpt.JobFailed) {
        if (const uint8_t code = DosFiles::Detail::SyncFile(Lpt.Output)) Fail(code);
    }
    Lpt.JobFailed = false;
}

} // namespace Printer
