#include "projectlog/log_ends.h"

#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace ProjectLog {
namespace {

// More than any session line, so the last one is read whole.
constexpr long long TailBytes = 1024;
// Appending cuts the run of byte 26 that ends the log within this many bytes of its end.
constexpr long long CutWindow = 128;
constexpr long long CountChunk = 64 * 1024;
constexpr char EndOfFile = 26;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Where a log's ends are read from: the file a plan opened, or one opened to read.
struct Source {
    DosFiles::RecordFile File;
    std::optional<DosFiles::PlannedFile> Planned; // a copy: the plan keeps the file
    bool PlannedReadFailed = false;
    std::optional<std::string> Whole; // all of a log no larger than its head, when one read took it
    std::optional<std::string> Head;  // else its head, when that read took it
};

std::string ReadAt(Source& from, long long at, long long count) {
    if (from.Whole) return from.Whole->substr(static_cast<size_t>(at), static_cast<size_t>(count));
    std::string bytes(static_cast<size_t>(std::max(count, 0LL)), '\0');
    if (bytes.empty()) return bytes;
    if (!from.Planned)
        DosFiles::ReadRecordsAt(from.File, at, bytes.data(), static_cast<int>(bytes.size()));
    else if (!DosFiles::ReadPlanned(*from.Planned, at, bytes.data(), bytes.size()))
        from.PlannedReadFailed = true;
    return bytes;
}

// The line ends in text as the readers count them (CR LF is one); before is
// the byte ahead of text, and becomes its last.
long long LineEnds(std::string_view text, char& before) {
    long long ends = 0;
    for (const char c : text) {
        if (c == '\r' || (c == '\n' && before != '\r')) ++ends;
        before = c;
    }
    return ends;
}

LogEnds EndsOf(Source& log) {
    LogEnds ends;
    const long long size = log.Whole     ? static_cast<long long>(log.Whole->size())
                           : log.Planned ? log.Planned->Size
                                         : DosFiles::FileSize(log.File);
    ends.Head = log.Head
                    ? std::move(*log.Head)
                    : ReadAt(log, 0, std::min<long long>(size, static_cast<long long>(HeadLimit)));
    const long long tailFrom = std::max(0LL, size - TailBytes);
    // A log no longer than its head has its tail in it already.
    std::string tail = size <= static_cast<long long>(HeadLimit)
                           ? ends.Head.substr(static_cast<size_t>(tailFrom))
                           : ReadAt(log, tailFrom, size - tailFrom);

    const size_t window = tail.size() - static_cast<size_t>(std::min<long long>(size, CutWindow));
    size_t kept = tail.size();
    while (kept > window && tail[kept - 1] == EndOfFile) --kept;
    tail.resize(kept);
    const size_t stray = tail.find(EndOfFile);
    if (stray != std::string::npos) {
        ends.StrayEndMark = true;
        char before = '\n';
        long long lineEnds = 0;
        for (long long at = 0; at < tailFrom; at += CountChunk)
            lineEnds += LineEnds(ReadAt(log, at, std::min(CountChunk, tailFrom - at)), before);
        ends.StrayEndMarkLine =
            1 + lineEnds + LineEnds(std::string_view(tail).substr(0, stray), before);
    }
    if (!log.Planned) DosFiles::Close(log.File);
    uint8_t code = DosFiles::TakeResultCode();
    if (code == DosFiles::ResultOk && log.PlannedReadFailed) code = DosFiles::ResultReadFault;
    if (code != DosFiles::ResultOk) {
        LogEnds failed;
        failed.Failure = code;
        return failed;
    }

    if (tail.empty()) return ends;
    ends.Open = !IsLineEnd(tail.back());
    size_t end = tail.size();
    if (!ends.Open) {
        // Leave out the one line end: CR LF, LF or CR.
        --end;
        if (tail[end] == '\n' && end > 0 && tail[end - 1] == '\r') --end;
    }
    const size_t before = end == 0 ? std::string::npos : tail.find_last_of("\r\n", end - 1);
    const size_t begin = before == std::string::npos ? 0 : before + 1;
    ends.LastLine = tail.substr(begin, end - begin);
    ends.LastLineAt = tailFrom + static_cast<long long>(begin);
    return ends;
}

} // namespace

LogEnds ReadLogEnds(const std::string& name) {
    Source log;
    DosFiles::Assign(log.File, name);
    log.File.AskLate = true;
    DosFiles::ResetReadOnly(log.File, 1);
    // Its head read first: a log no longer than that needs no more, and its
    // size is not asked apart.
    std::string start;
    if (DosFiles::ReadWholeAtOnce(log.File, start, HeadLimit))
        log.Whole = std::move(start);
    else if (start.size() == HeadLimit)
        log.Head = std::move(start);
    return EndsOf(log);
}

LogEnds ReadLogEnds(const std::string& name, DosFiles::Changes& plan) {
    const DosFiles::PlannedFile* planned = DosFiles::PlanFile(plan, name);
    if (planned == nullptr) return ReadLogEnds(name);
    Source log;
    log.Planned = *planned;
    return EndsOf(log);
}

} // namespace ProjectLog
