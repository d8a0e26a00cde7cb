#include "projectlog/overlaps.h"

#include "platform/dos/dos_files.h"

#include <algorithm>

namespace ProjectLog {
namespace {

constexpr size_t MaxLine = 255; // as report reads a log: a longer line is no session

} // namespace

bool LineOverlaps(std::string_view line, const TimeSpan& span, SessionRecord& record,
                  DateMemo& memo) {
    return line.size() <= MaxLine && ReadSessionRecord(line, record, memo) && !record.Open &&
           Overlapping(SpanOf(record), span);
}

namespace {

// Gives each line of the log and its number to take until it returns true;
// numbered as check numbers them: text after a byte 26 goes on with its line.
template <typename Take>
uint8_t ReadLines(const std::string& name, const std::string& hostPath, Take&& take) {
    DosFiles::TextFile file;
    if (name.empty()) {
        DosFiles::ResetHost(file, hostPath);
    } else {
        DosFiles::Assign(file, name);
        DosFiles::Reset(file);
    }
    if (const uint8_t code = DosFiles::TakeResultCode()) return code;
    DosFiles::ReadAsOpened(file);
    std::string spill;
    std::string_view line;
    long long number = 0;
    bool done = false, midLine = false;
    do {
        while (!done && DosFiles::NextLine(file, spill, line, MaxLine)) done = take(line, ++number);
        if (done || !DosFiles::SkipEndMark(file, midLine)) break;
        if (midLine) --number;
    } while (true);
    DosFiles::Close(file);
    return DosFiles::TakeResultCode();
}

} // namespace

FoundOverlap FindOverlapInLog(const std::string& name, const TimeSpan& span, long long skip) {
    FoundOverlap found;
    SessionRecord record;
    DateMemo memo;
    found.Failure = ReadLines(name, "", [&](std::string_view line, long long number) {
        if (number == skip || !LineOverlaps(line, span, record, memo)) return false;
        found.Line = number;
        found.Module = std::string(record.Module);
        const int64_t from = MomentOf(record.StartDay, record.Start);
        found.Span = {from, from - record.Start + FinishSeconds(record)};
        return true;
    });
    return found;
}

std::vector<SpanEntry> SpansOfLog(const std::string& name, const std::string& hostPath,
                                  uint8_t& failure) {
    std::vector<SpanEntry> spans;
    SessionRecord record;
    DateMemo memo;
    failure = ReadLines(name, hostPath, [&](std::string_view line, long long number) {
        if (line.size() <= MaxLine && ReadSessionRecord(line, record, memo) && !record.Open)
            spans.push_back(EntryOf(SpanOf(record), number));
        return false;
    });
    return spans;
}

std::vector<LineOverlap> OverlapsAmong(std::vector<SpanEntry>& entries) {
    const auto earlier = [](const SpanEntry& a, const SpanEntry& b) {
        return a.From != b.From ? a.From < b.From : a.Length < b.Length;
    };
    // A log is kept in time order but for lines added afterwards.
    if (!std::is_sorted(entries.begin(), entries.end(), earlier))
        std::stable_sort(entries.begin(), entries.end(), earlier);
    std::vector<LineOverlap> found;
    int64_t reach = INT64_MIN; // the latest finish of the entries before
    uint32_t reacher = 0;
    for (const SpanEntry& e : entries) {
        if (e.From < reach) found.push_back({std::max(e.Line, reacher), std::min(e.Line, reacher)});
        const int64_t to = e.From + e.Length;
        if (to > reach) {
            reach = to;
            reacher = e.Line;
        }
    }
    std::sort(found.begin(), found.end(), [](const LineOverlap& a, const LineOverlap& b) {
        return a.Line != b.Line ? a.Line < b.Line : a.Other < b.Other;
    });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const LineOverlap& a, const LineOverlap& b) {
                                return a.Line == b.Line && a.Other == b.Other;
                            }),
                found.end());
    return found;
}

} // namespace ProjectLog
