// The merge of logs on arbitrary texts: any three give a result or a refusal,
// never a crash; a result is a log that merges with itself into itself, byte
// for byte, and a log merged with itself as a copy gains nothing.
//
// Input: the base, ours and theirs, separated by the first two NUL bytes.
#include "fuzz_check.h"
#include "projectlog/log_merge.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct StringSink final : ProjectLog::MergeSink {
    std::string Bytes;
    void Write(std::string_view b) override { Bytes += b; }
    void PutAt(size_t at, std::string_view b) override { Bytes.replace(at, b.size(), b); }
    uint8_t Failure() const override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    const size_t second = first == std::string_view::npos ? first : input.find('\0', first + 1);
    if (second == std::string_view::npos) return 0;
    ProjectLog::TextLines base(input.substr(0, first)),
        ours(input.substr(first + 1, second - first - 1)), theirs(input.substr(second + 1));
    StringSink out;
    const ProjectLog::MergeResult r = ProjectLog::MergeLogs(&base, ours, theirs, out);
    if (r.Outcome == ProjectLog::MergeOutcome::Merged) {
        ProjectLog::TextLines b(out.Bytes), o(out.Bytes), t(out.Bytes);
        StringSink again;
        const ProjectLog::MergeResult twice = ProjectLog::MergeLogs(&b, o, t, again);
        FUZZ_CHECK(twice.Outcome == ProjectLog::MergeOutcome::Merged);
        FUZZ_CHECK(twice.Unchanged);
        FUZZ_CHECK(again.Bytes == out.Bytes);
    }
    ProjectLog::TextLines a(input.substr(first + 1, second - first - 1)),
        copy(input.substr(first + 1, second - first - 1));
    StringSink self;
    const ProjectLog::MergeResult same = ProjectLog::MergeLogs(nullptr, a, copy, self);
    FUZZ_CHECK(same.Outcome != ProjectLog::MergeOutcome::Merged ||
               (same.AddedSessions == 0 && same.AddedLines == 0 && same.TheirOpen.empty() &&
                same.TheirTitle.empty()));
    return 0;
}
