#include "projectlog/running_total.h"

#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "screen/text_format.h"

#include <algorithm>
#include <string>

namespace ProjectLog {
TotalUpdate AddToRunningTotal(std::string_view elapsed, std::string_view fileName) {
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

    const NewTotal total = AddedTotal(std::string_view(head).substr(at, TotalLength), elapsed);
    DosFiles::Seek(file, static_cast<long long>(at));
    DosFiles::WriteRecords(file, total.Text.data(), static_cast<int>(TotalLength));
    DosFiles::Close(file);
    code = DosFiles::TakeResultCode();
    if (code != DosFiles::ResultOk) return {TotalOutcome::Failed, code, {}};
    return {total.Clamped ? TotalOutcome::Clamped : TotalOutcome::Updated, 0, total.Text};
}

} // namespace ProjectLog
