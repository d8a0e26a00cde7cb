#include "projectlog/merged_log.h"

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host_lines.h"

#include <string>

namespace ProjectLog {
namespace {

struct FileLines final : MergeLines {
    DosFiles::HostLines File;
    void Restart() override { DosFiles::RestartHostLines(File); }
    DosFiles::LineStep Next(std::string_view& line, bool& ended) override {
        return DosFiles::NextHostLine(File, line, ended);
    }
    uint8_t Failure() const override { return File.Failure; }
};

struct ReplacementSink final : MergeSink {
    DosFiles::Replacement* Into = nullptr; // null: a dry run, nothing kept
    void Write(std::string_view bytes) override {
        if (Into) DosFiles::WriteReplacement(*Into, bytes);
    }
    void PutAt(size_t at, std::string_view bytes) override {
        if (Into) DosFiles::PutReplacementAt(*Into, static_cast<long long>(at), bytes);
    }
    uint8_t Failure() const override { return Into ? Into->Failure : 0; }
};

bool Opened(FileLines& lines, std::string_view path, MergeSide side, FileMergeResult& result) {
    if (const uint8_t code = DosFiles::OpenHostLines(lines.File, path)) {
        result.Outcome = FileMergeOutcome::CannotOpen;
        result.Side = side;
        result.Failure = code;
        return false;
    }
    return true;
}

// Merges into the host file ours, its new contents made where spare says.
void MergeInto(FileLines* base, FileLines& ours, FileLines& theirs, std::string_view oursHost,
               DosFiles::SpareIn spare, bool dryRun, FileMergeResult& result) {
    if (DosFiles::IsHostLink(oursHost)) {
        result.Outcome = FileMergeOutcome::OursIsLink;
        return;
    }
    DosFiles::Replacement replacement;
    ReplacementSink sink;
    if (!dryRun) {
        if (const uint8_t code = DosFiles::BeginReplacement(replacement, oursHost, spare)) {
            result.Outcome = FileMergeOutcome::CannotWrite;
            result.Failure = code;
            return;
        }
        sink.Into = &replacement;
    }
    result.Merge = MergeLogs(base, ours, theirs, sink);
    if (result.Merge.Outcome != MergeOutcome::Merged) {
        result.Outcome = result.Merge.Outcome == MergeOutcome::WriteFailed
                             ? FileMergeOutcome::CannotWrite
                             : FileMergeOutcome::Refused;
        result.Failure = result.Merge.Failure;
        result.Side = result.Merge.Side;
        return;
    }
    // A log both sides began on their own: what of theirs two copies cannot
    // hold is git's conflict, not ours to drop.
    if (base == nullptr && spare == DosFiles::SpareIn::BesideFile) {
        MergeResult& m = result.Merge;
        const MergeOutcome left = !m.TheirTitle.empty()      ? MergeOutcome::TitleConflict
                                  : !m.TheirHeadings.empty() ? MergeOutcome::HeadingsConflict
                                  : !m.TheirOpen.empty()     ? MergeOutcome::OpenConflict
                                                             : MergeOutcome::Merged;
        if (left != MergeOutcome::Merged) {
            m.Outcome = left;
            m.Other = left == MergeOutcome::TitleConflict ? m.TheirTitle : m.TheirOpen;
            m.TheirTitle.clear();
            m.TheirHeadings.clear();
            m.TheirOpen.clear();
            result.Outcome = FileMergeOutcome::Refused;
            return;
        }
    }
    result.Outcome = FileMergeOutcome::Merged;
    if (dryRun || result.Merge.Unchanged) return;
    // Both copies are closed first: the rename is the last step.
    DosFiles::CloseHostLines(ours.File);
    DosFiles::CloseHostLines(theirs.File);
    if (base) DosFiles::CloseHostLines(base->File);
    if (const uint8_t code = DosFiles::FinishReplacement(replacement)) {
        result.Outcome = FileMergeOutcome::CannotWrite;
        result.Failure = code;
        return;
    }
    result.Written = true;
}

} // namespace

FileMergeResult MergeThreeFiles(std::string_view base, std::string_view ours,
                                std::string_view theirs, bool dryRun) {
    FileMergeResult result;
    FileLines b, o, t;
    if (!Opened(b, base, MergeSide::Base, result) || !Opened(o, ours, MergeSide::Ours, result) ||
        !Opened(t, theirs, MergeSide::Theirs, result))
        return result;
    // git's base of a file both sides added is empty: merged as two copies.
    const bool noBase = b.File.End == 0;
    MergeInto(noBase ? nullptr : &b, o, t, ours, DosFiles::SpareIn::BesideFile, dryRun, result);
    return result;
}

FileMergeResult MergeCopyIntoLog(std::string_view ours, std::string_view theirs, bool dryRun) {
    FileMergeResult result;
    DosFiles::Lock lock;
    result.Lock = DosFiles::LockForWriting(lock, {ours});
    if (result.Lock.Outcome != DosFiles::LockOutcome::Held) {
        result.Outcome = FileMergeOutcome::Busy;
        return result;
    }
    const std::string host = DosFiles::HostPathOf(ours);
    FileLines o, t;
    if (!Opened(o, host, MergeSide::Ours, result) || !Opened(t, theirs, MergeSide::Theirs, result))
        return result;
    MergeInto(nullptr, o, t, host, DosFiles::SpareIn::LockDirectory, dryRun, result);
    return result;
}

} // namespace ProjectLog
