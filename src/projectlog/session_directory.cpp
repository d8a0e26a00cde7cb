#include "projectlog/session_directory.h"

#include "commands/commands.h"
#include "platform/dos/dos_files.h"

#include <string_view>

namespace ProjectLog {
namespace {

bool IsDriveRoot(std::string_view dir) {
    return dir.size() <= 3;
}

// The DOS form of the directory that holds dir, which is no drive root.
std::string Parent(std::string_view dir) {
    const size_t slash = dir.rfind('\\');
    return std::string(dir.substr(0, slash <= 2 ? 3 : slash));
}

} // namespace

std::string SessionDirectoryFrom(std::string dir) {
    for (;;) {
        const std::string name =
            (IsDriveRoot(dir) ? dir : dir + "\\") + std::string(Commands::StartTimeFileName);
        // Whatever stands under the name, readable or not: its lookup tells.
        if (DosFiles::IdentityOf(name).Known) return dir;
        if (IsDriveRoot(dir)) return "";
        dir = Parent(dir);
    }
}

std::string SessionDirectoryAbove() {
    const std::string here = DosFiles::CurrentDirectory(0);
    if (IsDriveRoot(here)) return "";
    return SessionDirectoryFrom(Parent(here));
}

} // namespace ProjectLog
