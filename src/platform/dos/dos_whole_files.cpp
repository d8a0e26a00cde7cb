// Erase and rename; neither ever replaces another file.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"
#include "platform/host/file_creation.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace DosFiles {
namespace {

using Detail::Fail;

// rename() that fails with EEXIST instead of replacing the target: 0, or -1 with errno set.
int RenameNoReplace(const std::string& from, const std::string& to, bool directory) {
    const int error = Host::RenameNoReplace(from.c_str(), to.c_str(), directory);
    errno = error;
    return error == 0 ? 0 : -1;
}

} // namespace

void Erase(std::string_view name, bool evenReadOnly, LinkRule links) {
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(name, where)) return Fail(code);
    if (!where.Found) return Fail(ResultBadName);
    struct stat st;
    const int looked = links == LinkRule::Refuse ? lstat(where.HostPath.c_str(), &st)
                                                 : stat(where.HostPath.c_str(), &st);
    if (looked != 0) return Fail(Detail::CodeForOpenError(errno));
    if (!S_ISREG(st.st_mode) || (!evenReadOnly && (st.st_mode & 0222) == 0))
        return Fail(ResultAccessDenied);
    const Detail::DirMark before = Detail::MarkDirectory(where.Dir.HostPath);
    if (unlink(where.HostPath.c_str()) != 0) return Fail(Detail::CodeForOpenError(errno));
    Detail::Changed(where.Dir.HostPath, before, Detail::RemovedName(where.Dos, where.Host));
    Detail::SyncDirectory(where.Dir.HostPath);
}

void EraseEntry(std::string_view name) {
    Detail::ResolvedFile where;
    if (const uint8_t code = Detail::ResolveFile(name, where)) return Fail(code);
    if (!where.Found) return Fail(ResultBadName);
    struct stat st;
    // lstat: a link is the entry to remove, whatever it leads to or fails to.
    if (lstat(where.HostPath.c_str(), &st) != 0) return Fail(Detail::CodeForOpenError(errno));
    const bool directory = S_ISDIR(st.st_mode);
    const Detail::DirMark before = Detail::MarkDirectory(where.Dir.HostPath);
    if ((directory ? rmdir(where.HostPath.c_str()) : unlink(where.HostPath.c_str())) != 0)
        return Fail(directory ? ResultAccessDenied : Detail::CodeForOpenError(errno));
    Detail::Changed(where.Dir.HostPath, before, Detail::RemovedName(where.Dos, where.Host));
    Detail::SyncDirectory(where.Dir.HostPath);
}

void Rename(std::string_view oldName, std::string_view newName) {
    Detail::ResolvedFile from, to;
    if (const uint8_t code = Detail::ResolveFile(oldName, from)) return Fail(code);
    if (!from.Found) return Fail(ResultBadName);
    // A new name whose directory is missing is not a name that is taken.
    if (const uint8_t code = Detail::ResolveFile(newName, to))
        return Fail(code == ResultBadName ? ResultPathNotFound : code);
    if (to.Dir.Drive != from.Dir.Drive) return Fail(ResultNotSameDevice);
    if (to.Found) return Fail(ResultBadName);
    struct stat st;
    if (lstat(from.HostPath.c_str(), &st) != 0) return Fail(Detail::CodeForOpenError(errno));
    const bool oneDir = to.Dir.HostPath == from.Dir.HostPath;
    const Detail::DirMark fromBefore = Detail::MarkDirectory(from.Dir.HostPath);
    const Detail::DirMark toBefore = oneDir ? fromBefore : Detail::MarkDirectory(to.Dir.HostPath);
    if (RenameNoReplace(from.HostPath, to.HostPath, S_ISDIR(st.st_mode)) != 0) {
        const int error = errno;
        Detail::Touched(from.Dir.HostPath);
        Detail::Touched(to.Dir.HostPath);
        if (error == EEXIST || error == ENOTEMPTY) return Fail(ResultBadName);
        if (error == EXDEV) return Fail(ResultNotSameDevice);
        return Fail(error == ENOENT ? ResultBadName : ResultAccessDenied);
    }
    const Detail::OwnChange gone = Detail::RemovedName(from.Dos, from.Host);
    const Detail::OwnChange came = Detail::AddedName(to.Host, S_ISDIR(st.st_mode));
    if (oneDir) {
        Detail::OwnChange both = gone;
        both.Added = came.Added;
        both.AddedIsDirectory = came.AddedIsDirectory;
        Detail::Changed(from.Dir.HostPath, fromBefore, both);
    } else {
        Detail::Changed(from.Dir.HostPath, fromBefore, gone);
        Detail::Changed(to.Dir.HostPath, toBefore, came);
    }
    Detail::SyncDirectory(to.Dir.HostPath);
    if (to.Dir.HostPath != from.Dir.HostPath) Detail::SyncDirectory(from.Dir.HostPath);
}

} // namespace DosFiles
