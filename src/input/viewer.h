// The paged text viewer used by Type project and Help.
#pragma once
#include <string_view>

namespace Input {

// Shows the file 13 lines at a time in the viewer window; returns when the user
// leaves it, or at once (after reporting) when the file cannot be opened.
void ViewFile(std::string_view fileName);
// The same for one of the program's own files, named by its host path
// (ProgramFiles::FindDataFile), which may lie on no drive.
void ViewHostFile(std::string_view hostPath);

} // namespace Input
