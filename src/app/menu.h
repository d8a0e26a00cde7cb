// The menu box, the reading of a command key and the running of one command.
#pragma once
#include "commands/commands.h"

namespace App {

void DrawMenu();
// Waits for B, E, P, R, T, S, H, Z or ESC in either case.
Commands::CommandCode ReadMenuCommand();
// Checks the command's preconditions, asks its names and runs it.
void DispatchCommand(Commands::CommandCode code);

} // namespace App
