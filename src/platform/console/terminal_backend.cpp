// The console backend for a real terminal: ncursesw draws the in-memory screen,
// keys are read as raw bytes from standard input and decoded here.
#include "platform/console/backend.h"
#include "platform/console/clock.h"
#include "platform/console/cp437.h"
#include "platform/console/key_decoder.h"
#include "platform/console/screen_cells.h"
#include "platform/console/terminal_text.h"

#include <curses.h>
#include <term.h>

#include <fcntl.h>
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

// ANSI colour number of each DOS colour 0..7; the bright ones 8..15 add 8 in both.
constexpr std::array<short, 8> AnsiColour{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
static_assert(AnsiColour.size() == 8);

enum class ColourMode {
    None,    // attributes only: no colours, or NO_COLOR
    Eight,   // bright foregrounds as bold
    Sixteen, // bright foregrounds as colours 8..15
};

struct TerminalState {
    SCREEN* Terminal = nullptr;
    bool Utf8 = false;
    bool ColoursWanted = false;
    ColourMode Colours = ColourMode::None;
    std::array<wchar_t, 256> Glyph{};
    Console::Cell Shown[ScreenRows][ScreenColumns];
    bool ShownValid = false;
    uint32_t ShownVersion = 0;
    int CursorState = -1;                  // as last set with curs_set; -1 before the first
    int NoticeRows = 0, NoticeColumns = 0; // size named by the notice on screen, 0 when none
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

// Every signal whose default action ends the process (SIGKILL cannot be caught;
// the real-time signals, which end it too, are added by number), the stops a
// program can catch, and SIGCONT.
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
    {SIGSTKFLT, SignalAction::RestoreThenDefault},
    {SIGXCPU, SignalAction::RestoreThenDefault},
    {SIGXFSZ, SignalAction::RestoreThenDefault},
    {SIGVTALRM, SignalAction::RestoreThenDefault},
    {SIGPROF, SignalAction::RestoreThenDefault},
    {SIGIO, SignalAction::RestoreThenDefault},
    {SIGPWR, SignalAction::RestoreThenDefault},
    {SIGSYS, SignalAction::RestoreThenDefault},
    {SIGTSTP, SignalAction::RestoreThenStop},
    {SIGCONT, SignalAction::Resume},
};
static_assert(std::size(SignalTable) == 24);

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
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        Install(signal, SignalAction::RestoreThenDefault);
    struct sigaction resize {};
    sigemptyset(&resize.sa_mask);
    resize.sa_handler = OnResize;
    resize.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &resize, nullptr);
}

// A terminfo string as bytes to write; padding is meant for tputs, not for the terminal.
std::string Capability(const char* name) {
    const char* value = tigetstr(name);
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

void PrepareResetSequence() {
    std::string reset;
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) reset += Capability(name);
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
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        if (error == -1) Fail("no terminal description database was found");
        Fail(std::string("the terminal type \"") + term + "\" is unknown");
    }
    const bool usable = tigetflag("gn") <= 0 && tigetflag("hc") <= 0 &&
                        tigetstr("cup") != nullptr &&
                        tigetstr("cup") != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!usable) Fail(std::string("the terminal type \"") + term + "\" cannot place the cursor");
}

bool NoColourAsked() {
    const char* noColour = std::getenv("NO_COLOR");
    return noColour != nullptr && *noColour != '\0';
}

short PairOf(uint8_t fore, uint8_t back) {
    if (T.Colours == ColourMode::Sixteen) return static_cast<short>(back * 16 + fore);
    return static_cast<short>(back * 8 + (fore & 7));
}

void SetUpColours() {
    T.Colours = ColourMode::None;
    if (!T.ColoursWanted || start_color() != OK) return;
    // Pair 0 is black on black like every other pair: nothing is left to the terminal's defaults.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 128)
        T.Colours = ColourMode::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        T.Colours = ColourMode::Eight;
    else
        return;
    const int foregrounds = T.Colours == ColourMode::Sixteen ? 16 : 8;
    for (int back = 0; back < 8; ++back) {
        for (int fore = 0; fore < foregrounds; ++fore) {
            const short pair = PairOf(static_cast<uint8_t>(fore), static_cast<uint8_t>(back));
            if (pair == 0) continue;
            init_pair(pair, static_cast<short>(AnsiColour[fore & 7] + (fore & 8)),
                      AnsiColour[back]);
        }
    }
}

void SetUpGlyphs() {
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<uint8_t>(code);
        const auto unicode = static_cast<wchar_t>(Cp437::ToUnicode(c));
        // A glyph the locale thinks is wide or unprintable would shift the rest of the row.
        if (T.Utf8 && wcwidth(unicode) == 1)
            T.Glyph[code] = unicode;
        else
            T.Glyph[code] = static_cast<wchar_t>(Cp437::AsciiLookAlike(c));
    }
}

void DrawCell(int row, int column, Console::Cell cell) {
    const uint8_t fore = Console::Foreground(cell), back = Console::Background(cell);
    wchar_t text[2] = {T.Glyph[cell.Char], L'\0'};
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (T.Colours == ColourMode::None) {
        // Monochrome adapters: a background means inverse, bright means bold, blue underlines.
        if (back != 0)
            attrs |= A_REVERSE;
        else if (fore == 0)
            text[0] = L' ';
        else if (fore == 1)
            attrs |= A_UNDERLINE;
        if (fore & 8) attrs |= A_BOLD;
    } else {
        pair = PairOf(fore, back);
        if (T.Colours == ColourMode::Eight && (fore & 8)) attrs |= A_BOLD;
    }
    cchar_t glyph{};
    setcchar(&glyph, text, attrs, pair, nullptr);
    mvadd_wch(row, column, &glyph);
}

void SetCursor(int state) {
    if (state == T.CursorState) return;
    curs_set(state);
    T.CursorState = state;
}

void ServiceResize() {
    if (!ResizePending) return;
    ResizePending = 0;
    char drain[64];
    while (read(WakePipe[0], drain, sizeof drain) > 0) {
    }
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    T.ShownValid = false;
    T.NoticeRows = T.NoticeColumns = 0;
    clearok(curscr, TRUE);
}

// After a stop the shell has had the terminal: its modes, its screen. endwin()
// tells ncurses so; the next refresh puts the program's modes back and, with
// the whole screen marked unknown, draws every cell again.
void ServiceContinue() {
    if (!ContinuePending) return;
    ContinuePending = 0;
    endwin();
    T.ShownValid = false;
    T.NoticeRows = T.NoticeColumns = 0;
    clearok(curscr, TRUE);
}

void ShowSizeNotice() {
    if (T.NoticeRows == LINES && T.NoticeColumns == COLS) return;
    erase();
    const std::string notice = "QUORVANT needs a terminal of at least " +
                               std::to_string(ScreenColumns) + " x " + std::to_string(ScreenRows) +
                               " (this one is " + std::to_string(COLS) + " x " +
                               std::to_string(LINES) + "). Please make it larger.";
    attrset(T.Colours == ColourMode::None ? A_NORMAL : COLOR_PAIR(PairOf(7, 0)));
    int row = 0, column = 0;
    size_t start = 0;
    while (start < notice.size() && row < LINES) { // word-wrapped; what does not fit is cut
        size_t end = notice.find(' ', start);
        if (end == std::string::npos) end = notice.size();
        const int length = static_cast<int>(end - start);
        if (column > 0 && column + 1 + length > COLS) {
            ++row;
            column = 0;
        } else if (column > 0) {
            ++column;
        }
        if (row < LINES)
            mvaddnstr(row, column, notice.c_str() + start, std::min(length, COLS - column));
        column += length;
        start = end + 1;
    }
    attrset(A_NORMAL);
    SetCursor(0);
    refresh();
    T.NoticeRows = LINES;
    T.NoticeColumns = COLS;
    T.ShownValid = false;
}

bool ScreenTooSmall() {
    return LINES < ScreenRows || COLS < ScreenColumns;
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

// The text of the screen's rows above the cursor, as the shell's screen should keep it.
std::string ClosingText() {
    const Console::ScreenImage& image = Console::Screen();
    std::string text;
    for (int row = 0; row < image.CursorY - 1 && row < ScreenRows; ++row) {
        std::string line;
        for (const Console::Cell& cell : image.Cells[row])
            TerminalText::AppendUtf8(line, T.Glyph[cell.Char]);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\r\n";
    }
    return text;
}

} // namespace

namespace Backend {

void Open() {
    std::setlocale(LC_ALL, "");
    T.Utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    CheckTerminal();
    HaveSavedModes = tcgetattr(STDIN_FILENO, &SavedModes) == 0;
    if (pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) Fail("cannot make a pipe for resize signals");
    // Ours must be in place first, so that ncurses installs none of its own.
    InstallSignalHandlers();
    T.EscapeDelayMs = KeyDecoder::EscapeDelayFrom(std::getenv("ESCDELAY"));
    set_escdelay(T.EscapeDelayMs);
    T.Terminal = newterm(nullptr, stdout, stdin);
    if (T.Terminal == nullptr) Fail("cannot take over the terminal");
    set_term(T.Terminal);
    PrepareResetSequence();
    T.ClearSequence = Capability("clear");
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    typeahead(-1); // keys typed ahead must not hold back the drawing
    T.ColoursWanted = has_colors() && !NoColourAsked();
    SetUpColours();
    SetUpGlyphs();
    T.Input.Utf8 = T.Utf8;
    bkgdset(' ' | (T.Colours == ColourMode::None ? A_NORMAL : COLOR_PAIR(0)));
    erase();
    SetCursor(0);
    T.ShownValid = false;
}

void Present() {
    if (T.Terminal == nullptr) return;
    ServiceContinue();
    ServiceResize();
    if (ScreenTooSmall()) {
        ShowSizeNotice();
        return;
    }
    if (T.NoticeRows != 0) {
        T.NoticeRows = T.NoticeColumns = 0;
        erase();
        T.ShownValid = false;
    }
    const Console::ScreenImage& image = Console::Screen();
    if (T.ShownValid && image.Version == T.ShownVersion) return;
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            const Console::Cell cell = image.Cells[row][column];
            Console::Cell& shown = T.Shown[row][column];
            if (T.ShownValid && shown.Char == cell.Char && shown.Attr == cell.Attr) continue;
            DrawCell(row, column, cell);
            shown = cell;
        }
    }
    const bool cursorOnScreen = image.CursorX >= 1 && image.CursorX <= ScreenColumns &&
                                image.CursorY >= 1 && image.CursorY <= ScreenRows;
    if (image.CursorVisible && cursorOnScreen) {
        move(image.CursorY - 1, image.CursorX - 1);
        SetCursor(1);
    } else {
        SetCursor(0);
    }
    T.ShownValid = true;
    T.ShownVersion = image.Version;
    refresh();
}

bool KeyWaiting() {
    if (T.Terminal == nullptr) return false;
    Gather(0);
    // The start of a key that is still arriving (a lone ESC, say) is settled
    // now, so that a key typed just before the question is not missed.
    while (T.Keys.empty() && KeyDecoder::HasPending(T.Input)) Gather(EscapeWaitMs());
    return !T.Keys.empty();
}

uint8_t ReadKeyCode() {
    if (T.Terminal == nullptr) return 27;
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
    if (T.Terminal == nullptr) return;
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
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void Bell() {
    if (T.Terminal != nullptr) beep();
}

bool HasColours() {
    return T.Terminal != nullptr ? T.ColoursWanted : !NoColourAsked();
}

void Close(int exitCode) {
    if (T.Terminal != nullptr) {
        endwin();
        const std::string closing = ClosingText();
        std::fflush(stdout);
        WriteAll(T.ClearSequence + closing);
        delscreen(T.Terminal);
        T.Terminal = nullptr;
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

void GetDate(int& year, int& month, int& day) {
    const std::tm t = Now();
    year = t.tm_year + 1900;
    month = t.tm_mon + 1;
    day = t.tm_mday;
}

void GetTime(int& hour, int& minute, int& second) {
    const std::tm t = Now();
    hour = t.tm_hour;
    minute = t.tm_min;
    second = t.tm_sec;
}

} // namespace SystemClock
