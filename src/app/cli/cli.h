// The command line's subcommands: status, begin, end, report, export, help.
// They run the menu's own operations, never touch the screen and need no terminal.
#pragma once
#include <string_view>

namespace Cli {

// True when the word, exactly as typed, names a subcommand.
bool IsSubcommand(std::string_view word);
// Runs the subcommand named by argv[1]; gives the exit status.
int Run(int argc, char** argv);

} // namespace Cli
