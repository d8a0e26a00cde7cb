// Drives, current directories, path resolution and the pending result code.
#include "platform/dos/dos_files.h"

#include "platform/dos/dos_internal.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace DosFiles {
namespace Detail {
void ForgetSearches();
} // namespace Detail

namespace {

using Detail::Component;

struct Drive {
    bool Mapped = false;
    std::string Root; // host path, no trailing '/' except for "/"
    std::vector<Component> Current;
};

std::array<Drive, 26> Drives;
int CurrentDrive = 2;
uint8_t Pending = ResultOk;

std::string HostPathOf(const Drive& drive, const std::vector<Component>& parts) {
    std::string path = drive.Root;
    for (const Component& c : parts) path = Detail::JoinHost(path, c.Host);
    return path;
}

std::string CanonicalRoot(const std::string& setting, const std::string& cwd) {
    std::string path = setting[0] == '/' ? setting : cwd + "/" + setting;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The working directory, or a directory on its way, is canonical as
    // getcwd gives it: no link, "." or ".." to follow.
    if (cwd.compare(0, path.size(), path) == 0 &&
        (cwd.size() == path.size() || cwd[path.size()] == '/' || path == "/"))
        return path;
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        free(real);
    } else {
        path = std::filesystem::path(path).lexically_normal().string();
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The part of path below root, or false when root does not contain it.
bool Below(const std::string& root, const std::string& path, std::string& rest) {
    if (root == "/") {
        rest = path.substr(1);
        return true;
    }
    if (path.compare(0, root.size(), root) != 0) return false;
    if (path.size() == root.size()) {
        rest.clear();
        return true;
    }
    if (path[root.size()] != '/') return false;
    rest = path.substr(root.size() + 1);
    return true;
}

// The deepest mapped drive whose root holds the absolute host path, and the
// part of path below that root; -1 for none.
int DriveHolding(const std::string& path, std::string& rest) {
    int best = -1;
    for (int d = 0; d < 26; ++d) {
        std::string below;
        if (!Drives[d].Mapped || !Below(Drives[d].Root, path, below)) continue;
        if (best < 0 || Drives[d].Root.size() > Drives[best].Root.size()) {
            best = d;
            rest = below;
        }
    }
    return best;
}

// The names of a host path between its slashes, empty ones dropped.
std::vector<std::string> HostParts(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

struct ParsedPath {
    int Drive = 0;
    bool Absolute = false;
    std::vector<std::string_view> Parts; // the last one may be empty
};

uint8_t Parse(std::string_view path, ParsedPath& out) {
    out = ParsedPath{};
    out.Drive = CurrentDrive;
    if (path.size() >= 2 && path[1] == ':') {
        const char letter = static_cast<char>(path[0] & ~0x20);
        if (letter < 'A' || letter > 'Z' || !Drives[letter - 'A'].Mapped) return ResultInvalidDrive;
        out.Drive = letter - 'A';
        path.remove_prefix(2);
    }
    out.Absolute = !path.empty() && IsSeparator(path[0]);
    if (out.Absolute) path.remove_prefix(1);
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            out.Parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return ResultOk;
}

// The parts of the starting directory with the host directory each lies in:
// where a directory may be passed through but not listed, they are the only
// way back to the host spelling of a name.
std::vector<std::pair<std::string, Component>> StartPathParts;

// Finds a DOS name in a host directory; false when there is no such entry.
// Hidden entries are found only with hiddenToo. listError is 0, or errno when
// the directory could not be listed.
bool Lookup(const std::string& hostDir, const std::string& dos, bool hiddenToo, std::string& host,
            int& listError) {
    if (Detail::FindHostName(hostDir, dos, hiddenToo, host, listError)) return true;
    if (listError == 0) return false;
    // A directory that may be passed through but not listed: the way back in.
    for (const auto& [dir, part] : StartPathParts)
        if (dir == hostDir && part.Dos == dos) {
            host = part.Host;
            return true;
        }
    return false;
}

// Walks the directory parts of a parsed path from its starting directory.
uint8_t Walk(const ParsedPath& parsed, size_t count, Detail::ResolvedDir& out) {
    const Drive& drive = Drives[parsed.Drive];
    out.Drive = parsed.Drive;
    out.Parts = parsed.Absolute ? std::vector<Component>{} : drive.Current;
    out.HostPath = HostPathOf(drive, out.Parts);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view part = parsed.Parts[i];
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!out.Parts.empty()) out.Parts.pop_back();
            out.HostPath = HostPathOf(drive, out.Parts);
            continue;
        }
        std::string dos, host;
        int listError = 0;
        if (!DosNames::NormalizeTyped(part, dos)) return ResultPathNotFound;
        // A hidden directory may be passed through, so that a working directory
        // inside one keeps a name.
        if (!Lookup(out.HostPath, dos, true, host, listError)) return ResultPathNotFound;
        const std::string next = Detail::JoinHost(out.HostPath, host);
        if (!Detail::KnownDirectory(next)) {
            // What the lookup's lstat saw, unless it saw a link to follow.
            struct stat st;
            const bool seen = Detail::JustLookedAt(next, st) && !S_ISLNK(st.st_mode);
            if ((!seen && stat(next.c_str(), &st) != 0) || !S_ISDIR(st.st_mode))
                return ResultPathNotFound;
            Detail::NoteDirectory(next);
        }
        out.Parts.push_back({host, dos});
        out.HostPath = next;
    }
    return ResultOk;
}

} // namespace

namespace Detail {

void Fail(uint8_t code) {
    if (Pending == ResultOk) Pending = code;
}

uint8_t CodeForOpenError(int error) {
    switch (error) {
    case ENOENT:
    case ENAMETOOLONG:
        return ResultBadName;
    case ENOTDIR:
        return ResultPathNotFound;
    case ENOSPC:
    case EDQUOT:
        return ResultDiskFull;
    case EMFILE:
    case ENFILE:
        return 4; // too many open files
    default:
        return ResultAccessDenied;
    }
}

uint8_t CodeForWriteError(int error) {
    return error == ENOSPC || error == EDQUOT ? ResultDiskFull : ResultWriteFault;
}

std::string JoinHost(const std::string& dir, std::string_view name) {
    std::string path = dir;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

bool IsRoot(const ResolvedDir& dir) {
    return dir.Parts.empty();
}

std::string DosFormOf(const ResolvedDir& dir, std::string_view name) {
    std::string text = std::string(1, static_cast<char>('A' + dir.Drive)) + ":\\";
    for (size_t i = 0; i < dir.Parts.size(); ++i) {
        if (i > 0) text += '\\';
        text += dir.Parts[i].Dos;
    }
    if (!name.empty() && !dir.Parts.empty()) text += '\\';
    text += name;
    return text;
}

uint8_t ResolveDirectory(std::string_view path, ResolvedDir& out) {
    ParsedPath parsed;
    if (const uint8_t code = Parse(path, parsed)) return code;
    return Walk(parsed, parsed.Parts.size(), out);
}

uint8_t ResolveSearch(std::string_view path, ResolvedDir& dir, std::string& mask) {
    ParsedPath parsed;
    if (const uint8_t code = Parse(path, parsed)) return code;
    mask = std::string(parsed.Parts.back());
    if (const uint8_t code = Walk(parsed, parsed.Parts.size() - 1, dir)) return code;
    return DosFormOf(dir, mask).size() > MaxPathLength ? ResultNameTooLong : ResultOk;
}

uint8_t ResolveFile(std::string_view path, ResolvedFile& out, bool lookUp) {
    ParsedPath parsed;
    if (const uint8_t code = Parse(path, parsed)) return code;
    // A file whose directory is missing is simply a file that is not there.
    if (Walk(parsed, parsed.Parts.size() - 1, out.Dir) != ResultOk) return ResultBadName;
    const std::string_view last = parsed.Parts.back();
    if (last == "." || last == ".." || !DosNames::NormalizeTyped(last, out.Dos))
        return ResultBadName;
    if (DosFormOf(out.Dir, out.Dos).size() > MaxPathLength) return ResultNameTooLong;
    if (!lookUp) return ResultOk;
    int listError = 0;
    // A hidden file is never opened, erased or renamed by a name the user never saw.
    out.Found = Lookup(out.Dir.HostPath, out.Dos, false, out.Host, listError);
    if (listError == ENOENT || listError == ENOTDIR) return ResultBadName;
    if (!out.Found) out.Host = out.Dos;
    out.HostPath = JoinHost(out.Dir.HostPath, out.Host);
    return ResultOk;
}

int OpenByDosName(std::string_view name, int flags, struct stat& st, uint8_t& code, bool askLate) {
    ResolvedFile where;
    if ((code = ResolveFile(name, where, false)) != ResultOk) return -1;
    // Opened, not first looked up, unless this call found it under another
    // spelling: a lookup costs a call, and would find this spelling first.
    if (!KnownElsewhere(where.Dir.HostPath, where.Dos)) {
        const std::string path = JoinHost(where.Dir.HostPath, where.Dos);
        const int fd = askLate ? OpenAskingLate(where.Dir.HostPath, path, flags, st)
                               : OpenRegular(path, flags, st);
        if (fd >= 0) {
            FoundAsItself(where.Dir.HostPath, where.Dos);
            return fd;
        }
        // There under this spelling, as a lookup would have found it: its open fails alike.
        if (errno != ENOENT) {
            code = CodeForOpenError(errno);
            return -1;
        }
    }
    if ((code = ResolveFile(name, where)) != ResultOk) return -1;
    if (!where.Found) {
        code = ResultBadName;
        return -1;
    }
    const int fd = askLate ? OpenAskingLate(where.Dir.HostPath, where.HostPath, flags, st)
                           : OpenRegular(where.HostPath, flags, st);
    if (fd < 0) code = CodeForOpenError(errno);
    return fd;
}

} // namespace Detail

bool StartUp(StartFailure& why) {
    Pending = ResultOk;
    StartPathParts.clear();
    Detail::ForgetTables();
    Detail::ForgetSearches();
    char* here = getcwd(nullptr, 0);
    if (here == nullptr) {
        why = {StartOutcome::NoWorkingDirectory, "", {}};
        return false;
    }
    const std::string cwd = here;
    free(here);
    bool any = false;
    for (int d = 0; d < 26; ++d) {
        Drives[d] = Drive{};
        const std::string name = std::string("QUORVANT_DRIVE_") + static_cast<char>('A' + d);
        const char* setting = getenv(name.c_str());
        if (setting == nullptr || *setting == '\0') continue;
        Drives[d].Mapped = true;
        Drives[d].Root = CanonicalRoot(setting, cwd);
        any = true;
    }
    if (!any) {
        Drives[2].Mapped = true;
        Drives[2].Root = "/";
    }
    std::string rest;
    const int best = DriveHolding(cwd, rest);
    if (best < 0) {
        why = {StartOutcome::OnNoDrive, cwd, {}};
        return false;
    }
    CurrentDrive = best;
    std::string host = Drives[best].Root;
    for (const std::string& name : HostParts(rest)) {
        Drives[best].Current.push_back({name, Detail::DosNameOf(host, name)});
        StartPathParts.push_back({host, Drives[best].Current.back()});
        host = Detail::JoinHost(host, name);
    }
    return true;
}

uint8_t TakeResultCode() {
    const uint8_t code = Pending;
    Pending = ResultOk;
    return code;
}

std::string CurrentDirectory(int drive) {
    const int d = drive == 0 ? CurrentDrive : drive - 1;
    if (d < 0 || d >= 26) return "C:\\";
    Detail::ResolvedDir dir;
    dir.Drive = d;
    if (Drives[d].Mapped) dir.Parts = Drives[d].Current;
    return Detail::DosFormOf(dir);
}

std::string FullName(std::string_view path) {
    ParsedPath parsed;
    Detail::ResolvedDir dir;
    if (Parse(path, parsed) != ResultOk) return "";
    const std::string_view last = parsed.Parts.back();
    const bool namesDirectory = last.empty() || last == "." || last == "..";
    const size_t walked = namesDirectory ? parsed.Parts.size() : parsed.Parts.size() - 1;
    if (Walk(parsed, walked, dir) != ResultOk) return "";
    if (namesDirectory) return Detail::DosFormOf(dir);
    std::string name;
    if (DosNames::HasWildcard(last) || !DosNames::NormalizeTyped(last, name))
        name = std::string(last);
    return Detail::DosFormOf(dir, name);
}

void ChangeDirectory(std::string_view path) {
    ParsedPath parsed;
    if (path.empty()) return Detail::Fail(ResultPathNotFound);
    if (const uint8_t code = Parse(path, parsed)) return Detail::Fail(code);
    const bool driveGiven = path.size() >= 2 && path[1] == ':';
    if (driveGiven && path.size() == 2) {
        CurrentDrive = parsed.Drive;
        return;
    }
    Detail::ResolvedDir dir;
    if (const uint8_t code = Walk(parsed, parsed.Parts.size(), dir)) return Detail::Fail(code);
    if (access(dir.HostPath.c_str(), X_OK) != 0) return Detail::Fail(ResultAccessDenied);
    Drives[dir.Drive].Current = std::move(dir.Parts);
    if (driveGiven) CurrentDrive = parsed.Drive;
}

std::string DriveRoot(char letter) {
    const int d = (letter & ~0x20) - 'A';
    if (d < 0 || d >= 26 || !Drives[d].Mapped) return "";
    return Drives[d].Root;
}

std::string CurrentHostDirectory() {
    return HostPathOf(Drives[CurrentDrive], Drives[CurrentDrive].Current);
}

namespace {

// The DOS name by which the file layer finds host in the host directory dir;
// empty when none leads there.
std::string DosNameLeadingTo(const std::string& dir, const std::string& host, bool hiddenToo) {
    bool leadsBack = false;
    const std::string dos = Detail::DosNameOf(dir, host, &leadsBack);
    // Found leading back as hidden names are, it leads back as any other name is.
    if (leadsBack && (hiddenToo || host.empty() || host[0] != '.')) return dos;
    std::string found;
    int listError = 0;
    return Lookup(dir, dos, hiddenToo, found, listError) && found == host ? dos : "";
}

// An absolute host path split into its directory and its last name ("" for "/").
void SplitHost(const std::string& path, std::string& dir, std::string& last) {
    const size_t slash = path.rfind('/');
    dir = slash == 0 ? "/" : path.substr(0, slash);
    last = path.substr(slash + 1);
}

// What NameOfHostPath learns of the directories of one call's names, so that
// the names of one directory cost its links and DOS names once, not each time.
struct DirMemo {
    std::string Cwd; // the working directory, read at the first relative name
    // A directory as written, and the directory its links lead to ("" for none).
    std::map<std::string, std::string> Real;
    // A directory of a drive, and its place there (or why it has none).
    std::map<std::string, std::pair<HostPathOutcome, Detail::ResolvedDir>> Placed;
};

// Where the host directory dir stands on the drives, in at; OnNoDrive or
// NoDosName when it has no DOS form.
HostPathOutcome PlaceDirectory(const std::string& dir, Detail::ResolvedDir& at) {
    std::string rest;
    at.Drive = DriveHolding(dir, rest);
    if (at.Drive < 0) return HostPathOutcome::OnNoDrive;
    at.HostPath = Drives[at.Drive].Root;
    for (std::string& part : HostParts(rest)) {
        std::string dos = DosNameLeadingTo(at.HostPath, part, true);
        if (dos.empty()) return HostPathOutcome::NoDosName;
        at.HostPath = Detail::JoinHost(at.HostPath, part);
        at.Parts.push_back({std::move(part), std::move(dos)});
    }
    return HostPathOutcome::Named;
}

// What the host path dir/last is on the drives: dir an absolute directory that
// exists, last one name in it ("" for dir itself).
HostPathName NameWithin(const std::string& dir, const std::string& last, DirMemo& memo) {
    HostPathName out;
    out.Host = last.empty() ? dir : Detail::JoinHost(dir, last);
    struct stat st;
    out.Exists = lstat(out.Host.c_str(), &st) == 0;
    // Only a link needs a second look to tell whether a directory stands there.
    out.Directory = out.Exists && (S_ISLNK(st.st_mode) ? stat(out.Host.c_str(), &st) == 0 : true) &&
                    S_ISDIR(st.st_mode);
    std::string rest;
    if (DriveHolding(out.Host, rest) < 0) {
        out.Outcome = HostPathOutcome::OnNoDrive;
        return out;
    }
    // A directory, a drive's root among them, is placed whole; a directory passes by a hidden name.
    if (last.empty() || rest.empty() || out.Directory) {
        Detail::ResolvedDir at;
        out.Outcome = PlaceDirectory(out.Host, at);
        if (out.Outcome == HostPathOutcome::Named) out.Dos = Detail::DosFormOf(at);
        return out;
    }
    auto placed = memo.Placed.find(dir);
    if (placed == memo.Placed.end()) {
        Detail::ResolvedDir at;
        const HostPathOutcome outcome = PlaceDirectory(dir, at);
        placed = memo.Placed.emplace(dir, std::make_pair(outcome, std::move(at))).first;
    }
    const auto& [placement, at] = placed->second;
    if (placement != HostPathOutcome::Named) {
        out.Outcome = placement;
        return out;
    }
    std::string dos;
    if (!out.Exists) {
        out.Outcome = DosNames::NormalizeTyped(last, dos) ? HostPathOutcome::NewName
                                                          : HostPathOutcome::Missing;
    } else {
        // A file is never found by a dot name.
        dos = DosNameLeadingTo(at.HostPath, last, false);
        out.Outcome = dos.empty() ? HostPathOutcome::NoDosName : HostPathOutcome::Named;
    }
    if (!dos.empty()) out.Dos = Detail::DosFormOf(at, dos);
    return out;
}

// The directory the links of the absolute directory dir lead to; "" when none is there.
const std::string& RealDirectory(const std::string& dir, DirMemo& memo) {
    auto known = memo.Real.find(dir);
    if (known != memo.Real.end()) return known->second;
    std::string real;
    if (char* followed = realpath(dir.c_str(), nullptr)) {
        struct stat st;
        if (stat(followed, &st) == 0 && S_ISDIR(st.st_mode)) real = followed;
        free(followed);
    }
    return memo.Real.emplace(dir, std::move(real)).first->second;
}

HostPathName NameOfHostPath(std::string_view hostPath, DirMemo& memo) {
    HostPathName out;
    if (hostPath.empty()) return out;
    std::string path(hostPath);
    if (path[0] != '/') {
        if (memo.Cwd.empty()) {
            char* here = getcwd(nullptr, 0);
            if (here == nullptr) return out;
            memo.Cwd = here;
            free(here);
        }
        path = Detail::JoinHost(memo.Cwd, path);
    }
    out.Host = path;
    std::string dir, last;
    SplitHost(path, dir, last);
    if (last.empty() || last == "." || last == "..") {
        char* real = realpath(path.c_str(), nullptr);
        if (real == nullptr) return out;
        SplitHost(real, dir, last);
        free(real);
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return out;
    } else {
        dir = RealDirectory(dir, memo);
        if (dir.empty()) return out;
    }
    const HostPathName followed = NameWithin(dir, last, memo);
    if (followed.Outcome != HostPathOutcome::OnNoDrive) return followed;
    // A link inside a drive that leads out of it is passed through as the DOS
    // layer passes it; after a "..", only the host's reading is right.
    const std::vector<std::string> parts = HostParts(path);
    std::string written;
    for (const std::string& part : parts) {
        if (part == "..") return followed;
        if (part != ".") written += "/" + part;
    }
    if (written.empty()) return followed;
    SplitHost(written, dir, last);
    const HostPathName asWritten = NameWithin(dir, last, memo);
    return asWritten.Outcome == HostPathOutcome::OnNoDrive ? followed : asWritten;
}

} // namespace

HostPathName NameOfHostPath(std::string_view hostPath) {
    DirMemo memo;
    return NameOfHostPath(hostPath, memo);
}

std::vector<HostPathName> NamesOfHostPaths(const std::vector<std::string_view>& hostPaths) {
    DirMemo memo;
    std::vector<HostPathName> names;
    names.reserve(hostPaths.size());
    for (const std::string_view path : hostPaths) names.push_back(NameOfHostPath(path, memo));
    return names;
}

std::string DosNameOfHostPath(std::string_view hostPath) {
    const HostPathName name = NameOfHostPath(hostPath);
    return name.Outcome == HostPathOutcome::Named ? name.Dos : "";
}

} // namespace DosFiles
