#include "projectlog/running_total.h"

#include "platform/dos/dos_files.h"
#include "projectlog/log_format.h"
#include "screen/text_format.h"

#include <algorithm>
#include <string>

namespace ProjectLog {
namespace {

constexpr long long ReadChunk = 256;

} // namespace

TotalUpdate AddToRunningTotal(std::string_view elapsed, std::string_view fileName) {
    DosFiles::RecordFile file;
    DosFiles::Assign(file, Screen::Cut80(fileName));
    DosFiles::Reset(file, 1);
    const long long size = DosFiles::FileSize(file);
    uint8_t code = DosFiles::TakeResultCode();
    if (code != DosFiles::ResultOk) {
        DosFiles::Close(file);
        DosFiles::TakeResultCode();
        return {TotalOutcome::Failed, code, {}};
    }

    std::string head;
    bool needMore = true;
    size_t at = NoTotal;
    while (needMore && static_cast<long long>(head.size()) < size) {
        const size_t had = head.size();
        const long long count = std::min(ReadChunk, size - static_cast<long long>(had));
        head.resize(had + static_cast<size_t>(count));
        DosFiles::ReadRecords(file, head.data() + had, static_cast<int>(count));
        code = DosFiles::TakeResultCode();
        if (code != DosFiles::ResultOk) break;
        at = LocateRunningTotal(head, needMore);
    }
    if (code != DosFiles::ResultOk || at == NoTotal) {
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
