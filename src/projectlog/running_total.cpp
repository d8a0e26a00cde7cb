#include "projectlog/running_total.h"

#include "platform/dos/dos_changes.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "screen/text_format.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace ProjectLog {
namespace {

// The first limit bytes of the log (all of it when it is shorter); 0 or the failure's code.
uint8_t ReadLogStart(std::string_view fileName, long long limit, std::string& bytes) {
    DosFiles::RecordFile file;
    DosFiles::Assign(file, std::string(fileName));
    DosFiles::ResetReadOnly(file, 1);
    const long long size = DosFiles::FileSize(file);
    if (const uint8_t code = DosFiles::TakeResultCode(); code != DosFiles::ResultOk) {
        DosFiles::Close(file);
        DosFiles::TakeResultCode();
        return code;
    }
    bytes.assign(static_cast<size_t>(std::min(size, limit)), '\0');
    if (!bytes.empty()) DosFiles::ReadRecords(file, bytes.data(), static_cast<int>(bytes.size()));
    DosFiles::Close(file);
    return DosFiles::TakeResultCode();
}

// Plans the nine bytes of the total over the old ones, as makeTotal gives them for those.
template <typename MakeTotal>
TotalUpdate PlanTotal(DosFiles::Changes& changes, std::string_view fileName,
                      const MakeTotal& makeTotal, const std::string* known = nullptr) {
    // Line 2 must begin within the head, so the work is bounded whatever the log's size.
    std::string read;
    const uint8_t code = known ? DosFiles::ResultOk : ReadLogStart(fileName, HeadLimit, read);
    const std::string& head = known ? *known : read;
    bool needMore = false;
    const size_t at = code == DosFiles::ResultOk ? LocateRunningTotal(head, needMore) : NoTotal;
    if (code != DosFiles::ResultOk) return {TotalOutcome::Failed, code, {}};
    if (at == NoTotal) return {TotalOutcome::NoTotal, 0, {}};

    const NewTotal total = makeTotal(std::string_view(head).substr(at, TotalLength));
    DosFiles::PlanOverwrite(changes, fileName, static_cast<long long>(at),
                            std::string_view(total.Text).substr(0, TotalLength));
    if (changes.Failure != DosFiles::ResultOk) return {TotalOutcome::Failed, changes.Failure, {}};
    return {total.Clamped ? TotalOutcome::Clamped : TotalOutcome::Updated, 0, total.Text};
}

TotalUpdate Committed(DosFiles::Changes& changes, TotalUpdate update) {
    if (update.Outcome != TotalOutcome::Updated && update.Outcome != TotalOutcome::Clamped)
        return update;
    if (const uint8_t code = DosFiles::Commit(changes)) return {TotalOutcome::Failed, code, {}};
    return update;
}

} // namespace

TotalUpdate PlanAddToRunningTotal(DosFiles::Changes& changes, std::string_view elapsed,
                                  std::string_view fileName, const std::string* head) {
    return PlanTotal(
        changes, fileName, [&](std::string_view old) { return AddedTotal(old, elapsed); }, head);
}

TotalUpdate PlanSetRunningTotal(DosFiles::Changes& changes, int64_t seconds,
                                std::string_view fileName) {
    std::string head;
    if (const uint8_t code = ReadLogStart(fileName, HeadLimit, head))
        return {TotalOutcome::Failed, code, {}};
    if (CheckLogHead(head) != HeadCheck::NotALog)
        return PlanTotal(changes, fileName, [&](std::string_view) { return TotalOf(seconds); });
    // A total typed by hand to another length: the rest of line 2 becomes the
    // nine characters, and the log after it moves up or down.
    const TotalLinePlace place = LocateTotalLine(head);
    if (place.At == NoTotal) return {TotalOutcome::NoTotal, 0, {}};
    std::string whole;
    if (const uint8_t code = ReadLogStart(fileName, INT64_MAX, whole))
        return {TotalOutcome::Failed, code, {}};
    const NewTotal total = TotalOf(seconds);
    DosFiles::PlanReplaceFrom(changes, fileName, static_cast<long long>(place.At),
                              total.Text + whole.substr(place.End));
    if (changes.Failure != DosFiles::ResultOk) return {TotalOutcome::Failed, changes.Failure, {}};
    return {total.Clamped ? TotalOutcome::Clamped : TotalOutcome::Updated, 0, total.Text};
}

TotalUpdate AddToRunningTotal(std::string_view elapsed, std::string_view fileName) {
    DosFiles::Changes changes;
    return Committed(changes, PlanAddToRunningTotal(changes, elapsed, fileName));
}

TotalUpdate SetRunningTotal(int64_t seconds, std::string_view fileName) {
    DosFiles::Changes changes;
    return Committed(changes, PlanSetRunningTotal(changes, seconds, fileName));
}

} // namespace ProjectLog
