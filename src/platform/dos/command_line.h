// The program's command-line arguments, as handed to main.
#pragma once
#include <string>

namespace CommandLine {

void Set(int argc, char** argv);
int ArgumentCount();
// The first argument, or the empty text when there is none.
std::string FirstArgument();

} // namespace CommandLine
