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

} // namespace

void ReplaceWhole(std::string_view name, std::string_view bytes) {
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(name, where)) return Fail(code);
    struct stat st;
    if (where.Found && lstat(where.HostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return Fail(ResultAccessDenied);
    const Detail::DirMark before = Detail::MarkDirectory(where.Dir.HostPath);
    std::string aside = where.Dir.HostPath + "/.quorvant-XXXXXX";
    const int fd = mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0) return Fail(CreateError(errno));
    Detail::OwnerCanUse(fd);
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
    if (const int error = Detail::LinkNewFile(where.Dir.HostPath, where.HostPath, bytes, true)) {
        Detail::Touched(where.Dir.HostPath);
        return Fail(CreateError(error));
    }
    Detail::Changed(where.Dir.HostPath, before, Detail::AddedName(where.Host));
    Detail::SyncDirectory(where.Dir.HostPath);
}

} // namespace DosFiles
