// The options that end the program before the terminal is touched: help,
// version and the refusal of an option that does not exist.
#pragma once

namespace App {

// True when the first argument was an option that has been dealt with: the
// program then ends with `exitCode` (0 after help or version, 2 after an
// unknown option or when standard output did not take the text). Any other first argument is left
// for the palette.
bool HandleOptions(int argc, char** argv, int& exitCode);

} // namespace App
