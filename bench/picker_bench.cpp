// Page turns of the file picker on a directory of 100,000 files, mapped as C:.
#include "picker/picker.h"

#include "scratch_drive.h"

#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/dos/dos_files.h"
#include "screen/windows.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr int EntryCount = 100000;
// Rounds up so that a partly filled last page counts too: with a PageSize of 30, (100000 + 29) /
// 30 would give 3334, the last page holding 10 files.
constexpr int PageCount = (EntryCount + Picker::PageSize - 1) / Picker::PageSize;
constexpr const char* Pattern = "C:\\*.*";

// The directory is made once for the whole run and removed at exit.
void MakeEntries(const std::string& root) {
    char name[32];
    for (int i = 0; i < EntryCount; ++i) {
        // Zero padding keeps name order equal to creation order, and F plus seven digits just
        // fills the eight characters of a DOS name.
        std::snprintf(name, sizeof name, "/F%07d.LOG", i);
        const int fd = ::open((root + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + root + name);
        ::close(fd);
    }
}

// The static drive is built by whichever benchmark calls this first and shared by the rest. Call
// it before the timing loop, or making the files would be measured.
void NeedDrive() {
    static Bench::ScratchDrive drive(MakeEntries);
    Screen::OpenWindow(Screen::Window(Screen::PickerWindow));
}

void OpenOnFirstPage(Picker::EntryPage& page) {
    page.PageNo = 1;
    Picker::ReadPage(page, 1, Pattern, Picker::ListEverything);
    // A full page with more to follow proves the mapping works; otherwise an empty listing could
    // be timed unnoticed.
    if (page.Count != Picker::PageSize || page.More != 1)
        throw std::runtime_error("the directory did not list as expected");
}

void BM_FirstPage(benchmark::State& state) {
    NeedDrive();
    Picker::EntryPage page;
    for (auto _ : state) {
        OpenOnFirstPage(page);
        benchmark::DoNotOptimize(page.Count);
    }
    state.SetItemsProcessed(state.iterations() * Picker::PageSize);
}
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMicrosecond);

void BM_ForwardTurn(benchmark::State& state) {
    NeedDrive();
    Picker::EntryPage page;
    OpenOnFirstPage(page);
    for (auto _ : state) {
        // After the last page the rewind happens with the timer paused, so each iteration times
        // one forward turn.
        if (page.More == 0) {
            state.PauseTiming();
            OpenOnFirstPage(page);
            state.ResumeTiming();
        }
        Picker::ReadPage(page, page.PageNo + 1, Pattern, Picker::ListEverything);
        benchmark::DoNotOptimize(page.Count);
    }
    state.SetItemsProcessed(state.iterations() * Picker::PageSize);
}
BENCHMARK(BM_ForwardTurn)->Unit(benchmark::kMicrosecond);

// A step back from page `from` to the one before it re-reads the pages in front.
void BM_StepBack(benchmark::State& state) {
    NeedDrive();
    const int from = static_cast<int>(state.range(0));
    Picker::EntryPage page;
    OpenOnFirstPage(page);
    while (page.PageNo < from) Picker::ReadPage(page, page.PageNo + 1, Pattern, 0);
    for (auto _ : state) {
        Picker::ReadPage(page, from - 1, Pattern, Picker::ListEverything);
        benchmark::DoNotOptimize(page.Count);
        state.PauseTiming();
        // Returns to `from` untimed, so that every iteration steps back from the same page.
        Picker::ReadPage(page, from, Pattern, Picker::ListEverything);
        state.ResumeTiming();
    }
    // Counts the entries of all pages up to the target: from 2 that is one page, from 10 it is
    // nine.
    state.SetItemsProcessed(state.iterations() * int64_t{from - 1} * Picker::PageSize);
}
// The smallest argument is 2, since the step back must land on page 1 or later.
BENCHMARK(BM_StepBack)->Arg(2)->Arg(PageCount / 2)->Arg(PageCount)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
