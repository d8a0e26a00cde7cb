/*
 * Gives a test its own drive C: by making a scratch directory on the host, pointing an environment
 * variable at it and starting the DOS file layer again. The constructor also moves the process
 * into the new root, and the destructor moves it back and deletes the scratch directory.
 * Environment and current directory belong to the whole process, so two of these objects should
 * not overlap.
 */
#include "support/temp_drive.h"

#include "platform/dos/dos_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace TestSupport {
namespace {

void ClearDriveSettings() {
    for (char l = 'A'; l <= 'Z'; ++l) unsetenv((std::string("QUORVANT_DRIVE_") + l).c_str());
}

void Restart() {
    DosFiles::StartFailure why;
    // ADD_FAILURE marks the test failed but lets it run on.
    if (!DosFiles::StartUp(why)) ADD_FAILURE() << "drive start-up failed: " << why.Directory;
    DosFiles::TakeResultCode();
}

} // namespace

TempDrive::TempDrive() {
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/quorvant-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    Base = made;
    RootPath = Base + "/c";
    std::filesystem::create_directory(RootPath);
    OldCwd = std::filesystem::current_path().string();
    ClearDriveSettings();
    setenv("QUORVANT_DRIVE_C", RootPath.c_str(), 1);
    std::filesystem::current_path(RootPath);
    Restart();
}

TempDrive::~TempDrive() {
    // With an error_code these calls report failure without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(OldCwd, ec);
    ClearDriveSettings();
    // Deleting the entries needs owner write and search permission on Base, which a test may have
    // taken away.
    std::filesystem::permissions(Base, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Base, ec);
}

std::string TempDrive::HostPath(const std::string& relative) const {
    return relative.empty() ? RootPath : RootPath + "/" + relative;
}

void TempDrive::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(HostPath(relative), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempDrive::ReadFile(const std::string& relative) const {
    // A file that can't be opened reads as an empty string; Exists tells the two apart.
    std::ifstream in(HostPath(relative), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDrive::Exists(const std::string& relative) const {
    return std::filesystem::exists(HostPath(relative));
}

void TempDrive::MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(HostPath(relative));
}

std::vector<std::string> TempDrive::RootFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(RootPath))
        if (e.path().filename() != ".quorvant") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Expects a capital: 'D' makes Base/d and sets QUORVANT_DRIVE_D, and ClearDriveSettings unsets
// only A to Z.
std::string TempDrive::MapDrive(char letter) {
    const std::string path = Base + "/" + std::string(1, static_cast<char>(tolower(letter)));
    std::filesystem::create_directory(path);
    setenv((std::string("QUORVANT_DRIVE_") + letter).c_str(), path.c_str(), 1);
    Restart();
    return path;
}

} // namespace TestSupport
