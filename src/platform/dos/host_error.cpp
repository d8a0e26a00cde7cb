/*
 * Sorts errno values into the few kinds the program tells apart, keeping the number beside the
 * kind for every value but 0.
 */
#include "platform/dos/host_error.h"

#include <cerrno>

namespace DosFiles {

HostError HostErrorOf(int error) {
    switch (error) {
    case 0:
        return {};
    case ENOENT:
    case ENOTDIR:
        return {HostProblem::NoSuchDirectory, error};
    case EISDIR:
        return {HostProblem::IsADirectory, error};
    case EACCES:
    case EPERM:
    case EROFS:
        return {HostProblem::AccessDenied, error};
    case ENOSPC:
    case EDQUOT:
        return {HostProblem::DiskFull, error};
    case ENXIO:
        return {HostProblem::NotReady, error};
    case EPIPE:
        return {HostProblem::StoppedReading, error};
    // The printer's append returns this value itself when its wait for the file lock runs out.
    case EWOULDBLOCK:
        return {HostProblem::Held, error};
    case EBADF:
        return {HostProblem::Closed, error};
    default:
        return {HostProblem::Other, error};
    }
}

} // namespace DosFiles
