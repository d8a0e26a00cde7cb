#include "platform/dos/program_files.h"

#include "platform/host/process_identity.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ProgramFiles {
namespace {

std::optional<std::string>& Override() {
    static std::optional<std::string> dir;
    return dir;
}

} // namespace

std::string ProgramDirectory() {
    if (Override()) return *Override();
    const std::filesystem::path self = Host::ProgramPath();
    if (!self.is_absolute()) return "";
    return self.parent_path().string();
}

void NoteInvocation(const char* argv0) {
    Host::NoteInvocation(argv0);
}

void SetProgramDirectory(std::string_view hostDir) {
    Override() = std::string(hostDir);
}

std::vector<std::string> DataDirectories() {
    const std::string dir = ProgramDirectory();
    if (dir.empty()) return {};
    const std::filesystem::path here(dir);
    // Lexically, so a message names /usr/share/quorvant rather than /usr/bin/../share/quorvant.
    const std::filesystem::path share = (here / ".." / "share" / "quorvant").lexically_normal();
    return {share.string(), here.lexically_normal().string()};
}

std::string FindDataFile(std::string_view name) {
    for (const std::string& dir : DataDirectories()) {
        const std::string path = (std::filesystem::path(dir) / name).string();
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0)
            return path;
    }
    return "";
}

} // namespace ProgramFiles
