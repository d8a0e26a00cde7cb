// What a child of the program is set up with beyond POSIX: close_range, and a
// session of its own for a spawned command (POSIX_SPAWN_SETSID, which macOS lacks).
#pragma once
#include <spawn.h>

namespace Host {

// Closes every descriptor from first up, as a child of fork() does before it
// goes its own way: close_range where the system and the kernel have it
// (Linux 5.9, glibc 2.34), else one close() for each number below the
// process's limit, at most 65536.
void CloseDescriptorsFrom(int first);

// Sets attr so the spawned child runs in a session of its own, away from the
// terminal; where the system cannot, in a process group of its own. Gives the
// flag to add to the others the caller sets with posix_spawnattr_setflags.
short OwnSessionFlag(posix_spawnattr_t& attr);

} // namespace Host
