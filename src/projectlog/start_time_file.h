// ST_TIME.TMP, the one sign that a session is open, in the current directory.
#pragma once
#include "projectlog/log_format.h"

#include <cstdint>
#include <string_view>

namespace ProjectLog {

enum class ClaimOutcome : uint8_t { Claimed, AlreadyOpen, Failed };

struct Claim {
    ClaimOutcome Outcome = ClaimOutcome::Failed;
    uint8_t Failure = 0; // the result code when Failed
};

// Makes ST_TIME.TMP appear holding line, whole, unless it exists already: of
// two programs claiming it at once, only one succeeds. Leaves nothing pending.
Claim ClaimStartTimeFile(std::string_view line);

struct StartTimeRead {
    StartTimeRecord Record;   // not Found when the file could not be read
    uint8_t ReadFailure = 0;  // result code of opening or reading it
    uint8_t EraseFailure = 0; // result code of removing it
};

// Reads the line of ST_TIME.TMP and removes the file, even when it could not
// be read. Leaves nothing pending.
StartTimeRead TakeStartTimeFile();

} // namespace ProjectLog
