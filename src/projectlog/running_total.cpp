#include "projectlog/running_total.h"

#include "platform/dos/dos_changes.h"
#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "screen/text_format.h"

#include <algorithm>
#include <string>

namespace ProjectLog {
namespace {

// Plans the nine bytes of the total over the old ones, as makeTotal gives them for those.
template <typename MakeTotal>
TotalUpdate PlanTotal(DosFiles::Changes& changes, std::string_view fileName,
                      const MakeTotal& makeTotal) {
    DosFiles::RecordFile file;
    DosFiles::Assign(file, std::string(fileName));
    DosFiles::ResetReadOnly(file, 1);
    const long long size = DosFiles::FileSize(file);
    uint8_t code = DosFiles::TakeResultCode();
    if (code != DosFiles::ResultOk) {
        DosFiles::Close(file);
        DosFiles::TakeResultCode();
        return {TotalOutcome::Failed, code, {}};
    }

    // Line 2 must begin within the head, so the work is bounded whatever the log's size.
    std::string head(static_cast<size_t>(std::min<long long>(size, HeadLimit)), '\0');
    if (!head.empty()) DosFiles::ReadRecords(file, head.data(), static_cast<int>(head.size()));
    DosFiles::Close(file);
    code = DosFiles::TakeResultCode();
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
                                  std::string_view fileName) {
    return PlanTotal(changes, fileName,
                     [&](std::string_view old) { return AddedTotal(old, elapsed); });
}

TotalUpdate PlanSetRunningTotal(DosFiles::Changes& changes, int64_t seconds,
                                std::string_view fileName) {
    return PlanTotal(changes, fileName, [&](std::string_view) { return TotalOf(seconds); });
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
