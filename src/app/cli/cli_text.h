// Text for the command line's output: log text (code page 437) and host names
// made safe to print, and the fields of CSV and JSON.
#pragma once
#include <string>
#include <string_view>

namespace Cli {

// Code page 437 bytes as UTF-8, each the glyph the screen shows for it (so
// control codes too are pictures, never controls).
std::string FromCp437(std::string_view text);
// Host bytes as they are where they are valid UTF-8 and no control
// character; anything else as \xNN, so nothing from the host steers the terminal.
std::string SafeHost(std::string_view text);
// A CSV field: quoted when it holds a comma, a quote or a line end, as a
// report's CSV writes it.
std::string CsvField(std::string_view text);
// A JSON string, quotes included.
std::string JsonString(std::string_view text);
// Blanks at both ends dropped.
std::string_view Trimmed(std::string_view text);

} // namespace Cli
