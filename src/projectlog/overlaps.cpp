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

FoundOverlap FindOverlapInLog(const std::string& name, const TimeSpan& span, long long skip) {
    FoundOverlap found;
    DosFiles::TextFile file;
    DosFiles::Assign(file, name);
    DosFiles::Reset(file);
    if (const uint8_t code = DosFiles::TakeResultCode()) {
        found.Failure = code;
        return found;
    }
    DosFiles::ReadAsOpened(file);
    SessionRecord record;
    DateMemo memo;
    std::string spill;
    std::string_view line;
    long long number = 0;
    // Numbered as check numbers them: text after a byte 26 goes on with its line.
    for (bool midLine = false; found.Line == 0;) {
        while (DosFiles::NextLine(file, spill, line, MaxLine)) {
            if (++number != skip && LineOverlaps(line, span, record, memo)) {
                found.Line = number;
                found.Module = std::string(record.Module);
                found.Span = SpanOf(record);
                break;
            }
        }
        if (found.Line != 0 || !DosFiles::SkipEndMark(file, midLine)) break;
        if (midLine) --number;
    }
    DosFiles::Close(file);
    if (const uint8_t code = DosFiles::TakeResultCode()) found.Failure = code;
    return found;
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
