// Where the session nearest the current directory is open: a session below
// an open one would hide it from End session and status run there.
#pragma once
#include <string>

namespace ProjectLog {

// The nearest directory, from dir (a DOS path) up to the top of its drive,
// where ST_TIME.TMP stands; empty when there is none.
std::string SessionDirectoryFrom(std::string dir);
// The nearest such directory strictly above the current one; empty when there
// is none or the current directory is a drive's root.
std::string SessionDirectoryAbove();

} // namespace ProjectLog
