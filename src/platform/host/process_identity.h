// Who a process is, beyond its number, and where the program lies: what
// Linux tells in /proc (/proc/PID/stat, /proc/sys/kernel/random/boot_id,
// /proc/self/exe), each empty where it cannot be told (no /proc mounted, a
// process of another user hidden by hidepid, a system without them).
#pragma once
#include <string>

namespace Host {

// What tells this boot of the machine from every other one; empty when unknown.
std::string BootIdentity();
// When the process pid started, in a form that differs for two processes
// that had the same number one after the other; empty when unknown.
std::string ProcessStartTime(long pid);

struct OwnProcess {
    long Pid = 0;
    std::string Start; // ProcessStartTime of Pid
};
// This process's number, as getpid gives it, and its ProcessStartTime.
OwnProcess ThisProcess();

// Notes how the program was started (main's argv[0]), for ProgramPath where
// the system does not tell it: before the working directory changes.
void NoteInvocation(const char* argv0);
// The absolute path of the running program, its links resolved: from
// /proc/self/exe, else from the noted argv[0] (a path, or a name found in
// PATH); empty when neither tells.
std::string ProgramPath();

} // namespace Host
