// What stands under a name, for messages that must say why it cannot be used,
// whether two names are one file, which host file a name stands for, and the
// host side of names for the command line.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_internal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace DosFiles {

FileState Probe(std::string_view name, LinkRule links) {
    Detail::ResolvedFile where;
    if (Detail::ResolveFile(name, where) != ResultOk || !where.Found) return FileState::Missing;
    struct stat st;
    // Gone since it was found: missing, as a fresh look would have it.
    if (!Detail::JustLookedAt(where.HostPath, st) && lstat(where.HostPath.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::NotAFile;
    // Only a link needs a second look; a link to nothing or in a loop is
    // listed, but cannot be followed.
    if (S_ISLNK(st.st_mode) &&
        (links == LinkRule::Refuse || stat(where.HostPath.c_str(), &st) != 0))
        return FileState::NotAFile;
    if (!S_ISREG(st.st_mode)) return FileState::NotAFile;
    return access(where.HostPath.c_str(), R_OK) == 0 ? FileState::Readable : FileState::Unreadable;
}

bool CanCreate(std::string_view name) {
    Detail::ResolvedFile where;
    // A name that does not resolve is for the file operations to report.
    if (Detail::ResolveFile(name, where) != ResultOk) return true;
    return access(where.Dir.HostPath.c_str(), W_OK | X_OK) == 0;
}

std::string HostPathOf(std::string_view name) {
    Detail::ResolvedFile where;
    if (Detail::ResolveFile(name, where) != ResultOk) return "";
    return where.HostPath;
}

std::string HostNameOf(std::string_view name) {
    Detail::ResolvedFile where;
    if (Detail::ResolveFile(name, where) != ResultOk || !where.Found) return "";
    return where.Host;
}

bool EnterHostDirectory(const std::string& hostDir, StartFailure& why) {
    // Relative names are taken from where the program started, whichever was entered since.
    static const std::string startedIn = [] {
        char* here = getcwd(nullptr, 0);
        std::string dir = here ? here : ".";
        free(here);
        return dir;
    }();
    const std::string path =
        hostDir.empty() || hostDir[0] == '/' ? hostDir : startedIn + "/" + hostDir;
    if (chdir(path.c_str()) != 0) {
        why = {StartOutcome::CannotEnter, hostDir, HostErrorOf(errno)};
        return false;
    }
    return StartUp(why);
}

bool SameFile(std::string_view a, std::string_view b) {
    Detail::ResolvedFile first, second;
    if (Detail::ResolveFile(a, first) != ResultOk || !first.Found) return false;
    if (Detail::ResolveFile(b, second) != ResultOk || !second.Found) return false;
    struct stat one, two;
    if (stat(first.HostPath.c_str(), &one) != 0 || stat(second.HostPath.c_str(), &two) != 0)
        return false;
    return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

namespace {

// The file at a host path; a link that leads nowhere is itself the file.
// justFound: a lookup has just found it, and its own lstat tells, unless it
// saw a link to follow.
FileId IdentityAt(const std::string& hostPath, std::string_view host, bool justFound) {
    struct stat st;
    const bool seen = justFound && Detail::JustLookedAt(hostPath, st) && !S_ISLNK(st.st_mode);
    if (!seen && stat(hostPath.c_str(), &st) != 0 && lstat(hostPath.c_str(), &st) != 0) return {};
    return {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            std::string(host)};
}

} // namespace

FileId IdentityOf(std::string_view name) {
    Detail::ResolvedFile where;
    if (Detail::ResolveFile(name, where) != ResultOk || !where.Found) return {};
    return IdentityAt(where.HostPath, where.Host, true);
}

FileId IdentityOfListed(std::string_view directory, std::string_view host) {
    Detail::ResolvedDir dir;
    FileId id;
    if (!host.empty() && Detail::ResolveDirectory(directory, dir) == ResultOk)
        id = IdentityAt(Detail::JoinHost(dir.HostPath, host), host, false);
    if (!id.Known) id = {true, 0, 0, std::string(host)};
    return id;
}

bool StillNames(std::string_view name, const FileId& id) {
    if (!id.Known) return true;
    const FileId now = IdentityOf(name);
    return now.Known && now.Device == id.Device && now.Inode == id.Inode && now.Host == id.Host;
}

} // namespace DosFiles
