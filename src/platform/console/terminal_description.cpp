#include "platform/console/terminal_description.h"

#include "platform/host/host_config.h"

#include <term.h>
#include <unistd.h>

#include <array>

namespace TerminalDescription {
namespace {

// Padding is meant for tputs, not for the terminal.
std::string WithoutPadding(const char* value) {
    std::string bytes;
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return bytes;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            while (*p != '\0' && *p != '>') ++p;
            if (*p == '\0') break;
            continue;
        }
        bytes += *p;
    }
    return bytes;
}

// A parameterised capability expanded, or empty when the terminal has none.
template <typename... Parameters>
std::string Expanded(const std::string& capability, Parameters... parameters) {
    if (capability.empty()) return {};
#if QUORVANT_HAVE_TIPARM
    return WithoutPadding(tiparm(capability.c_str(), parameters...));
#else
    // X/Open's tparm takes nine numbers, however many the capability uses.
    const long p[9] = {static_cast<long>(parameters)...};
    return WithoutPadding(tparm(const_cast<char*>(capability.c_str()), p[0], p[1], p[2], p[3], p[4],
                                p[5], p[6], p[7], p[8]));
#endif
}

// setf and setb number the colours with red and blue swapped.
constexpr std::array<int, 8> SwappedColour{0, 4, 2, 6, 1, 5, 3, 7};
static_assert(SwappedColour.size() == 8, "a swap for each of the eight base colours");

std::function<std::string(int)> ColourSetter(const char* ansi, const char* swapped) {
    const std::string direct = String(ansi);
    if (!direct.empty()) return [direct](int colour) { return Expanded(direct, colour); };
    const std::string other = String(swapped);
    if (other.empty()) return {};
    return
        [other](int colour) { return Expanded(other, SwappedColour[colour & 7] | (colour & 8)); };
}

std::function<std::string(int)> OneParameter(const char* name) {
    const std::string capability = String(name);
    if (capability.empty()) return {};
    return [capability](int value) { return Expanded(capability, value); };
}

} // namespace

bool Load(const char* term, int& error) {
    error = 0;
    constexpr int Done = 0; // setupterm's OK
    return setupterm(term, STDOUT_FILENO, &error) == Done;
}

void Unload() {
    if (cur_term != nullptr) del_curterm(cur_term);
    cur_term = nullptr;
}

std::string String(const char* name) {
    return WithoutPadding(tigetstr(name));
}

int Number(const char* name) {
    const int value = tigetnum(name);
    return value < 0 ? -1 : value;
}

bool Flag(const char* name) {
    return tigetflag(name) > 0;
}

bool HasColours() {
    const bool setters = (!String("setaf").empty() && !String("setab").empty()) ||
                         (!String("setf").empty() && !String("setb").empty()) ||
                         !String("scp").empty();
    return Number("colors") >= 0 && Number("pairs") >= 0 && setters;
}

TerminalFrame::ColourMode ColoursFor(bool wanted) {
    using TerminalFrame::ColourMode;
    if (!wanted || !HasColours()) return ColourMode::None;
    const bool setters = (!String("setaf").empty() && !String("setab").empty()) ||
                         (!String("setf").empty() && !String("setb").empty());
    if (!setters) return ColourMode::None;
    const int colours = Number("colors"), pairs = Number("pairs");
    if (colours >= 16 && pairs >= 128) return ColourMode::Sixteen;
    if (colours >= 8 && pairs >= 64) return ColourMode::Eight;
    return ColourMode::None;
}

std::string ForegroundColour(int colour) {
    const std::function<std::string(int)> set = ColourSetter("setaf", "setf");
    return set ? set(colour) : std::string();
}

std::string BackgroundColour(int colour) {
    const std::function<std::string(int)> set = ColourSetter("setab", "setb");
    return set ? set(colour) : std::string();
}

bool BoldWithColours() {
    constexpr int NoBold = 32; // the bold bit of no_color_video
    const int ncv = Number("ncv");
    return ncv < 0 || (ncv & NoBold) == 0;
}

TerminalFrame::Capabilities FrameCapabilities(TerminalFrame::ColourMode mode) {
    TerminalFrame::Capabilities caps;
    caps.UseColours = mode != TerminalFrame::ColourMode::None;
    caps.AutoMargin = Flag("am");
    caps.EatNewlineGlitch = Flag("xenl");
    caps.BackColourErase = Flag("bce");
    caps.MoveInStandout = Flag("msgr");
    caps.AttributesOff = String("sgr0");
    caps.Bold = String("bold");
    caps.Reverse = String("rev");
    caps.Underline = String("smul");
    caps.Clear = String("clear");
    caps.ClearToLineEnd = String("el");
    caps.CarriageReturn = String("cr");
    caps.CursorLeft = String("cub1");
    caps.CursorDown = String("cud1");
    caps.CursorUp = String("cuu1");
    caps.Home = String("home");
    caps.CursorHidden = String("civis");
    caps.CursorNormal = String("cnorm");
    caps.AutoMarginOff = String("rmam");
    caps.AutoMarginOn = String("smam");
    caps.InsertOn = String("smir");
    caps.InsertOff = String("rmir");
    caps.InsertCharacter = String("ich1");
    caps.MoveTo = [cup = String("cup")](int row, int column) { return Expanded(cup, row, column); };
    caps.Column = OneParameter("hpa");
    caps.Row = OneParameter("vpa");
    caps.Right = OneParameter("cuf");
    caps.EraseCharacters = OneParameter("ech");
    if (caps.UseColours) {
        caps.Foreground = ColourSetter("setaf", "setf");
        caps.Background = ColourSetter("setab", "setb");
    }
    if (const std::string sgr = String("sgr"); !sgr.empty()) {
        caps.Attributes = [sgr](bool bold, bool reverse, bool underline) {
            return Expanded(sgr, 0, underline ? 1 : 0, reverse ? 1 : 0, 0, 0, bold ? 1 : 0, 0, 0,
                            0);
        };
    }
    return caps;
}

std::string StartSequence(int screenLines, bool colours) {
    std::string start = String("smcup") + String("enacs");
    start += Expanded(String("csr"), 0, screenLines - 1);
    start += String("sgr0") + String("rmir") + String("smam") + String("rmkx") + String("smm");
    if (colours) start += String("op");
    return start + String("civis");
}

std::string MoveTo(int row, int column) {
    return Expanded(String("cup"), row, column);
}

} // namespace TerminalDescription
