// End session and the viewer's page turn, in process over the headless console,
// on small and large files: neither may take longer as the file grows.
#include "app/project_commands.h"
#include "input/viewer.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_files.h"
#include "projectlog/sessions.h"
#include "scratch_drive.h"
#include "screen/windows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

Bench::ScratchDrive& Drive() {
    static Bench::ScratchDrive drive;
    return drive;
}

// Repeats `line` up to about `size` bytes below a log's three head lines.
void WriteFile(const std::string& name, long long size, const std::string& line) {
    std::string chunk;
    while (chunk.size() < (1u << 20)) chunk += line;
    std::ofstream out(Drive().Root + "/" + name, std::ios::binary | std::ios::trunc);
    out << "                                     ALPHA\r\n"
           "  Time used so far :001:30:30\r\n"
           "    Module         Date           Start         Finish        Elapsed Time\r\n";
    // Whole lines only: a line cut at the end would make the log no log to end a session in.
    for (long long left = size; left > 0; left -= static_cast<long long>(chunk.size())) {
        const long long lines = std::max<long long>(1, std::min<long long>(left, chunk.size()) /
                                                           static_cast<long long>(line.size()));
        out.write(chunk.data(), static_cast<std::streamsize>(lines * line.size()));
    }
    out.close();
    sync(); // so that End session's flush to disk pays for its own bytes only
}

void BM_EndSession(benchmark::State& state) {
    Drive();
    const long long size = state.range(0);
    WriteFile("LOG.TXT", size,
              "DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30\r\n");
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::ofstream st(Drive().Root + "/ST_TIME.TMP", std::ios::binary | std::ios::trunc);
            st << "C:\\LOG.TXT 09:00:00\r\n";
            // The half-line that Begin session leaves open.
            std::ofstream log(Drive().Root + "/LOG.TXT", std::ios::binary | std::ios::app);
            log << "DESIGN         MAR 7, 1988      09:00:00";
        }
        state.ResumeTiming();
        App::RunEndSession();
        if (DosFiles::TakeResultCode() != DosFiles::ResultOk || Headless::BellCount() != 0)
            throw std::runtime_error("End session failed");
    }
    std::filesystem::remove(Drive().Root + "/LOG.TXT");
}
BENCHMARK(BM_EndSession)
    ->Arg(1 << 10)
    ->Arg(100 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// A log whose first line is 16 MB long: the running total is looked for in a
// bounded head only, so End session answers "not a project log" at once.
void BM_EndSessionLongFirstLine(benchmark::State& state) {
    Drive();
    const std::string path = Drive().Root + "/LONG.TXT";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string chunk(1 << 20, 'T');
        for (long long left = state.range(0); left > 0;
             left -= static_cast<long long>(chunk.size()))
            out.write(chunk.data(),
                      static_cast<std::streamsize>(std::min<long long>(left, chunk.size())));
        out << "\r\n  Time used so far :000:00:00\r\nDESIGN         MAR 7, 1988      09:00:00";
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(Drive().Root + "/ST_TIME.TMP", std::ios::binary | std::ios::trunc)
            << "C:\\LONG.TXT 09:00:00\r\n";
        state.ResumeTiming();
        const ProjectLog::EndResult r = ProjectLog::EndSession("MAR 7, 1988", "10:00:00");
        if (r.Outcome != ProjectLog::EndOutcome::NotALog)
            throw std::runtime_error("End session took a 16 MB first line for a log");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_EndSessionLongFirstLine)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->Iterations(20);

// Pages through the first `pages` screens of the file and leaves with ESC; the
// time per page is the figure.
void BM_ViewerPage(benchmark::State& state) {
    Drive();
    const long long size = state.range(0);
    constexpr int Pages = 200;
    WriteFile(
        "BIG.TXT", size,
        "A line of text for the viewer, long enough to be cut at the window's edge......\r\n");
    for (auto _ : state) {
        int left = Pages;
        Headless::SetIdleHook([&] { Headless::PushKey(--left > 0 ? ' ' : 27); });
        Input::ViewFile("BIG.TXT");
        Headless::SetIdleHook(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * Pages);
    std::filesystem::remove(Drive().Root + "/BIG.TXT");
}
BENCHMARK(BM_ViewerPage)->Arg(1 << 20)->Arg(1 << 30)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
