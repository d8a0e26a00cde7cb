// A scratch directory mapped as drive C: and made current for the whole fuzz
// run, removed again at exit, so harnesses that go through the file layer
// never touch anything else.
#pragma once
#include "platform/dos/dos_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace FuzzDrive {

inline std::string& Root() {
    static std::string root;
    return root;
}

inline void RemoveRoot() {
    std::error_code ec;
    std::filesystem::remove_all(Root(), ec);
}

inline void WriteHostFile(const std::string& relative, std::string_view bytes) {
    std::ofstream out(Root() + "/" + relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadHostFile(const std::string& relative) {
    std::ifstream in(Root() + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Make() {
    // Under TMPDIR when set, so a run that stops on a crash (no exit handlers) leaves
    // its drive where the caller cleans up.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorvant-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    Root() = pattern;
    std::atexit(RemoveRoot);
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        unsetenv((std::string("QUORVANT_DRIVE_") + letter).c_str());
    setenv("QUORVANT_DRIVE_C", Root().c_str(), 1);
    // The drive layer takes its current directory from the process's once, at
    // start-up; going back afterwards keeps relative paths given to libFuzzer valid.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Root());
    DosFiles::StartFailure why;
    if (!DosFiles::StartUp(why)) {
        std::fprintf(stderr, "drive start-up failed in %s\n", why.Directory.c_str());
        std::abort();
    }
    DosFiles::TakeResultCode();
    std::filesystem::current_path(before);
}

} // namespace FuzzDrive
