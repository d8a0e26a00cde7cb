// The program's own files on the host: the help file installed with it, or
// lying beside it in a build tree. They may be on no drive, so they are named
// by host paths, which only this layer opens (DosFiles::ResetHost).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ProgramFiles {

// Notes main's argv[0], before anything changes the working directory: where
// the system does not tell where the program lies, it is found from that.
void NoteInvocation(const char* argv0);
// The host directory that holds the running program; empty when it cannot be told.
std::string ProgramDirectory();
// Makes the program seem to lie in hostDir; an empty text makes its place unknown.
void SetProgramDirectory(std::string_view hostDir);
// Where the program's own data files may lie, in the order to look: the share
// folder installed with it (../share/quorvant from its directory), then its own
// directory. Empty when the program's place is unknown.
std::vector<std::string> DataDirectories();
// The host path of the first file of that name in DataDirectories that is a
// readable regular file; empty when there is none.
std::string FindDataFile(std::string_view name);

} // namespace ProgramFiles
