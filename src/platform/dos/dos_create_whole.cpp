// Creating a file whole, for files whose existence is itself the message.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace DosFiles {
namespace {

using Detail::Fail;

uint8_t CreateError(int error) {
    if (error == ENOSPC || error == EDQUOT) return ResultDiskFull;
    // A directory the user may not write to is not a name that is taken.
    if (error == EACCES || error == EPERM || error == EROFS) return ResultAccessDenied;
    return ResultBadName;
}

// Whatever the umask, the owner can read and write what is made here: a file
// that cannot be reopened for writing would be one nobody can take back.
void OwnerCanUse(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, (0666 & ~mask) | 0600);
}

// Writes the bytes to an unnamed file in dir and links it in under target.
// Gives -1 when the file system has no unnamed files, else a result code.
int LinkUnnamed(const std::string& dir, const std::string& target, std::string_view bytes) {
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? -1 : CreateError(errno);
    OwnerCanUse(fd);
    uint8_t code = Detail::WriteWhole(fd, bytes.data(), bytes.size());
    if (code == ResultOk) code = Detail::SyncFile(fd);
    if (code == ResultOk) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
            code = errno == EEXIST ? ResultBadName : CreateError(errno);
    }
    close(fd);
    return code;
}

// The same with a hidden name of this program's own, for file systems without
// unnamed files; a hard link never replaces an existing name either.
uint8_t LinkFromHidden(const std::string& dir, const std::string& target, std::string_view bytes) {
    std::string aside = dir + "/.quorvant-XXXXXX";
    const int fd = mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0) return CreateError(errno);
    OwnerCanUse(fd);
    uint8_t code = Detail::WriteWhole(fd, bytes.data(), bytes.size());
    if (code == ResultOk) code = Detail::SyncFile(fd);
    close(fd);
    if (code == ResultOk && link(aside.c_str(), target.c_str()) != 0)
        code = errno == EEXIST ? ResultBadName : CreateError(errno);
    unlink(aside.c_str());
    return code;
}

} // namespace

void ReplaceWhole(std::string_view name, std::string_view bytes) {
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(name, where)) return Fail(code);
    const Detail::DirMark before = Detail::MarkDirectory(where.Dir.HostPath);
    std::string aside = where.Dir.HostPath + "/.quorvant-XXXXXX";
    const int fd = mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0) return Fail(CreateError(errno));
    OwnerCanUse(fd);
    uint8_t code = Detail::WriteWhole(fd, bytes.data(), bytes.size());
    if (code == ResultOk) code = Detail::SyncFile(fd);
    close(fd);
    // rename() puts the new file in place at once: a reader sees the old or the new.
    if (code == ResultOk && rename(aside.c_str(), where.HostPath.c_str()) != 0)
        code = CreateError(errno);
    if (code != ResultOk) {
        unlink(aside.c_str());
        Detail::Touched(where.Dir.HostPath);
        return Fail(code);
    }
    Detail::Changed(where.Dir.HostPath, before, Detail::AddedName(where.Found ? "" : where.Host));
    Detail::SyncDirectory(where.Dir.HostPath);
}

void CreateWhole(std::string_view name, std::string_view bytes) {
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(name, where)) return Fail(code);
    if (where.Found) return Fail(ResultBadName);
    const Detail::DirMark before = Detail::MarkDirectory(where.Dir.HostPath);
    int code = LinkUnnamed(where.Dir.HostPath, where.HostPath, bytes);
    if (code < 0) code = LinkFromHidden(where.Dir.HostPath, where.HostPath, bytes);
    if (code != ResultOk) {
        Detail::Touched(where.Dir.HostPath);
        return Fail(static_cast<uint8_t>(code));
    }
    Detail::Changed(where.Dir.HostPath, before, Detail::AddedName(where.Host));
    Detail::SyncDirectory(where.Dir.HostPath);
}

} // namespace DosFiles
