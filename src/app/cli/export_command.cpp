// export: every session of the logs as CSV or JSON.
#include "app/cli/cli_text.h"
#include "app/cli/export_writer.h"
#include "app/cli/log_reading.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_scan.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Cli {

int RunExport(const std::vector<std::string>& argv) {
    const Arguments args = ParseArguments(argv, "export");
    if (!args.Error.empty()) return UsageError("export", args.Error);
    const bool csv = args.Has("--csv"), json = args.Has("--json");
    if (csv == json) return UsageError("export", "choose one of --csv and --json");
    Range range;
    if (const std::string error = ReadRange(args, range); !error.empty())
        return UsageError("export", error);
    std::vector<Log> logs;
    if (!LogsToRead(args.Words, logs)) return ExitError;

    ExportWriter writer;
    writer.Csv = csv;
    // Held back with the records until a log has been read: with none there is no output.
    writer.Append(csv ? "project,log,path,module,start,finish,elapsed_seconds,open\r\n" : "[");
    int warnings = 0, read = 0;
    ProjectLog::ReadLock lock;
    ProjectLog::FilesRead filesRead;
    for (const Log& log : logs) {
        const ProjectLog::LogSource& source = log.Source;
        writer.StartLog(FromCp437(source.Path),
                        SafeHost(!source.At.empty()    ? source.At
                                 : source.Host.empty() ? DosFiles::HostPathOf(source.Path)
                                                       : source.Host));
        const auto write = [&](const ProjectLog::SessionRecord& s, std::string_view title) {
            if (range.Holds(s.StartDay)) writer.Write(s, title);
        };
        const ProjectLog::LogScan scan = ScanLog(log, lock, filesRead, write);
        if (scan.ReadBefore || scan.NotALog || PassedOver(log, scan, warnings)) continue;
        if (const std::string problem = ProblemOf(log, scan); !problem.empty()) {
            writer.Flush();
            std::fflush(stdout);
            Complain(problem);
            return ExitError;
        }
        ++read;
        warnings += scan.Warnings;
    }
    DosFiles::Unlock(lock.Held); // writers wait for no reader of the output
    if (read == 0) return NoLogHere();
    if (json) writer.Append(writer.First ? "]\n" : "\n]\n");
    writer.Flush();
    return WarnedOr(warnings);
}

} // namespace Cli
