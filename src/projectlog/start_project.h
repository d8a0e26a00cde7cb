// Start project as an operation: a new log with its title, running total
// 000:00:00 and headings. Nothing here beeps, draws or waits for a key.
#pragma once
#include <cstdint>
#include <string_view>

namespace ProjectLog {

enum class StartOutcome : uint8_t {
    Created,
    CannotCreate, // the file could not be made; nothing was written; see Failure
    Failed,       // the lines could not be written; the file has been erased; see Failure
};

struct StartResult {
    StartOutcome Outcome = StartOutcome::Failed;
    uint8_t Failure = 0;
};

// Creates (or empties) the log and writes its three lines. Leaves nothing pending.
StartResult StartProject(std::string_view fileName, std::string_view projectName);

} // namespace ProjectLog
