// A temporary host directory mapped as drive C: and made current, for tests
// that touch files. Nothing outside it is ever touched.
#pragma once
#include <string>
#include <vector>

namespace TestSupport {

class TempDrive {
  public:
    TempDrive(); // maps C: to a new empty directory and makes its root current
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    const std::string& Root() const { return RootPath; }
    // Host path of a path relative to the root, '/' separated.
    std::string HostPath(const std::string& relative) const;
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    void MakeDir(const std::string& relative) const;
    // The names in the root, sorted, to see that nothing is left lying about;
    // the writers' lock directory .quorvant is left out.
    std::vector<std::string> RootFiles() const;
    // Maps another drive letter to a new directory beside the root; gives its host path.
    std::string MapDrive(char letter);

  private:
    std::string RootPath;
    std::string OldCwd;
    std::string Base;
};

} // namespace TestSupport
