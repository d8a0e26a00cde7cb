// The host's refusals in the few kinds the program tells apart; what to say of
// each is chosen above the platform.
#pragma once
#include <cstdint>

namespace DosFiles {

enum class HostProblem : uint8_t {
    None,
    NoSuchDirectory, // a directory on the way is missing, or is no directory
    IsADirectory,
    AccessDenied,
    DiskFull,
    NotReady,       // a FIFO without a reader
    StoppedReading, // the reader went away
    Held,           // another copy held a lock for the whole wait
    Closed,         // the descriptor is closed
    Other,
};

struct HostError {
    HostProblem Problem = HostProblem::None;
    int Code = 0; // the host's own number, for Other
};

// The kind of an errno value; 0 gives None.
HostError HostErrorOf(int error);

} // namespace DosFiles
