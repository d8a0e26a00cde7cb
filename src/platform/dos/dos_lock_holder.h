// The line of a held file (.quorvant/held), which names the writer that holds
// a directory, and the judgment of whether that writer is gone. Pure: what the
// system tells of processes comes in as Liveness.
// Nothing outside src/platform includes this.
#pragma once
#include <string>
#include <string_view>

namespace DosFiles::Detail {

// Who holds a held file, as it says: "pid host boot start carried", boot and
// start "-" where its system could not tell them.
struct Holder {
    bool Parsed = false;
    long Pid = 0;
    std::string Host;
    std::string Boot;     // empty when unknown
    std::string Start;    // empty when unknown
    bool Carried = false; // its fcntl lock is seen by every client of the file system
};

// The line a holder writes, ending in a line feed.
std::string HolderLine(const Holder& h);
// A held file's bytes read back; Parsed false when they name nobody.
Holder ParseHolder(std::string_view line);

// What this machine tells now.
struct Liveness {
    std::string Host;
    std::string Boot;               // empty when unknown
    bool (*Exists)(long pid);       // false only when no process has the number
    std::string (*Start)(long pid); // as Holder's Start; empty when unknown
};

// True only when the holder is certainly gone: its fcntl lock would show
// (weHoldCarried: we hold the lock where every client sees it), this machine
// started again since, no process of this machine has its number, or the one
// that has it started at another time. A holder on another machine that may
// be alive, or one whose end cannot be told, is not gone.
bool HolderGone(const Holder& h, bool weHoldCarried, const Liveness& here);

} // namespace DosFiles::Detail
