// The command line's subcommands: status, begin, end, cancel, start, add,
// amend, delete, report, export, check, merge, help.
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

} // namespace Cli
