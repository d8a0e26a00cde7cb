// A fresh directory under /tmp mapped as drive C: and made current, with a
// fresh headless console; removed when the benchmark ends.
#pragma once
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_files.h"
#include "screen/windows.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace Bench {

class ScratchDrive {
  public:
    // fill runs in the new directory before the drive is mapped.
    explicit ScratchDrive(const std::function<void(const std::string&)>& fill = {}) {
        char tmpl[] = "/tmp/quorvant-bench-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
        Root = tmpl;
        if (fill) fill(Root);
        setenv("QUORVANT_DRIVE_C", Root.c_str(), 1);
        std::filesystem::current_path(Root);
        DosFiles::StartFailure why;
        if (!DosFiles::StartUp(why)) throw std::runtime_error("drive start-up: " + why.Directory);
        Headless::Reset();
        Console::StartUp();
        Screen::UseColourPalette();
    }
    ~ScratchDrive() {
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(Root, ec);
    }
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    std::string Root;
};

} // namespace Bench
