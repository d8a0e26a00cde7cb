// LPT1 over the host: a file or device that print jobs are appended to, or a
// command that reads each job on its standard input. A job is spooled to an
// unnamed temporary file first, so that handing it on never waits for a reader.
#include "platform/dos/printer.h"

#include "platform/host/child_process.h"
#include "platform/host/file_creation.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Printer {
namespace {

constexpr const char* DefaultFileName = "quorvant-lpt1.txt";
// Lines waiting longer than this go to the spool before the job ends, so a long
// log never sits whole in memory.
constexpr size_t SpillThreshold = 64 * 1024;
// A child that fails this soon after taking its job (a command not found, a
// missing directory) is reported with the job itself.
constexpr int GraceMs = 100;
// Another copy of the program holds the printer file only while it appends a job.
constexpr int LockWaitMs = 2000;

enum class ChildKind : uint8_t { Command, Copy };

struct Child {
    pid_t Pid = -1;
    ChildKind Kind = ChildKind::Command;
    std::string Target;
};

struct State {
    int Spool = -1;
    int Error = 0; // the first failure of spooling the job being made
    std::string Pending;
    std::vector<Child> Running;
    std::deque<JobResult> Late;
};

State Lpt;

std::string TargetSetting() {
    const char* setting = std::getenv("QUORVANT_PRINTER");
    if (setting != nullptr && *setting != '\0') return setting;
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::string(home) + "/" + DefaultFileName;
    return DefaultFileName;
}

JobResult Failed(const std::string& target, int error) {
    JobResult job;
    job.Delivered = false;
    job.Target = target;
    job.Failure = JobFailure::Host;
    job.Host = DosFiles::HostErrorOf(error);
    return job;
}

JobResult DeliveredTo(const std::string& target) {
    JobResult job;
    job.Target = target;
    return job;
}

void SleepMs(int milliseconds) {
    const timespec pause{0, milliseconds * 1000000L};
    nanosleep(&pause, nullptr);
}

long long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// 0, or the errno of the failure; a write that takes nothing counts as a full disk.
int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int MakeSpool() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    return Host::OpenSpoolFile(dir.c_str());
}

void Spill() {
    if (Lpt.Error == 0 && !Lpt.Pending.empty()) {
        if (Lpt.Spool < 0) Lpt.Spool = MakeSpool();
        if (Lpt.Spool < 0)
            Lpt.Error = errno;
        else
            Lpt.Error = WriteAll(Lpt.Spool, Lpt.Pending.data(), Lpt.Pending.size());
    }
    Lpt.Pending.clear();
}

// Appends the spool to a regular file under an exclusive lock, so that jobs of
// two copies never interleave; a failure cuts the file back to where it was.
int AppendWhole(int out, int spool) {
    const long long deadline = MonotonicMs() + LockWaitMs;
    while (flock(out, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) break; // a file system without locks: append unlocked
        if (MonotonicMs() >= deadline) return EWOULDBLOCK;
        SleepMs(10);
    }
    struct stat st {};
    if (fstat(out, &st) != 0) return errno;
    int error = lseek(spool, 0, SEEK_SET) == 0 ? 0 : errno;
    std::vector<char> buffer(SpillThreshold);
    while (error == 0) {
        const ssize_t n = read(spool, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        error = WriteAll(out, buffer.data(), static_cast<size_t>(n));
    }
    if (error == 0 && fsync(out) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (error != 0 && ftruncate(out, st.st_size) == 0) fsync(out);
    return error;
}

// Everything a child must not inherit: our handlers would restore the terminal.
void ResetSignalsForChild() {
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// A child that copies the spool to a device or FIFO, which may block for as
// long as the printer likes; it ends with the errno of its failure, or 0.
pid_t StartCopy(int spool, int out) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    ResetSignalsForChild();
    signal(SIGPIPE, SIG_IGN); // a reader that goes away is EPIPE, reported by status
    setsid();
    // Only the two files of the job stay open: a reader end of the FIFO held
    // here would keep the child from ever seeing its reader go.
    if (dup2(spool, 0) < 0 || dup2(out, 1) < 0) _exit(errno & 0xFF);
    Host::CloseDescriptorsFrom(3);
    const int flags = fcntl(1, F_GETFL);
    if (flags >= 0) fcntl(1, F_SETFL, flags & ~O_NONBLOCK);
    char buffer[16384];
    int error = lseek(0, 0, SEEK_SET) == 0 ? 0 : errno;
    while (error == 0) {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        error = WriteAll(1, buffer, static_cast<size_t>(n));
    }
    _exit(error & 0xFF);
}

// The command runs in a session of its own with the job as its standard input;
// lines never reach the shell's command line, and its output never the screen.
pid_t StartCommand(const std::string& command, int spool, int& error) {
    if (lseek(spool, 0, SEEK_SET) != 0) {
        error = errno;
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, spool, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr,
                             static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                Host::OwnSessionFlag(attr)));
    char sh[] = "/bin/sh", dashC[] = "-c";
    std::string text = command;
    char* argv[] = {sh, dashC, text.data(), nullptr};
    pid_t pid = -1;
    error = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return error == 0 ? pid : -1;
}

// What became of the job of a child that ended with status.
JobResult OutcomeOfStatus(const Child& child, int status) {
    if (child.Kind == ChildKind::Copy) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return DeliveredTo(child.Target);
        return Failed(child.Target, WIFEXITED(status) ? WEXITSTATUS(status) : EPIPE);
    }
    JobResult job = DeliveredTo(child.Target);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    if (WIFSIGNALED(status)) {
        job.Failure = JobFailure::Signal;
        job.Number = WTERMSIG(status);
    } else if (code == 127) {
        job.Failure = JobFailure::NoSuchCommand;
    } else if (code == 126) {
        job.Failure = JobFailure::CannotRun;
    } else if (code != 0) {
        job.Failure = JobFailure::Status;
        job.Number = code;
    }
    job.Delivered = job.Failure == JobFailure::None;
    return job;
}

// True once the child has ended; what became of its job in `job`.
bool Ended(const Child& child, JobResult& job) {
    int status = 0;
    pid_t done;
    do done = waitpid(child.Pid, &status, WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done == 0) return false;
    job = done < 0 ? Failed(child.Target, errno) : OutcomeOfStatus(child, status);
    return true;
}

// Collects the children that ended since the last look, without waiting.
void Reap() {
    for (size_t i = 0; i < Lpt.Running.size();) {
        JobResult job;
        if (!Ended(Lpt.Running[i], job)) {
            ++i;
            continue;
        }
        if (!job.Delivered) {
            job.Earlier = true;
            Lpt.Late.push_back(job);
        }
        Lpt.Running.erase(Lpt.Running.begin() + static_cast<long>(i));
    }
}

// Watches a child for a moment; one still running is looked at again later.
JobResult Watch(Child child) {
    const long long deadline = MonotonicMs() + GraceMs;
    for (;;) {
        JobResult job;
        if (Ended(child, job)) return job;
        if (MonotonicMs() >= deadline) break;
        SleepMs(2);
    }
    Lpt.Running.push_back(child);
    return DeliveredTo(child.Target);
}

JobResult Deliver(const std::string& target) {
    const auto failed = [&](int error) { return Failed(target, error); };
    if (Lpt.Error != 0) {
        JobResult job = failed(Lpt.Error);
        job.Failure = JobFailure::Spool;
        return job;
    }
    if (Lpt.Spool < 0) return DeliveredTo(target);
    if (target[0] == '|') {
        int error = 0;
        const pid_t pid = StartCommand(target.substr(1), Lpt.Spool, error);
        if (pid < 0) return failed(error);
        return Watch({pid, ChildKind::Command, target});
    }
    // Non-blocking, so that a FIFO without a reader refuses at once (ENXIO).
    const int out = open(target.c_str(),
                         O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (out < 0) return failed(errno);
    struct stat st {};
    if (fstat(out, &st) != 0) {
        const int error = errno;
        close(out);
        return failed(error);
    }
    if (S_ISREG(st.st_mode)) {
        const int error = AppendWhole(out, Lpt.Spool);
        close(out);
        return error == 0 ? DeliveredTo(target) : failed(error);
    }
    const pid_t pid = StartCopy(Lpt.Spool, out);
    const int error = errno;
    close(out);
    if (pid < 0) return failed(error);
    return Watch({pid, ChildKind::Copy, target});
}

} // namespace

void WriteLine(std::string_view line) {
    Lpt.Pending.append(line);
    Lpt.Pending.append("\r\n");
    if (Lpt.Pending.size() >= SpillThreshold) Spill();
}

JobResult EndJob() {
    Reap();
    Spill();
    JobResult result = Deliver(TargetSetting());
    if (Lpt.Spool >= 0) close(Lpt.Spool);
    Lpt.Spool = -1;
    Lpt.Error = 0;
    if (result.Delivered && !Lpt.Late.empty()) {
        result = Lpt.Late.front();
        Lpt.Late.pop_front();
    }
    return result;
}

JobResult TakeLateFailure() {
    Reap();
    if (Lpt.Late.empty()) return {};
    JobResult late = Lpt.Late.front();
    Lpt.Late.pop_front();
    return late;
}

} // namespace Printer
