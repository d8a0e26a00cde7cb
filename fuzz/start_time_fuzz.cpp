// The start-time file on arbitrary bytes: the line parser alone, and the whole
// read of ST_TIME.TMP, which must give what the parser gives for its first line
// and leave no file behind.
#include "fuzz_check.h"
#include "fuzz_drive.h"
#include "projectlog/log_format.h"
#include "projectlog/start_time_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// What a line reader gives for the first line of the file: up to the first line
// end or byte 26, at most limit characters.
std::string_view FirstLine(std::string_view bytes, size_t limit) {
    const size_t stop = bytes.find_first_of(std::string_view("\r\n\x1a", 3));
    return bytes.substr(0, std::min(stop, limit));
}

void CheckRecord(std::string_view line, const ProjectLog::StartTimeRecord& record) {
    const size_t blank = line.find(' ');
    FUZZ_CHECK(record.Found == (blank != std::string_view::npos && blank != 0 && blank <= 80));
    if (!record.Found) {
        FUZZ_CHECK(record.FileName.empty() && record.Start.empty());
        return;
    }
    FUZZ_CHECK(record.FileName.size() <= 80);
    FUZZ_CHECK(record.FileName == line.substr(0, blank));
    FUZZ_CHECK(record.Start == line.substr(blank + 1, 8));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzDrive::Make();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const ProjectLog::StartTimeRecord parsed = ProjectLog::ParseStartTimeLine(bytes);
    CheckRecord(bytes, parsed);

    // What Begin session writes is read back as it was written.
    if (parsed.Found && parsed.FileName.find_first_of("\r\n\x1a") == std::string::npos &&
        parsed.Start.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string::npos) {
        const std::string written = ProjectLog::StartTimeLine(parsed.FileName, parsed.Start);
        FUZZ_CHECK(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
        const ProjectLog::StartTimeRecord again =
            ProjectLog::ParseStartTimeLine(std::string_view(written).substr(0, written.size() - 2));
        FUZZ_CHECK(again.Found && again.FileName == parsed.FileName);
        FUZZ_CHECK(again.Start == parsed.Start);
    }

    FuzzDrive::WriteHostFile("ST_TIME.TMP", bytes);
    const ProjectLog::StartTimeRead read = ProjectLog::ReadStartTimeFile();
    FUZZ_CHECK(DosFiles::TakeResultCode() == DosFiles::ResultOk);
    FUZZ_CHECK(read.ReadFailure == 0 && ProjectLog::EraseStartTimeFile() == 0);
    CheckRecord(FirstLine(bytes, 255), read.Record);
    FUZZ_CHECK(!std::filesystem::exists(FuzzDrive::Root() + "/ST_TIME.TMP"));
    return 0;
}
