// The console backend for a real terminal: the in-memory screen is sent as the
// frame writer's difference from what the terminal shows, in one write() per
// update, with the strings of the terminal's terminfo description; keys are
// read as raw bytes from standard input and decoded here.
#include "platform/console/backend.h"
#include "platform/console/clock.h"
#include "platform/console/cp437.h"
#include "platform/console/key_decoder.h"
#include "platform/console/screen_cells.h"
#include "platform/console/standard_output.h"
#include "platform/console/terminal_description.h"
#include "platform/console/terminal_frame.h"
#include "platform/console/terminal_text.h"
#include "platform/host/signal_set.h"
#include "platform/host/waiting.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <string>

namespace {

using Console::ScreenColumns;
using Console::ScreenRows;

struct TerminalState {
    bool Open = false;
    bool Utf8 = false;
    bool ColoursWanted = false;
    TerminalFrame::Style Style;
    TerminalFrame::Capabilities Caps;
    TerminalFrame::Terminal Shown;                   // what the terminal shows
    TerminalFrame::Looks Wanted;                     // the console's cells as they are to look
    Console::Cell Mapped[ScreenRows][ScreenColumns]; // the cells Wanted was made from
    bool MappedValid = false;
    bool ShownValid = false; // the terminal shows the screen image of ShownVersion
    uint32_t ShownVersion = 0;
    bool NeedStart = true; // the start sequence goes before the next screen
    int Lines = ScreenRows, Columns = ScreenColumns;
    int NoticeRows = 0, NoticeColumns = 0; // size named by the notice on screen, 0 when none
    termios ProgramModes{};
    std::string Out; // what the next write sends
    std::string BellSequence;
    KeyDecoder::Stream Input;
    long long LastByteAt = 0; // monotonic milliseconds
    int EscapeDelayMs = KeyDecoder::DefaultEscapeDelayMs;
    std::deque<uint8_t> Keys;
    std::string ClearSequence;
};

TerminalState T;

// Shared with the signal handlers, so plain data only.
termios SavedModes;
bool HaveSavedModes = false;
char ResetSequence[256];
size_t ResetLength = 0;
int WakePipe[2] = {-1, -1};
volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t ContinuePending = 0; // back from a stop: modes and screen to be put back

enum class SignalAction : uint8_t {
    Ignore,             // a printer that stops reading is a failed job, never the end
    RestoreThenDefault, // the terminal as the shell had it, then the signal's own work
    RestoreThenStop,    // the same, then stopped; the screen comes back on SIGCONT
    Resume,             // continued after a stop
};

struct SignalRule {
    int Signal;
    SignalAction Action;
};

// Every signal of POSIX whose default action ends the process (SIGKILL cannot
// be caught; those the system has beyond them, SIGPWR or the real-time
// signals, are added as Host names them), the stops a program can catch, and SIGCONT.
constexpr SignalRule SignalTable[] = {
    {SIGPIPE, SignalAction::Ignore},
    {SIGHUP, SignalAction::RestoreThenDefault},
    {SIGINT, SignalAction::RestoreThenDefault},
    {SIGQUIT, SignalAction::RestoreThenDefault},
    {SIGILL, SignalAction::RestoreThenDefault},
    {SIGTRAP, SignalAction::RestoreThenDefault},
    {SIGABRT, SignalAction::RestoreThenDefault},
    {SIGBUS, SignalAction::RestoreThenDefault},
    {SIGFPE, SignalAction::RestoreThenDefault},
    {SIGUSR1, SignalAction::RestoreThenDefault},
    {SIGSEGV, SignalAction::RestoreThenDefault},
    {SIGUSR2, SignalAction::RestoreThenDefault},
    {SIGALRM, SignalAction::RestoreThenDefault},
    {SIGTERM, SignalAction::RestoreThenDefault},
    {SIGXCPU, SignalAction::RestoreThenDefault},
    {SIGXFSZ, SignalAction::RestoreThenDefault},
    {SIGVTALRM, SignalAction::RestoreThenDefault},
    {SIGPROF, SignalAction::RestoreThenDefault},
    {SIGSYS, SignalAction::RestoreThenDefault},
    {SIGTSTP, SignalAction::RestoreThenStop},
    {SIGCONT, SignalAction::Resume},
};
static_assert(std::size(SignalTable) == 21,
              "the 18 deadly signals of POSIX that can be caught, SIGPIPE, SIGTSTP and SIGCONT");

long long MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

[[noreturn]] void Fail(const std::string& problem) {
    std::fprintf(stderr, "quorvant: %s\n", TerminalText::Escaped(problem).c_str());
    std::exit(1);
}

// Puts the terminal back as the shell had it; safe inside a signal handler.
void RestoreFromSignal() {
    if (HaveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
    size_t done = 0;
    while (done < ResetLength) {
        const ssize_t n = write(STDOUT_FILENO, ResetSequence + done, ResetLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

void Wake() {
    const char byte = 'w';
    [[maybe_unused]] const ssize_t n = write(WakePipe[1], &byte, 1);
}

void OnFatalSignal(int signal) {
    RestoreFromSignal();
    ::signal(signal, SIG_DFL);
    raise(signal); // delivered, now with its default action, once the handler returns
}

void OnStopSignal(int) {
    const int saved = errno;
    RestoreFromSignal();
    raise(SIGSTOP);
    ContinuePending = 1;
    Wake();
    errno = saved;
}

void OnContinue(int) {
    const int saved = errno;
    ContinuePending = 1;
    Wake();
    errno = saved;
}

void OnResize(int) {
    const int saved = errno;
    ResizePending = 1;
    Wake();
    errno = saved;
}

void Install(int signal, SignalAction action) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    // Keep a deadly signal the caller chose to ignore, e.g. SIGHUP under nohup.
    if (old.sa_handler == SIG_IGN && action == SignalAction::RestoreThenDefault) return;
    struct sigaction handler {};
    sigemptyset(&handler.sa_mask);
    switch (action) {
    case SignalAction::Ignore:
        handler.sa_handler = SIG_IGN;
        break;
    case SignalAction::RestoreThenDefault:
        handler.sa_handler = OnFatalSignal;
        handler.sa_flags = SA_RESETHAND;
        break;
    case SignalAction::RestoreThenStop:
        handler.sa_handler = OnStopSignal;
        handler.sa_flags = SA_RESTART;
        break;
    case SignalAction::Resume:
        handler.sa_handler = OnContinue;
        handler.sa_flags = SA_RESTART;
        break;
    }
    sigaction(signal, &handler, nullptr);
}

void InstallSignalHandlers() {
    for (const SignalRule& rule : SignalTable) Install(rule.Signal, rule.Action);
    for (const int signal : Host::MoreDeadlySignals)
        Install(signal, SignalAction::RestoreThenDefault);
    for (int signal = Host::FirstRealTimeSignal(); signal <= Host::LastRealTimeSignal(); ++signal)
        Install(signal, SignalAction::RestoreThenDefault);
    struct sigaction resize {};
    sigemptyset(&resize.sa_mask);
    resize.sa_handler = OnResize;
    resize.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &resize, nullptr);
}

void PrepareResetSequence() {
    std::string reset;
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"})
        reset += TerminalDescription::String(name);
    ResetLength = reset.copy(ResetSequence, sizeof ResetSequence);
}

// Refuses before anything is sent to the terminal.
void CheckTerminal() {
    if (!isatty(STDIN_FILENO)) Fail("standard input is not a terminal");
    if (!isatty(STDOUT_FILENO)) Fail("standard output is not a terminal");
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') Fail("TERM is not set, so the terminal type is unknown");
    if (std::strcmp(term, "dumb") == 0)
        Fail("the terminal type \"dumb\" cannot show a full screen");
    int error = 0;
    if (!TerminalDescription::Load(term, error)) {
        if (error == -1) Fail("no terminal description database was found");
        Fail(std::string("the terminal type \"") + term + "\" is unknown");
    }
    const bool usable = !TerminalDescription::Flag("gn") && !TerminalDescription::Flag("hc") &&
                        !TerminalDescription::String("cup").empty();
    if (!usable) {
        TerminalDescription::Unload();
        Fail(std::string("the terminal type \"") + term + "\" cannot place the cursor");
    }
}

void SetUpGlyphs() {
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<uint8_t>(code);
        const auto unicode = static_cast<wchar_t>(Cp437::ToUnicode(c));
        // A glyph the locale thinks is wide or unprintable would shift the rest of the row.
        if (T.Utf8 && wcwidth(unicode) == 1)
            T.Style.Glyph[code] = static_cast<char16_t>(unicode);
        else
            T.Style.Glyph[code] = static_cast<unsigned char>(Cp437::AsciiLookAlike(c));
    }
}

// Raw mode without echo, as curses programs have it: every byte as it comes,
// no signals from keys, no translation of CR or NL either way, and the
// typed-ahead input kept when a signal key comes.
termios ProgramModesFrom(termios modes) {
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | BRKINT | PARMRK);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    modes.c_lflag |= NOFLSH;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

void SetProgramModes() {
    if (HaveSavedModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &T.ProgramModes);
}

// The terminal's size as the system tells it; 0 when it does not.
void SystemSize(int& lines, int& columns) {
    winsize size{};
    lines = columns = 0;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        lines = size.ws_row;
        columns = size.ws_col;
    }
}

int EnvironmentNumber(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 && value < 32768 ? static_cast<int>(value) : 0;
}

// At the start LINES and COLUMNS, when set, win over the system's size, and the
// description's size stands in for one nobody tells; 24 x 80 at the last.
void StartingSize() {
    SystemSize(T.Lines, T.Columns);
    if (const int lines = EnvironmentNumber("LINES"); lines > 0) T.Lines = lines;
    if (const int columns = EnvironmentNumber("COLUMNS"); columns > 0) T.Columns = columns;
    if (T.Lines <= 0) T.Lines = TerminalDescription::Number("lines");
    if (T.Columns <= 0) T.Columns = TerminalDescription::Number("cols");
    if (T.Lines <= 0) T.Lines = 24;
    if (T.Columns <= 0) T.Columns = 80;
}

// Everything on the terminal is to be drawn afresh at the next update.
void ForgetShown() {
    T.ShownValid = false;
    T.Shown.CellsKnown = false;
    T.Shown.Row = T.Shown.Column = -1;
    T.Shown.Current = TerminalFrame::Pen{};
    T.Shown.Lines = T.Lines;
    T.Shown.Columns = T.Columns;
    T.NoticeRows = T.NoticeColumns = 0;
}

void ServiceResize() {
    if (!ResizePending) return;
    ResizePending = 0;
    char drain[64];
    while (read(WakePipe[0], drain, sizeof drain) > 0) {
    }
    int lines = 0, columns = 0;
    SystemSize(lines, columns);
    if (lines > 0) {
        T.Lines = lines;
        T.Columns = columns;
    }
    ForgetShown();
}

// After a stop the shell has had the terminal: its modes, its screen. The
// program's modes go back now; the next update starts the terminal over and
// draws every cell again.
void ServiceContinue() {
    if (!ContinuePending) return;
    ContinuePending = 0;
    SetProgramModes();
    T.NeedStart = true;
    ForgetShown();
}

// Word-wrapped at the terminal's width; what does not fit is cut.
void ShowSizeNotice() {
    if (T.NoticeRows == T.Lines && T.NoticeColumns == T.Columns) return;
    const std::string notice = "QUORVANT needs a terminal of at least " +
                               std::to_string(ScreenColumns) + " x " + std::to_string(ScreenRows) +
                               " (this one is " + std::to_string(T.Columns) + " x " +
                               std::to_string(T.Lines) + "). Please make it larger.";
    TerminalFrame::ShowCursor(T.Out, T.Caps, T.Shown, false);
    TerminalFrame::ClearScreen(T.Out, T.Caps, T.Shown, true);
    TerminalFrame::Look look = TerminalFrame::LookOf(T.Style, Console::Cell{' ', 0x07});
    int row = 0, column = 0;
    size_t start = 0;
    while (start < notice.size() && row < T.Lines) {
        size_t end = notice.find(' ', start);
        if (end == std::string::npos) end = notice.size();
        const int length = static_cast<int>(end - start);
        if (column > 0 && column + 1 + length > T.Columns) {
            ++row;
            column = 0;
        } else if (column > 0) {
            ++column;
        }
        for (int k = 0; k < length && column + k < T.Columns && row < T.Lines; ++k) {
            look.Glyph = static_cast<unsigned char>(notice[start + k]);
            TerminalFrame::PutCell(T.Out, T.Caps, T.Shown, row, column + k, look);
        }
        column += length;
        start = end + 1;
    }
    ForgetShown();
    T.NoticeRows = T.Lines;
    T.NoticeColumns = T.Columns;
}

bool ScreenTooSmall() {
    return T.Lines < ScreenRows || T.Columns < ScreenColumns;
}

// While the size notice stands nobody sees what a key would do, so keys typed
// then are dropped; only Ctrl-C still acts.
void DropKeysWhileTooSmall() {
    if (ResizePending) ServiceResize();
    if (!ScreenTooSmall() || T.Keys.empty()) return;
    const bool interrupt = std::find(T.Keys.begin(), T.Keys.end(), 3) != T.Keys.end();
    T.Keys.clear();
    if (interrupt) T.Keys.push_back(3);
}

void TerminalLost() {
    RestoreFromSignal();
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
    std::_Exit(1);
}

// Reads what the terminal sent, waiting up to `timeoutMs` (-1: no limit) for it.
void Gather(int timeoutMs) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    if (ready > 0 && (fds[0].revents & POLLIN)) {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            T.LastByteAt = MonotonicMs();
            for (uint8_t code : KeyDecoder::Feed(T.Input, std::string_view(buffer, n)))
                T.Keys.push_back(code);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            TerminalLost();
        }
    } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
        TerminalLost();
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) ResizePending = 1;
    if (KeyDecoder::HasPending(T.Input) && MonotonicMs() - T.LastByteAt >= T.EscapeDelayMs) {
        for (uint8_t code : KeyDecoder::Flush(T.Input)) T.Keys.push_back(code);
    }
    DropKeysWhileTooSmall();
}

// How long until a lone ESC counts as the ESC key; -1 when none is waiting.
int EscapeWaitMs() {
    if (!KeyDecoder::HasPending(T.Input)) return -1;
    const long long left = T.LastByteAt + T.EscapeDelayMs - MonotonicMs();
    return left < 1 ? 1 : static_cast<int>(left);
}

// Milliseconds until the clock the corner shows reaches its next second, and
// one more: waking just past the second, the new time is there to be drawn.
int NextSecondMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int>(1000 - now.tv_nsec / 1000000 + 1);
}

int Shorter(int a, int b) {
    return a < 0 ? b : (b < 0 ? a : (a < b ? a : b));
}

void WriteAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// Sends what the update made, in one write.
void Flush() {
    if (T.Out.empty()) return;
    WriteAll(T.Out);
    T.Out.clear();
}

// The text of the screen's rows above the cursor, as the shell's screen should keep it.
std::string ClosingText() {
    const Console::ScreenImage& image = Console::Screen();
    std::string text;
    for (int row = 0; row < image.CursorY - 1 && row < ScreenRows; ++row) {
        std::string line;
        for (const Console::Cell& cell : image.Cells[row])
            TerminalText::AppendUtf8(line, T.Style.Glyph[cell.Char]);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\r\n";
    }
    return text;
}

// What a curses program sends on its way out: attributes off, the terminal's
// own colours (the last line cleared in them), the cursor shown at the bottom
// left, the normal screen back and the keypad in its normal mode.
std::string EndSequence() {
    std::string end;
    const TerminalFrame::Pen& pen = T.Shown.Current;
    if (pen.Known && (pen.Bold || pen.Reverse || pen.Underline))
        end += TerminalDescription::String("sgr0");
    if (T.Caps.UseColours) {
        end += TerminalDescription::String("op");
        TerminalFrame::MoveCursor(end, T.Caps, T.Shown, T.Lines - 1, 0);
        end += T.Caps.ClearToLineEnd;
    }
    end += TerminalDescription::MoveTo(T.Lines - 1, 0) + T.Caps.CursorNormal;
    end += TerminalDescription::String("rmcup") + "\r" + TerminalDescription::String("rmkx");
    return end;
}

// The screen image as the terminal is to show it, mapped again only where its cells changed.
void MapScreen(const Console::ScreenImage& image) {
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const Console::Cell cell = image.Cells[row][column];
            Console::Cell& mapped = T.Mapped[row][column];
            if (T.MappedValid && mapped.Char == cell.Char && mapped.Attr == cell.Attr) continue;
            mapped = cell;
            T.Wanted[row][column] = TerminalFrame::LookOf(T.Style, cell);
        }
    }
    T.MappedValid = true;
}

// Adds to the pending output what brings the terminal to the screen image:
// the start sequence first when due, the size notice instead while the
// terminal is too small.
void Draw() {
    ServiceContinue();
    ServiceResize();
    if (T.NeedStart) {
        T.Out.insert(0, TerminalDescription::StartSequence(T.Lines, T.Caps.UseColours));
        T.Shown.CursorShown = T.Caps.CursorHidden.empty() ? -1 : 0;
        T.Shown.Current = TerminalFrame::Pen{};
        T.NeedStart = false;
    }
    if (ScreenTooSmall()) {
        ShowSizeNotice();
        return;
    }
    const Console::ScreenImage& image = Console::Screen();
    if (T.ShownValid && image.Version == T.ShownVersion) return;
    if (T.NoticeRows != 0) ForgetShown();
    MapScreen(image);
    const bool cursorOnScreen = image.CursorX >= 1 && image.CursorX <= ScreenColumns &&
                                image.CursorY >= 1 && image.CursorY <= ScreenRows;
    TerminalFrame::Update(T.Out, T.Caps, T.Shown, T.Wanted, image.CursorY - 1, image.CursorX - 1,
                          image.CursorVisible && cursorOnScreen);
    T.ShownValid = true;
    T.ShownVersion = image.Version;
}

} // namespace

namespace Backend {

void Open() {
    std::setlocale(LC_ALL, "");
    T.Utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    CheckTerminal();
    HaveSavedModes = tcgetattr(STDIN_FILENO, &SavedModes) == 0;
    if (!HaveSavedModes) Fail("cannot take over the terminal");
    if (Host::OpenNonBlockingPipe(WakePipe) != 0) Fail("cannot make a pipe for resize signals");
    InstallSignalHandlers();
    T.EscapeDelayMs = KeyDecoder::EscapeDelayFrom(std::getenv("ESCDELAY"));
    PrepareResetSequence();
    T.ClearSequence = TerminalDescription::String("clear");
    T.BellSequence = TerminalDescription::String("bel");
    if (T.BellSequence.empty()) T.BellSequence = TerminalDescription::String("flash");
    T.ProgramModes = ProgramModesFrom(SavedModes);
    SetProgramModes();
    StartingSize();
    T.ColoursWanted = TerminalDescription::HasColours() && !StandardOutput::NoColourAsked();
    T.Style.Colours = TerminalDescription::ColoursFor(T.ColoursWanted);
    T.Style.BoldWithColour = TerminalDescription::BoldWithColours();
    T.Caps = TerminalDescription::FrameCapabilities(T.Style.Colours);
    SetUpGlyphs();
    T.Input.Utf8 = T.Utf8;
    T.Open = true;
    T.NeedStart = true;
    ForgetShown();
}

void Present() {
    if (!T.Open) return;
    Draw();
    Flush();
}

bool KeyWaiting() {
    if (!T.Open) return false;
    Gather(0);
    // The start of a key that is still arriving (a lone ESC, say) is settled
    // now, so that a key typed just before the question is not missed.
    while (T.Keys.empty() && KeyDecoder::HasPending(T.Input)) Gather(EscapeWaitMs());
    return !T.Keys.empty();
}

uint8_t ReadKeyCode() {
    if (!T.Open) return 27;
    for (;;) {
        if (!T.Keys.empty()) break;
        Gather(EscapeWaitMs());
        if (ResizePending || ContinuePending || !T.ShownValid) Present();
    }
    const uint8_t code = T.Keys.front();
    T.Keys.pop_front();
    return code;
}

void WaitForInput() {
    if (!T.Open) return;
    // A key that came since KeyWaiting looked makes the wait below return at once.
    if (!T.Keys.empty()) return;
    Gather(Shorter(NextSecondMs(), EscapeWaitMs()));
    if (ResizePending || ContinuePending || !T.ShownValid) Present();
}

void Pause(int milliseconds) {
    if (milliseconds <= 0) return;
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_nsec -= 1000000000;
        ++until.tv_sec;
    }
    Host::SleepUntil(until);
}

// The bell goes out with the screen drawn so far, in the same write.
void Bell() {
    if (!T.Open) return;
    Draw();
    T.Out += T.BellSequence;
    Flush();
}

bool HasColours() {
    return T.Open ? T.ColoursWanted : !StandardOutput::NoColourAsked();
}

void Close(int exitCode) {
    if (T.Open) {
        std::string out = T.NeedStart ? std::string() : EndSequence();
        if (HaveSavedModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedModes);
        out += T.ClearSequence + ClosingText();
        std::fflush(stdout);
        WriteAll(out);
        TerminalDescription::Unload();
        T.Open = false;
    }
    std::exit(exitCode);
}

} // namespace Backend

namespace SystemClock {
namespace {

// The fine clock, not time(): that one trails the true second by up to a
// scheduler tick, so waits aimed at the second would wake before it showed.
std::tm Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::time_t seconds = now.tv_sec;
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

} // namespace

std::tm LocalNow() {
    return Now();
}

long long UtcSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

int InstantsOfLocal(long long local, long long (&instants)[2]) {
    const std::time_t asUtc = static_cast<std::time_t>(local);
    std::tm wanted{};
    gmtime_r(&asUtc, &wanted);
    const auto reads = [&](std::time_t at) {
        std::tm t{};
        localtime_r(&at, &t);
        return t.tm_year == wanted.tm_year && t.tm_yday == wanted.tm_yday &&
               t.tm_hour == wanted.tm_hour && t.tm_min == wanted.tm_min &&
               t.tm_sec == wanted.tm_sec;
    };
    int count = 0;
    // Both readings of the wall clock, in and out of summer time; those that
    // read back as the time wanted are its instants.
    for (const int dst : {1, 0}) {
        std::tm t = wanted;
        t.tm_isdst = dst;
        const std::time_t at = std::mktime(&t);
        if (at == static_cast<std::time_t>(-1) || !reads(at)) continue;
        if (count == 1 && instants[0] == at) continue;
        instants[count++] = at;
    }
    if (count == 2 && instants[1] < instants[0]) std::swap(instants[0], instants[1]);
    if (count == 0) {
        std::tm t = wanted;
        t.tm_isdst = -1;
        instants[count++] = std::mktime(&t);
    }
    return count;
}

} // namespace SystemClock
