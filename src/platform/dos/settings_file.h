// The settings a user keeps in a file, so they outlive the shell that set
// them: the drives, the printer and ESCDELAY, as KEY=value lines in
// $XDG_CONFIG_HOME/quorvant/config (else ~/.config/quorvant/config). The
// environment wins over the file: a setting the environment has is left as it is.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace SettingsFile {

struct Setting {
    std::string Key, Value;
    long long Line = 0;
};

struct Problem {
    long long Line = 0;
    std::string What; // why the line is passed over
};

struct Parsed {
    std::vector<Setting> Settings; // in the file's order; a later one of a key wins
    std::vector<Problem> Problems;
};

// Reads the file's text: blank lines and lines that begin with # are
// passed over; a value may stand in one pair of quotes; a drive's or the
// printer file's value that begins with ~/ starts at home. Anything else that
// is no KEY=value line of a known key is a problem, and passed over.
Parsed Parse(std::string_view text, std::string_view home);

// Where the file is looked for.
std::string Location();

struct Loaded {
    std::string Path;              // the file looked for
    bool Found = false;            // it was there and read
    std::vector<Problem> Problems; // of lines passed over, or of the file itself (line 0)
};

// Reads the file when it is there and puts each of its settings that the
// environment lacks into the environment. Never waits on a device or a FIFO.
Loaded Load();

// True when a drive is mapped, by the environment or the file.
bool AnyDriveSet();

// True the first time it is asked for what, for this user: the answer is
// kept under $XDG_STATE_HOME/quorvant (else ~/.local/state/quorvant). Also
// true when it cannot be kept.
bool FirstTime(std::string_view what);

} // namespace SettingsFile
