#include "projectlog/running_total.h"

#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "screen/text_format.h"

#include <algorithm>
#include <string>

namespace ProjectLog {
namespace {

// Overwrites the nine bytes of the total with what makeTotal gives for the old ones.
template <typename MakeTotal>
TotalUpdate RewriteTotal(std::string_view fileName, const MakeTotal& makeTotal) {
    DosFiles::RecordFile file;
    DosFiles::Assign(file, std::string(fileName));
    DosFiles::Reset(file, 1);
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
    code = DosFiles::TakeResultCode();
    bool needMore = false;
    const size_t at = code == DosFiles::ResultOk ? LocateRunningTotal(head, needMore) : NoTotal;
    if (at == NoTotal) {
        DosFiles::Close(file);
        DosFiles::TakeResultCode();
        if (code != DosFiles::ResultOk) return {TotalOutcome::Failed, code, {}};
        return {TotalOutcome::NoTotal, 0, {}};
    }

    const NewTotal total = makeTotal(std::string_view(head).substr(at, TotalLength));
    DosFiles::Seek(file, static_cast<long long>(at));
    DosFiles::WriteRecords(file, total.Text.data(), static_cast<int>(TotalLength));
    DosFiles::Close(file);
    code = DosFiles::TakeResultCode();
    if (code != DosFiles::ResultOk) return {TotalOutcome::Failed, code, {}};
    return {total.Clamped ? TotalOutcome::Clamped : TotalOutcome::Updated, 0, total.Text};
}

} // namespace

TotalUpdate AddToRunningTotal(std::string_view elapsed, std::string_view fileName) {
    return RewriteTotal(fileName,
                        [&](std::string_view old) { return AddedTotal(old, elapsed); });
}

TotalUpdate SetRunningTotal(int64_t seconds, std::string_view fileName) {
    return RewriteTotal(fileName, [&](std::string_view) { return TotalOf(seconds); });
}

} // namespace ProjectLog
