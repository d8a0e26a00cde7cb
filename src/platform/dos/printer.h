// The printer LPT1: lines of text, each ending in CR LF.
#pragma once
#include <string_view>

namespace Printer {

// Opens the printer output for the run, as the QUORVANT_PRINTER setting says.
void Open();
// Sends one line followed by CR LF.
void WriteLine(std::string_view line);
// Ends one print job: everything sent since the previous job reaches the printer.
void EndJob();

} // namespace Printer
