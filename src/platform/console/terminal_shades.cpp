// The shades of a scale on the terminal of the command line's output, read
// from its terminfo description. Linked with the terminal backend; the
// headless one has none.
#include "platform/console/standard_output.h"
#include "platform/console/terminal_description.h"

#include <cstdlib>

namespace StandardOutput {
namespace {

// Dark grey, then four greens from dark to bright, as contribution graphs
// shade them, on a terminal of 256 colours.
constexpr std::array<int, 5> Backgrounds256{236, 22, 28, 34, 40};
static_assert(Backgrounds256.size() == 5, "a colour for each step");
// Green for the steps with time, bright on a terminal that has bright colours.
constexpr int Green = 2, BrightGreen = 10;

} // namespace

Shades TerminalShades() {
    Shades shades;
    const char* term = std::getenv("TERM");
    if (!IsTerminal() || NoColourAsked() || term == nullptr || *term == '\0') return shades;
    int error = 0;
    if (!TerminalDescription::Load(term, error)) return shades;
    const int colours = TerminalDescription::Number("colors");
    std::string end = TerminalDescription::String("op");
    if (end.empty()) end = TerminalDescription::String("sgr0");
    if (colours >= 256 && !TerminalDescription::BackgroundColour(0).empty()) {
        shades.Background = true;
        for (size_t i = 0; i < shades.Start.size(); ++i)
            shades.Start[i] = TerminalDescription::BackgroundColour(Backgrounds256[i]);
        shades.End = end;
    } else if (colours >= 8 && !TerminalDescription::ForegroundColour(0).empty()) {
        for (size_t i = 1; i < shades.Start.size(); ++i)
            shades.Start[i] = TerminalDescription::ForegroundColour(
                colours >= 16 && i >= 3 ? BrightGreen : Green);
        shades.End = end;
    }
    TerminalDescription::Unload();
    return shades;
}

} // namespace StandardOutput
