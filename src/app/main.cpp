#include "app/startup.h"
#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "platform/dos/command_line.h"
#include "platform/dos/dos_files.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* Usage = "Usage: quorvant [C|M|B]\n"
                              "A full-screen time logger for projects.\n"
                              "  C       colour screen\n"
                              "  M or B  monochrome screen\n"
                              "  --help     show this text\n"
                              "  --version  show the version\n"
                              "Settings: QUORVANT_DRIVE_<letter> maps a drive to a directory;\n"
                              "QUORVANT_PRINTER names the printer file, or |command.\n";

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quorvant %s\n", QUORVANT_VERSION);
        return 0;
    }
    CommandLine::Set(argc, argv);
    std::string whyNot;
    if (!DosFiles::StartUp(whyNot)) {
        std::fprintf(stderr, "quorvant: %s\n", whyNot.c_str());
        return 1;
    }
    Backend::Open();
    Console::StartUp();
    App::RunProgram();
}
