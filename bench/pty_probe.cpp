// Drives the real program in a pseudo-terminal of 80 x 25 and measures what the
// user would notice: bytes and write() calls per clock tick and per typed key,
// the time from a key to the flushed screen, start-up with a key typed ahead,
// the viewer on a 1 MB and a 1 GB file (time per page, beside less paging the
// same 1 GB file in the same terminal, and peak memory), and End session on a
// 1 KB and a 100 MB log.
//
// The results are markdown table rows, | What | Figure | Anchor |, after one
// header row; the anchor names the figure for a script that pastes them.
//
// Usage: quorvant_pty_probe PATH-TO-QUORVANT [SCRATCH-DIR]
// The scratch directory (default: a new one under /tmp) is removed at the end.
// The write() counter, libquorvant_write_counter.so, is preloaded from beside
// this probe; less is looked for on PATH (the less rows are left out without it).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::string Program;
std::string WriteCounter; // the preloaded library; empty when it is missing
std::string Less;         // less on PATH; empty when there is none
// The tail of the menu's last item, which stands in another colour from its "ESC".
const std::string MenuShown = "ape";
std::string Scratch;

void Row(const std::string& what, const std::string& figure, const std::string& anchor) {
    std::printf("| %s | %s | `%s` |\n", what.c_str(), figure.c_str(), anchor.c_str());
    std::fflush(stdout);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "1MB" as a reader writes it, "1 MB"; the anchors keep the short form.
std::string Spaced(const std::string& label) {
    const size_t unit = label.find_first_not_of("0123456789");
    return unit == std::string::npos ? label : label.substr(0, unit) + " " + label.substr(unit);
}

struct Child {
    pid_t Pid = -1;
    int Fd = -1;
    int Writes = -1;    // read end of the counter's reports, -1 without the counter
    std::string Output; // every byte the program wrote
};

// Starts argv in dir, in an 80 x 25 terminal, with `ahead` already typed and
// the write() counter preloaded.
Child SpawnCommand(const std::string& dir, const std::vector<std::string>& argv,
                   const std::string& ahead) {
    Child c;
    int reports[2] = {-1, -1};
    if (!WriteCounter.empty() && pipe(reports) != 0) throw std::runtime_error("pipe failed");
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    c.Pid = forkpty(&c.Fd, nullptr, nullptr, &ws);
    if (c.Pid < 0) throw std::runtime_error("forkpty failed");
    if (c.Pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("NO_COLOR");
        unsetenv("LINES");
        unsetenv("COLUMNS");
        if (reports[1] >= 0) {
            close(reports[0]);
            setenv("QUORVANT_PROBE_WRITES_FD", std::to_string(reports[1]).c_str(), 1);
            setenv("LD_PRELOAD", WriteCounter.c_str(), 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (reports[1] >= 0) {
        close(reports[1]);
        fcntl(reports[0], F_SETFL, O_NONBLOCK);
        c.Writes = reports[0];
    }
    if (!ahead.empty() && write(c.Fd, ahead.data(), ahead.size()) < 0)
        throw std::runtime_error("cannot type ahead");
    return c;
}

// Starts the program in dir, mapped as drive C:, with `ahead` already typed.
Child Spawn(const std::string& dir, const std::string& ahead = "") {
    setenv("QUORVANT_DRIVE_C", dir.c_str(), 1);
    setenv("QUORVANT_PRINTER", (dir + "/lpt1.txt").c_str(), 1);
    return SpawnCommand(dir, {Program, "C"}, ahead);
}

// The write() calls reported since the last look, and their bytes.
struct Writes {
    int Calls = 0;
    size_t Bytes = 0;
};

Writes TakeWrites(Child& c) {
    Writes w;
    if (c.Writes < 0) return w;
    uint32_t sizes[1024];
    for (;;) {
        const ssize_t n = read(c.Writes, sizes, sizeof sizes);
        if (n <= 0) break;
        for (size_t k = 0; k < static_cast<size_t>(n) / sizeof sizes[0]; ++k) {
            ++w.Calls;
            w.Bytes += sizes[k];
        }
    }
    return w;
}

void Send(Child& c, const std::string& keys) {
    if (write(c.Fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("cannot write to the terminal");
}

struct Burst {
    size_t Bytes = 0;
    double FirstMs = -1; // from the start of the wait
    double LastMs = -1;
};

// Reads until nothing came for quietMs after something came, or until limitMs.
Burst ReadBurst(Child& c, double quietMs, double limitMs) {
    Burst b;
    const auto start = Clock::now();
    char buffer[65536];
    for (;;) {
        const double now = MsSince(start);
        if (now >= limitMs) break;
        double wait = limitMs - now;
        if (b.Bytes > 0) wait = std::min(wait, quietMs - (now - b.LastMs));
        if (wait <= 0) break;
        pollfd p{c.Fd, POLLIN, 0};
        const int r = poll(&p, 1, std::max(1, static_cast<int>(wait)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (b.Bytes > 0 && MsSince(start) - b.LastMs >= quietMs) break;
            continue;
        }
        const ssize_t n = read(c.Fd, buffer, sizeof buffer);
        if (n <= 0) break; // the program has gone
        const double at = MsSince(start);
        if (b.Bytes == 0) b.FirstMs = at;
        b.LastMs = at;
        b.Bytes += static_cast<size_t>(n);
        c.Output.append(buffer, static_cast<size_t>(n));
    }
    return b;
}

// Reads until text has appeared and the burst holding it is over; gives the
// moment its last byte came.
Clock::time_point WaitFor(Child& c, const std::string& text, double limitMs = 10000) {
    const auto start = Clock::now();
    const size_t from = c.Output.size();
    while (MsSince(start) < limitMs) {
        const auto at = Clock::now();
        const Burst b = ReadBurst(c, 30, limitMs - MsSince(start));
        if (b.Bytes == 0) break;
        if (c.Output.find(text, from) != std::string::npos)
            return at + std::chrono::microseconds(static_cast<long long>(b.LastMs * 1000));
    }
    throw std::runtime_error("timed out waiting for \"" + text + "\"");
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Ends the child with `keys` (Ctrl-C for the program) and gives its peak
// resident memory in KiB.
long Finish(Child& c, const std::string& keys = "\x03") {
    Send(c, keys);
    rusage usage{};
    int status = 0;
    const auto start = Clock::now();
    const auto closeAll = [&] {
        close(c.Fd);
        if (c.Writes >= 0) close(c.Writes);
    };
    while (MsSince(start) < 5000) {
        // Once the program has gone, reads fail at once; the wait must not spin out.
        if (ReadBurst(c, 10, 20).Bytes == 0) usleep(2000);
        const pid_t r = wait4(c.Pid, &status, WNOHANG, &usage);
        if (r == c.Pid) {
            closeAll();
            return usage.ru_maxrss;
        }
    }
    kill(c.Pid, SIGKILL);
    wait4(c.Pid, &status, 0, &usage);
    closeAll();
    throw std::runtime_error("the program did not end on its quit key");
}

// Waits for the end of the clock's next tick, so that what is measured next
// does not share a second with it. Gives the tick's bytes.
size_t AfterTick(Child& c) {
    for (;;) {
        const Burst b = ReadBurst(c, 40, 1500);
        if (b.Bytes > 0) return b.Bytes;
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}
double Sum(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s;
}

// "median M, max X" of whole numbers, such as bytes or calls.
std::string Counts(const std::vector<double>& v) {
    return Format("median %.0f, max %.0f", Median(v), Max(v));
}

std::string MakeDir(const std::string& name) {
    const std::string dir = Scratch + "/" + name;
    fs::create_directories(dir);
    return dir;
}

// Lines of text of 80 characters and CR LF, up to `size` bytes.
void WriteTextFile(const std::string& path, long long size) {
    std::string chunk;
    for (int i = 0; chunk.size() < (1 << 20); ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%-80.80s\r\n",
                      ("Line " + std::to_string(i) + " of a long text for the viewer").c_str());
        chunk += line;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (long long left = size; left > 0; left -= static_cast<long long>(chunk.size()))
        out.write(chunk.data(),
                  static_cast<std::streamsize>(std::min<long long>(left, chunk.size())));
}

// A log with `size` bytes of finished sessions and one begun at 09:00:00.
void WriteLog(const std::string& path, long long size) {
    const std::string head =
        "                                     ALPHA\r\n"
        "  Time used so far :001:30:30\r\n"
        "    Module         Date           Start         Finish        Elapsed Time\r\n";
    const std::string line =
        "DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30\r\n";
    std::string chunk;
    while (chunk.size() < (1 << 20)) chunk += line;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    long long left = size - static_cast<long long>(head.size());
    while (left > 0) {
        const long long n = std::min<long long>(left, static_cast<long long>(chunk.size()));
        const long long whole = n - n % static_cast<long long>(line.size());
        if (whole == 0) break;
        out.write(chunk.data(), static_cast<std::streamsize>(whole));
        left -= whole;
    }
    out << "CODING         DEC 22, 2026      09:00:00";
    out.close();
    sync(); // so that End session's flush to disk pays for its own bytes only
}

void Startup() {
    const std::string dir = MakeDir("startup");
    std::vector<double> ahead, plain;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        Child c = Spawn(dir, " ");
        ahead.push_back(MsBetween(t0, WaitFor(c, MenuShown)));
        Finish(c);
    }
    for (int i = 0; i < 2; ++i) {
        const auto t0 = Clock::now();
        Child c = Spawn(dir);
        plain.push_back(MsBetween(t0, WaitFor(c, MenuShown)));
        Finish(c);
    }
    Row("Start-up to the whole menu, a key typed ahead",
        Format("median %.1f ms, max %.1f ms (5 runs)", Median(ahead), Max(ahead)),
        "startup.menu_with_key_ahead_ms");
    Row("Start-up to the whole menu, no key",
        Format("%.0f ms (2 runs; the start-up box stands 1.5 s)", Median(plain)),
        "startup.menu_without_key_ms");
}

// Takes in what the child has sent and not yet been read, without waiting.
void Drain(Child& c) {
    char buffer[65536];
    for (pollfd p{c.Fd, POLLIN, 0}; poll(&p, 1, 0) > 0 && (p.revents & POLLIN);) {
        const ssize_t n = read(c.Fd, buffer, sizeof buffer);
        if (n <= 0) break;
        c.Output.append(buffer, static_cast<size_t>(n));
    }
    TakeWrites(c);
}

// Waits while the wall clock is near a new second, when the program's corner
// clock ticks, and takes in any tick, so that none falls into a page's burst.
void AwayFromTick(Child& c) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long ms = now.tv_nsec / 1000000;
    if (ms > 960 || ms < 10) {
        usleep(static_cast<useconds_t>(((ms > 960 ? 1000 : 0) - ms + 10) * 1000));
        ReadBurst(c, 5, 20);
    }
    Drain(c);
}

// One update: the bytes read back and the write() calls that made them.
struct Update {
    std::vector<double> Bytes, Calls;
    void Add(const Burst& b, const Writes& w) {
        Bytes.push_back(static_cast<double>(b.Bytes));
        Calls.push_back(static_cast<double>(w.Calls));
    }
};

// The clock's next `count` ticks, each its own update.
Update Ticks(Child& c, int count) {
    Update ticks;
    AfterTick(c);
    TakeWrites(c);
    for (int i = 0; i < count; ++i) {
        Burst b;
        while (b.Bytes == 0) b = ReadBurst(c, 40, 1500);
        ticks.Add(b, TakeWrites(c));
    }
    return ticks;
}

constexpr int KeysTimed = 50;

void TicksAndKeys() {
    const std::string dir = MakeDir("ticks");
    Child c = Spawn(dir, " ");
    const Burst first = ReadBurst(c, 200, 5000);
    const Writes firstWrites = TakeWrites(c);
    Row("First full screen (the start-up box cut short, then the menu), for comparison",
        Format("%zu bytes in %d write() calls", first.Bytes, firstWrites.Calls),
        "screen.first_draw_bytes");

    const Update menuTicks = Ticks(c, 5);
    Row("Bytes for one clock tick at the idle menu",
        Counts(menuTicks.Bytes) + Format(" (%.0f in 5 ticks)", Sum(menuTicks.Bytes)),
        "clock.tick_bytes");
    Row("write() calls for one clock tick at the idle menu", Counts(menuTicks.Calls),
        "clock.tick_writes");

    // Begin session's prompt, then characters typed into it and rubbed out again.
    AfterTick(c);
    TakeWrites(c);
    Send(c, "B");
    const Burst prompt = ReadBurst(c, 50, 2000);
    const Writes promptWrites = TakeWrites(c);
    Row("Bytes for `B` at the menu (the prompt appears)",
        Format("%zu in %d write() calls", prompt.Bytes, promptWrites.Calls),
        "key.menu_command_bytes");

    const Update promptTicks = Ticks(c, 5);
    Row("Bytes for one clock tick with a prompt open (the cursor put back)",
        Counts(promptTicks.Bytes) + Format("; write() calls %s", Counts(promptTicks.Calls).c_str()),
        "clock.tick_at_prompt_bytes");

    Update typed, rubbed;
    std::vector<double> firstMs, lastMs;
    for (int i = 0; i < KeysTimed; ++i) {
        AwayFromTick(c);
        Send(c, "A");
        const Burst b = ReadBurst(c, 20, 500);
        typed.Add(b, TakeWrites(c));
        firstMs.push_back(b.FirstMs);
        lastMs.push_back(b.LastMs);
        AwayFromTick(c);
        Send(c, "\x7f");
        const Burst r = ReadBurst(c, 20, 500);
        rubbed.Add(r, TakeWrites(c));
    }
    Row("Bytes for one letter typed at a prompt", Counts(typed.Bytes), "key.typed_char_bytes");
    Row("write() calls for one letter typed at a prompt", Counts(typed.Calls),
        "key.typed_char_writes");
    Row("Bytes for Backspace at a prompt", Counts(rubbed.Bytes), "key.backspace_bytes");
    Row("write() calls for Backspace at a prompt", Counts(rubbed.Calls), "key.backspace_writes");
    Row("Key to flushed screen (letter at the prompt: key written to the last byte read back)",
        Format("median %.3f ms, max %.3f ms (%d letters)", Median(lastMs), Max(lastMs), KeysTimed),
        "key.to_flushed_screen_ms");
    Row("Key to the first byte read back (the same letters)",
        Format("median %.3f ms, max %.3f ms", Median(firstMs), Max(firstMs)),
        "key.to_first_byte_ms");
    Finish(c);
}

constexpr int PagesTimed = 200;

// The time from each page key to the last byte of its page, and what each
// page took; the page is over once nothing has come for 15 ms.
struct Pages {
    std::vector<double> Ms;
    Update Sent;
};

void TurnPage(Child& c, Pages& pages) {
    AwayFromTick(c);
    Send(c, " ");
    const Burst b = ReadBurst(c, 15, 2000);
    if (b.Bytes == 0) throw std::runtime_error("a page key brought nothing");
    pages.Ms.push_back(b.LastMs);
    pages.Sent.Add(b, TakeWrites(c));
}

// The viewer on BIG.TXT in dir, at its first page; gives the time that page took.
Child OpenViewer(const std::string& dir, double& firstPageMs) {
    Child c = Spawn(dir, " ");
    WaitFor(c, MenuShown);
    Send(c, "T");
    ReadBurst(c, 50, 2000);
    const auto t0 = Clock::now();
    Send(c, "BIG.TXT\r");
    firstPageMs = MsBetween(t0, WaitFor(c, "next screen"));
    return c;
}

Child OpenLess(const std::string& dir) {
    unsetenv("LESSOPEN");
    unsetenv("LESSCLOSE");
    unsetenv("LESS");
    setenv("LESSHISTFILE", "-", 1);
    Child c = SpawnCommand(dir, {Less, "BIG.TXT"}, "");
    WaitFor(c, "Line 1 of");
    return c;
}

// The viewer, and less when asked, page after page through the same file,
// each in its own terminal of the same size, taking turns every 20 pages, so
// that whatever else the machine does meanwhile weighs on both alike.
void ViewerAndLess(const std::string& label, long long size, bool withLess) {
    const std::string dir = MakeDir("viewer-" + label);
    WriteTextFile(dir + "/BIG.TXT", size);
    withLess = withLess && !Less.empty();
    double firstPage = 0;
    Child viewer = OpenViewer(dir, firstPage);
    Child less;
    if (withLess) less = OpenLess(dir);
    Pages viewerPages, lessPages;
    constexpr int Run = 20; // pages in a row, as a reader pages on
    for (int i = 0; i < PagesTimed; i += Run) {
        for (int k = 0; k < Run; ++k) TurnPage(viewer, viewerPages);
        for (int k = 0; k < Run && withLess; ++k) TurnPage(less, lessPages);
    }
    Send(viewer, "\x1b");
    ReadBurst(viewer, 100, 1000);
    const long rss = Finish(viewer);
    const std::string file = Spaced(label) + " file";
    Row("Viewer, " + file + ": first page / next page",
        Format("%.1f ms / median %.3f ms (max %.3f ms, %d pages)", firstPage,
               Median(viewerPages.Ms), Max(viewerPages.Ms), PagesTimed),
        "viewer." + label + ".page_ms");
    Row("Viewer, " + file + ": bytes and write() calls per page",
        Format("bytes %s; calls %s", Counts(viewerPages.Sent.Bytes).c_str(),
               Counts(viewerPages.Sent.Calls).c_str()),
        "viewer." + label + ".page_writes");
    Row("Viewer peak RSS of the program, " + file, Format("%ld KiB", rss),
        "viewer." + label + ".peak_rss_kib");
    if (withLess) {
        Finish(less, "q");
        Row("less, " + file + ", in the same kind of terminal: next page",
            Format("median %.3f ms (max %.3f ms, %d pages); bytes %s; write() calls %s",
                   Median(lessPages.Ms), Max(lessPages.Ms), PagesTimed,
                   Counts(lessPages.Sent.Bytes).c_str(), Counts(lessPages.Sent.Calls).c_str()),
            "less." + label + ".page_ms");
        const double ratio =
            Median(lessPages.Ms) > 0 ? Median(viewerPages.Ms) / Median(lessPages.Ms) : 0;
        Row("Viewer's median time per page over less's, " + file +
                " (below 1: the viewer is faster)",
            Format("%.2f", ratio), "viewer." + label + ".vs_less");
    }
    fs::remove_all(dir);
}

// Where the nine characters of the running total stand in the logs made above.
constexpr off_t TotalOffset = 44 + 20;

std::string TotalOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(TotalOffset);
    std::string total(9, ' ');
    in.read(total.data(), 9);
    return total;
}

void EndSession(const std::string& label, long long size) {
    const std::string dir = MakeDir("end-" + label);
    const std::string log = dir + "/LOG.TXT";
    WriteLog(log, size);
    {
        // The session the log leaves open is finished, so that the one below is the only open one.
        std::ofstream finish(log, std::ios::binary | std::ios::app);
        finish << "      10:00:00         01:00:00\r\n";
    }
    std::vector<double> ms;
    long rss = 0;
    for (int i = 0; i < 5; ++i) {
        {
            // Begun a minute ago, so that the elapsed time, and the line's length, stay small.
            const std::time_t begun = std::time(nullptr) - 60;
            std::tm t{};
            localtime_r(&begun, &t);
            const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
            const std::string start = Format("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
            std::ofstream st(dir + "/ST_TIME.TMP", std::ios::binary | std::ios::trunc);
            st << "C:\\LOG.TXT " << start << "\r\n";
            // The half-line that Begin session leaves open.
            std::ofstream open(log, std::ios::binary | std::ios::app);
            open << Format("DESIGN         %s %d, %d%14s", months[t.tm_mon], t.tm_mday,
                           t.tm_year + 1900, start.c_str());
        }
        const auto before = fs::file_size(log);
        const std::string oldTotal = TotalOf(log);
        Child c = Spawn(dir, " ");
        WaitFor(c, MenuShown);
        AfterTick(c);
        const auto t0 = Clock::now();
        Send(c, "E");
        // Done when the line is complete and the total is new; the screen shows nothing for it.
        while (fs::file_size(log) != before + 33 || TotalOf(log) == oldTotal) {
            if (MsSince(t0) > 10000)
                throw std::runtime_error("End session did not complete the log");
        }
        ms.push_back(MsSince(t0));
        ReadBurst(c, 30, 500);
        rss = std::max(rss, Finish(c));
        if (fs::exists(dir + "/ST_TIME.TMP"))
            throw std::runtime_error("ST_TIME.TMP is still there");
    }
    Row("End session, " + Spaced(label) + " log: key to the log complete (line and total on disk)",
        Format("median %.2f ms, max %.2f ms (5 runs)", Median(ms), Max(ms)),
        "end_session." + label + ".key_to_log_updated_ms");
    Row("Peak RSS of the program in End session, " + Spaced(label) + " log", Format("%ld KiB", rss),
        "end_session." + label + ".peak_rss_kib");
    fs::remove_all(dir);
}

// Begin session, End session and the picker's first page, each in a fresh
// program, beside `count` other files (F0000000.LOG ...) in its directory.
void BesideFiles(int count) {
    const std::string label = std::to_string(count);
    const std::string dir = MakeDir("beside-" + label);
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "/F%07d.LOG", i);
        std::ofstream touch(dir + name);
    }
    const std::string log = dir + "/LOG.TXT";
    WriteLog(log, 1 << 10);
    std::vector<double> begin, end, pick;
    long beginRss = 0, endRss = 0, pickRss = 0;
    const auto waitUntil = [](const auto& done, const char* what) {
        const auto t0 = Clock::now();
        while (!done())
            if (MsSince(t0) > 10000) throw std::runtime_error(what);
        return MsSince(t0);
    };
    for (int i = 0; i < 5; ++i) {
        // The log's open line is closed by End session below; Begin adds another.
        fs::remove(dir + "/ST_TIME.TMP");
        Child b = Spawn(dir, " ");
        WaitFor(b, MenuShown);
        Send(b, "B");
        WaitFor(b, "filename:");
        AfterTick(b);
        const auto size = fs::file_size(log);
        const auto t0 = Clock::now();
        // The module typed ahead: the time is the program's, not a prompt's round trip.
        Send(b, "LOG.TXT\rX\r");
        waitUntil([&] { return fs::exists(dir + "/ST_TIME.TMP") && fs::file_size(log) > size; },
                  "Begin session did not write ST_TIME.TMP and the log");
        begin.push_back(MsSince(t0));
        ReadBurst(b, 30, 500);
        beginRss = std::max(beginRss, Finish(b));

        Child e = Spawn(dir, " ");
        WaitFor(e, MenuShown);
        AfterTick(e);
        const auto grown = fs::file_size(log);
        const auto t1 = Clock::now();
        Send(e, "E");
        waitUntil([&] { return !fs::exists(dir + "/ST_TIME.TMP") && fs::file_size(log) > grown; },
                  "End session did not complete the log");
        end.push_back(MsSince(t1));
        ReadBurst(e, 30, 500);
        endRss = std::max(endRss, Finish(e));

        Child p = Spawn(dir, " ");
        WaitFor(p, MenuShown);
        AfterTick(p);
        const auto t2 = Clock::now();
        Send(p, "T\r");
        pick.push_back(MsBetween(t2, WaitFor(p, count >= 40 ? "F0000039.LOG" : "LOG.TXT")));
        Send(p, "\x1b");
        ReadBurst(p, 30, 500);
        pickRss = std::max(pickRss, Finish(p));
    }
    const auto beside = [&](const char* what, const char* anchor, const std::vector<double>& ms,
                            long rss) {
        Row(Format("Beside %d files: %s", count, what),
            Format("median %.2f ms, max %.2f ms, peak RSS %ld KiB (5 runs)", Median(ms), Max(ms),
                   rss),
            "beside." + label + "." + anchor);
    };
    beside("Begin session", "begin_session_ms", begin, beginRss);
    beside("End session", "end_session_ms", end, endRss);
    beside("picker, first page", "picker_first_ms", pick, pickRss);
    fs::remove_all(dir);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-QUORVANT [SCRATCH-DIR]\n", argv[0]);
        return 2;
    }
    Program = fs::absolute(argv[1]).string();
    const fs::path counter =
        fs::canonical("/proc/self/exe").parent_path() / "libquorvant_write_counter.so";
    if (fs::exists(counter))
        WriteCounter = counter.string();
    else
        std::fprintf(stderr, "pty probe: %s is missing; write() calls are not counted\n",
                     counter.c_str());
    const char* path = std::getenv("PATH");
    for (std::string dirs = path != nullptr ? path : ""; Less.empty() && !dirs.empty();) {
        const size_t colon = dirs.find(':');
        const std::string candidate = dirs.substr(0, colon) + "/less";
        if (access(candidate.c_str(), X_OK) == 0) Less = candidate;
        dirs = colon == std::string::npos ? "" : dirs.substr(colon + 1);
    }
    if (argc > 2) {
        Scratch = fs::absolute(argv[2]).string();
        fs::create_directories(Scratch);
    } else {
        char tmpl[] = "/tmp/quorvant-probe-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return 1;
        Scratch = tmpl;
    }
    signal(SIGPIPE, SIG_IGN);
    int rc = 0;
    std::printf("| What | Figure | Anchor |\n|---|---|---|\n");
    try {
        // PROBE_ONLY=beside runs just the directory-size figures, =viewer the viewer and
        // less, =end End session, =screen all but End session and the directory sizes.
        const char* only = std::getenv("PROBE_ONLY");
        const std::string part = only != nullptr ? only : "";
        if (part.empty() || part == "screen") {
            Startup();
            TicksAndKeys();
        }
        if (part.empty() || part == "screen" || part == "viewer") {
            ViewerAndLess("1MB", 1LL << 20, false);
            ViewerAndLess("1GB", 1LL << 30, true);
        }
        if (part.empty() || part == "end") {
            EndSession("1KB", 1LL << 10);
            EndSession("100MB", 100LL << 20);
        }
        if (part.empty() || part == "beside")
            for (const int count : {1, 10000, 100000}) BesideFiles(count);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pty probe: %s\n", e.what());
        rc = 1;
    }
    std::error_code ec;
    fs::remove_all(Scratch, ec);
    return rc;
}
