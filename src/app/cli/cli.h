// The command line's subcommands (status, begin, end, and the rest that
// `quorvant help` lists).
// They run the menu's own operations, never touch the screen and need no terminal.
#pragma once
#include <string>
#include <string_view>

namespace Cli {

// True when the word, exactly as typed, names a subcommand.
bool IsSubcommand(std::string_view word);
// The subcommands' names in the order help lists them, joined by ", ".
std::string SubcommandNames();
// Runs the subcommand named by argv[1]; gives the exit status.
int Run(int argc, char** argv);
// For a first word that is neither a subcommand nor the full-screen program's
// argument (a letter alone, or a word that begins with C, M or B and is no
// near miss of a subcommand): says so on stderr, with the nearest subcommand,
// and gives true. False, saying nothing, for the program's argument.
bool RefusedFirstWord(std::string_view word);

} // namespace Cli
