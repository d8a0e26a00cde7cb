// Runs one whole-file operation on a log, for the crash-state test:
//
//   crash_ops rename OLD NEW
//   crash_ops zap NAME
//
// The names are DOS names, taken from the current directory. Exits 0 when the
// operation was done, 1 when it was not (its outcome and code on stderr), 2 on
// wrong arguments or a drive start-up that failed.
#include "platform/dos/dos_files.h"
#include "projectlog/log_file_operations.h"

#include <clocale>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    const std::string_view op = argc >= 2 ? argv[1] : "";
    if (!((op == "rename" && argc == 4) || (op == "zap" && argc == 3))) {
        std::fprintf(stderr, "usage: crash_ops rename OLD NEW | crash_ops zap NAME\n");
        return 2;
    }
    DosFiles::StartFailure why;
    if (!DosFiles::StartUp(why)) {
        std::fprintf(stderr, "crash_ops: drive start-up failed: %s\n", why.Directory.c_str());
        return 2;
    }
    const ProjectLog::FileResult result = op == "rename"
                                              ? ProjectLog::RenameProject(argv[2], argv[3])
                                              : ProjectLog::ZapProject(argv[2]);
    if (result.Outcome == ProjectLog::FileOutcome::Done) return 0;
    std::fprintf(stderr, "crash_ops: %s: outcome %d, code %d\n", argv[1],
                 static_cast<int>(result.Outcome), static_cast<int>(result.Failure));
    return 1;
}
