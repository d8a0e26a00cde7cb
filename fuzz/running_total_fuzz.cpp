// The running total on arbitrary log bytes: where it is found, what the sum
// gives, and that the update in place changes those nine bytes and no other.
//
// Input: one byte choosing how the elapsed time is made, its bytes, then the log.
#include "fuzz_check.h"
#include "fuzz_drive.h"
#include "projectlog/log_format.h"
#include "projectlog/running_total.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

std::string TwoDigits(int v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

bool WellFormed(std::string_view total, int digitsOfHours) {
    const size_t n = static_cast<size_t>(digitsOfHours) + 6;
    if (total.size() != n || total[n - 6] != ':' || total[n - 3] != ':') return false;
    for (size_t i = 0; i < n; ++i)
        if (i != n - 6 && i != n - 3 && (total[i] < '0' || total[i] > '9')) return false;
    return total[n - 5] <= '5' && total[n - 2] <= '5';
}

int SecondsOf(std::string_view t, int digitsOfHours) {
    const int h = std::stoi(std::string(t.substr(0, digitsOfHours)));
    const int m = std::stoi(std::string(t.substr(digitsOfHours + 1, 2)));
    const int s = std::stoi(std::string(t.substr(digitsOfHours + 4, 2)));
    return h * 3600 + m * 60 + s;
}

// Once the total is found in the first bytes, more bytes must not move it; once
// it is known to be missing, more bytes must not make it appear.
void CheckLocateOnPrefixes(std::string_view log, size_t atWhole) {
    for (size_t k = 0; k <= log.size(); k += (k < 300 ? 1 : 37)) {
        bool needMore = false;
        const size_t at = ProjectLog::LocateRunningTotal(log.substr(0, k), needMore);
        if (at != ProjectLog::NoTotal) {
            FUZZ_CHECK(!needMore);
            FUZZ_CHECK(at == atWhole);
        } else if (!needMore) {
            FUZZ_CHECK(atWhole == ProjectLog::NoTotal);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzDrive::Make();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const uint8_t mode = static_cast<uint8_t>(input[0]);
    input.remove_prefix(1);
    std::string elapsed;
    if (mode & 1) {
        // Whatever bytes stand there, as a damaged start-time file could give.
        elapsed = std::string(input.substr(0, 8));
        input.remove_prefix(elapsed.size());
    } else {
        const auto byte = [&](size_t i) {
            return i < input.size() ? static_cast<uint8_t>(input[i]) : 0;
        };
        elapsed =
            TwoDigits(byte(0) % 24) + ":" + TwoDigits(byte(1) % 60) + ":" + TwoDigits(byte(2) % 60);
        input.remove_prefix(std::min<size_t>(3, input.size()));
    }
    const std::string_view log = input;

    bool needMore = false;
    const size_t at = ProjectLog::LocateRunningTotal(log, needMore);
    if (at != ProjectLog::NoTotal) {
        FUZZ_CHECK(at >= 1 && log[at - 1] == ':');
        FUZZ_CHECK(at + ProjectLog::TotalLength <= log.size());
        const std::string_view nine = log.substr(at, ProjectLog::TotalLength);
        FUZZ_CHECK(std::none_of(nine.begin(), nine.end(), IsLineEnd));
        // The colon lies on line 2: exactly one line end (CR LF counted once) before it.
        const std::string_view before = log.substr(0, at - 1);
        const size_t firstEnd = before.find_first_of("\r\n");
        FUZZ_CHECK(firstEnd != std::string_view::npos);
        size_t line2 = firstEnd + 1;
        if (before[firstEnd] == '\r' && line2 < log.size() && log[line2] == '\n') ++line2;
        FUZZ_CHECK(line2 <= at - 1);
        FUZZ_CHECK(before.substr(line2).find_first_of("\r\n") == std::string_view::npos);
    }
    CheckLocateOnPrefixes(log, at);

    if (at != ProjectLog::NoTotal) {
        const std::string_view old = log.substr(at, ProjectLog::TotalLength);
        const ProjectLog::NewTotal sum = ProjectLog::AddedTotal(old, elapsed);
        FUZZ_CHECK(sum.Text.size() == ProjectLog::TotalLength);
        if (WellFormed(old, 3) && WellFormed(elapsed, 2)) {
            const int want = SecondsOf(old, 3) + SecondsOf(elapsed, 2);
            FUZZ_CHECK(WellFormed(sum.Text, 3));
            if (want > 999 * 3600 + 59 * 60 + 59) {
                FUZZ_CHECK(sum.Clamped && sum.Text == ProjectLog::MaxTotal);
            } else {
                FUZZ_CHECK(!sum.Clamped && SecondsOf(sum.Text, 3) == want);
            }
        }
    }

    // The same through the file: one write of nine bytes, nothing else touched.
    FuzzDrive::WriteHostFile("LOG.TXT", log);
    const ProjectLog::TotalUpdate update = ProjectLog::AddToRunningTotal(elapsed, "LOG.TXT");
    const std::string after = FuzzDrive::ReadHostFile("LOG.TXT");
    FUZZ_CHECK(DosFiles::TakeResultCode() == DosFiles::ResultOk);
    FUZZ_CHECK(update.Outcome != ProjectLog::TotalOutcome::Failed);
    FUZZ_CHECK(after.size() == log.size());
    if (at == ProjectLog::NoTotal) {
        FUZZ_CHECK(update.Outcome == ProjectLog::TotalOutcome::NoTotal);
        FUZZ_CHECK(after == log);
    } else {
        const ProjectLog::NewTotal sum =
            ProjectLog::AddedTotal(log.substr(at, ProjectLog::TotalLength), elapsed);
        FUZZ_CHECK(update.Outcome == (sum.Clamped ? ProjectLog::TotalOutcome::Clamped
                                                  : ProjectLog::TotalOutcome::Updated));
        FUZZ_CHECK(after.compare(0, at, log.substr(0, at)) == 0);
        FUZZ_CHECK(after.compare(at, ProjectLog::TotalLength, sum.Text) == 0);
        FUZZ_CHECK(after.compare(at + ProjectLog::TotalLength, std::string::npos,
                                 log.substr(at + ProjectLog::TotalLength)) == 0);
    }
    return 0;
}
