// Bringing the screen up, the command loop, and the parts of the first screen.
#pragma once
#include "commands/commands.h"

#include <string_view>

namespace App {

// The version the start-up box and --version show.
constexpr std::string_view VersionText = "1.00";

// Hides the cursor, clears the screen, chooses the palette, shows the start-up
// box, then draws the title bar, the menu and the clock. A current directory
// too deep for an 8.3 name in it is then reported.
void StartUp();
// True when the command line or the video mode asks for the monochrome palette.
bool WantsMonochrome();
// The start-up box for at most 1.5 s; keys typed meanwhile are thrown away.
void ShowSplash();
void DrawTitleBar();
// StartUp, then commands until ESC; ends through ExitProgram.
[[noreturn]] void RunProgram();
// The command read last from the menu.
Commands::CommandCode MenuChoice();

} // namespace App
