#include "platform/dos/dos_host_lines.h"

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"
#include "platform/host/file_creation.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DosFiles {
namespace {

constexpr size_t ReadBlock = 256 * 1024;
constexpr size_t WriteBlock = 256 * 1024;
constexpr const char* SpareName = "replacing";

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads what follows the buffered bytes; false at the end or on a failure.
bool Refill(HostLines& f) {
    if (f.At > 0) {
        std::memmove(f.Buffer.data(), f.Buffer.data() + f.At, f.Filled - f.At);
        f.Filled -= f.At;
        f.At = 0;
    }
    if (f.Offset >= f.End) return false;
    if (f.Buffer.size() < f.Filled + ReadBlock) f.Buffer.resize(f.Filled + ReadBlock);
    const size_t want = static_cast<size_t>(std::min<long long>(ReadBlock, f.End - f.Offset));
    ssize_t got;
    do got = pread(f.Fd, f.Buffer.data() + f.Filled, want, f.Offset);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // A file cut while it is read ends short: a failure, never a silent end.
        f.Failure = ResultReadFault;
        return false;
    }
    f.Filled += static_cast<size_t>(got);
    f.Offset += got;
    return true;
}

uint8_t WriteCode(int error) {
    return error == ENOSPC || error == EDQUOT ? ResultDiskFull : ResultWriteFault;
}

void Flush(Replacement& r) {
    if (r.Failure != ResultOk || r.Pending.empty()) return;
    if (!Detail::WriteAllAt(r.Fd, r.Pending, r.Written)) r.Failure = WriteCode(errno);
    r.Written += static_cast<long long>(r.Pending.size());
    r.Pending.clear();
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The name a new file of MadeIn takes: the spare of the lock directory, or
// one of this process's own.
std::string NewName(const Replacement& r, const char* kind) {
    static unsigned counter = 0;
    if (r.Spare == SpareIn::LockDirectory) return std::string(SpareName);
    return ".quorvant-" + std::to_string(getpid()) + kind + std::to_string(++counter);
}

// Where the unnamed file cannot be named (no /proc): its bytes written again
// under name, which then stands for it. 0 or errno.
int WriteAgainUnder(Replacement& r, const std::string& name) {
    struct stat st {};
    if (fstat(r.Fd, &st) != 0) return errno;
    const int fd =
        openat(r.MadeIn, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    fchmod(fd, st.st_mode & 07777);
    std::string chunk(64 * 1024, '\0');
    int error = 0;
    for (off_t at = 0; error == 0 && at < st.st_size;) {
        const ssize_t n = pread(r.Fd, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n == 0 ? EIO : errno;
            break;
        }
        if (!Detail::WriteAllAt(fd, std::string_view(chunk.data(), static_cast<size_t>(n)), at))
            error = errno;
        at += n;
    }
    if (error == 0 && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (error != 0) {
        close(fd);
        unlinkat(r.MadeIn, name.c_str(), 0);
        return error;
    }
    close(r.Fd);
    r.Fd = fd;
    r.Named = name;
    return 0;
}

// Gives the unnamed new file a name of its own in MadeIn; 0 or errno.
int NameNewFile(Replacement& r) {
    if (!r.Named.empty()) return 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = NewName(r, "-");
        if (r.Spare == SpareIn::LockDirectory) unlinkat(r.MadeIn, name.c_str(), 0);
        const int error = Host::LinkUnnamedFile(r.Fd, r.MadeIn, name.c_str());
        if (error == 0) {
            r.Named = name;
            return 0;
        }
        if (error != EEXIST) return WriteAgainUnder(r, name);
    }
    return EEXIST;
}

// A new file of MadeIn: unnamed where the file system allows, else under a name of its own.
int MakeNewFile(Replacement& r, mode_t mode) {
    r.Fd = Host::OpenUnnamedFile(r.MadeIn);
    if (r.Fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            return errno;
        for (int attempt = 0; attempt < 100 && r.Fd < 0; ++attempt) {
            const std::string name = NewName(r, "-n");
            if (r.Spare == SpareIn::LockDirectory) unlinkat(r.MadeIn, name.c_str(), 0);
            r.Fd = openat(r.MadeIn, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (r.Fd >= 0)
                r.Named = name;
            else if (errno != EEXIST)
                return errno;
        }
        if (r.Fd < 0) return EEXIST;
    }
    fchmod(r.Fd, mode);
    return 0;
}

} // namespace

HostLines::~HostLines() {
    CloseHostLines(*this);
}

uint8_t OpenHostLines(HostLines& file, std::string_view hostPath) {
    CloseHostLines(file);
    file.Path = std::string(hostPath);
    file.Failure = ResultOk;
    struct stat st;
    file.Fd = Detail::OpenRegular(file.Path, O_RDONLY, st);
    if (file.Fd < 0) return file.Failure = Detail::CodeForOpenError(errno);
    const off_t end = Detail::AppendPoint(file.Fd, st.st_size);
    if (end < 0) {
        CloseHostLines(file);
        return file.Failure = ResultReadFault;
    }
    file.End = end;
    RestartHostLines(file);
    return ResultOk;
}

void RestartHostLines(HostLines& file) {
    file.Offset = 0;
    file.At = file.Filled = 0;
}

LineStep NextHostLine(HostLines& f, std::string_view& line, bool& ended) {
    if (f.Fd < 0) return LineStep::Failed;
    for (;;) {
        const char* from = f.Buffer.data() + f.At;
        const size_t left = f.Filled - f.At;
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', left));
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', lf ? lf - from : left));
        const char* stop = cr ? cr : lf;
        if (stop != nullptr && static_cast<size_t>(stop - from) > MaxHostLine)
            return LineStep::TooLong;
        // A CR at the end of what is read may yet be followed by its LF.
        const bool needMore =
            stop != nullptr && stop == cr && stop + 1 == from + left && f.Offset < f.End;
        if (stop != nullptr && !needMore) {
            line = std::string_view(from, static_cast<size_t>(stop - from));
            ended = true;
            size_t next = static_cast<size_t>(stop - from) + 1;
            if (stop == cr && next < left && from[next] == '\n') ++next;
            f.At += next;
            return LineStep::Line;
        }
        if (stop == nullptr && left > MaxHostLine) return LineStep::TooLong;
        if (!Refill(f)) {
            if (f.Failure != ResultOk) return LineStep::Failed;
            if (f.At == f.Filled) return LineStep::End;
            line = std::string_view(f.Buffer.data() + f.At, f.Filled - f.At);
            ended = false;
            f.At = f.Filled;
            return LineStep::Line;
        }
    }
}

void CloseHostLines(HostLines& file) {
    CloseFd(file.Fd);
    file.Buffer.clear();
    file.Buffer.shrink_to_fit();
    file.At = file.Filled = 0;
}

bool IsHostLink(std::string_view hostPath) {
    struct stat st;
    return lstat(std::string(hostPath).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

Replacement::~Replacement() {
    AbandonReplacement(*this);
}

uint8_t BeginReplacement(Replacement& r, std::string_view hostPath, SpareIn spare) {
    AbandonReplacement(r);
    r.Target = std::string(hostPath);
    r.Dir = ParentOf(r.Target);
    r.Spare = spare;
    r.Failure = ResultOk;
    r.Written = 0;
    struct stat st;
    if (lstat(r.Target.c_str(), &st) != 0) return r.Failure = Detail::CodeForOpenError(errno);
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return r.Failure = ResultAccessDenied;
    r.DirFd = open(r.Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (r.DirFd < 0) return r.Failure = Detail::CodeForOpenError(errno);
    r.MadeIn =
        spare == SpareIn::LockDirectory ? Detail::OpenLockDirectory(r.Dir, false) : dup(r.DirFd);
    int error = r.MadeIn < 0 ? errno : MakeNewFile(r, st.st_mode & 07777);
    if (error != 0) {
        AbandonReplacement(r);
        return r.Failure = error == ENOSPC || error == EDQUOT ? ResultDiskFull : ResultAccessDenied;
    }
    r.Pending.reserve(WriteBlock);
    return ResultOk;
}

void WriteReplacement(Replacement& r, std::string_view bytes) {
    if (r.Fd < 0 || r.Failure != ResultOk) return;
    r.Pending.append(bytes);
    if (r.Pending.size() >= WriteBlock) Flush(r);
}

void PutReplacementAt(Replacement& r, long long at, std::string_view bytes) {
    if (r.Fd < 0 || r.Failure != ResultOk) return;
    Flush(r);
    if (r.Failure == ResultOk && !Detail::WriteAllAt(r.Fd, bytes, at)) r.Failure = WriteCode(errno);
}

uint8_t FinishReplacement(Replacement& r) {
    if (r.Fd < 0 && r.Failure == ResultOk) r.Failure = ResultNotOpen;
    Flush(r);
    if (r.Failure == ResultOk && fsync(r.Fd) != 0 && errno != EINVAL && errno != EROFS)
        r.Failure = WriteCode(errno);
    int error = r.Failure == ResultOk ? NameNewFile(r) : 0;
    // A link put under the name since it was looked at is never written through.
    if (error == 0 && r.Failure == ResultOk && IsHostLink(r.Target)) error = EPERM;
    // The rename is the change: before it the file is the old one, after it the new one.
    if (error == 0 && r.Failure == ResultOk &&
        renameat(r.MadeIn, r.Named.c_str(), r.DirFd, BaseOf(r.Target).c_str()) != 0)
        error = errno;
    if (error != 0 && r.Failure == ResultOk)
        r.Failure = error == ENOSPC || error == EDQUOT ? ResultDiskFull : ResultAccessDenied;
    if (r.Failure != ResultOk) {
        const uint8_t code = r.Failure;
        AbandonReplacement(r);
        return r.Failure = code;
    }
    r.Named.clear();
    fsync(r.DirFd);
    Detail::Touched(r.Dir);
    AbandonReplacement(r);
    return ResultOk;
}

void AbandonReplacement(Replacement& r) {
    if (!r.Named.empty() && r.MadeIn >= 0) unlinkat(r.MadeIn, r.Named.c_str(), 0);
    r.Named.clear();
    CloseFd(r.Fd);
    CloseFd(r.MadeIn);
    CloseFd(r.DirFd);
    r.Pending.clear();
}

} // namespace DosFiles
