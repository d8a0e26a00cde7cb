// Drives the real program in a pseudo-terminal of 80 x 25 and measures what the
// user would notice: bytes sent per clock tick and per typed key, the time from
// a key to the flushed screen, start-up with a key typed ahead, the viewer on a
// 1 MB and a 1 GB file (time per page and peak memory), and End session on a
// 1 KB and a 100 MB log.
//
// Usage: quorvant_pty_probe PATH-TO-QUORVANT [SCRATCH-DIR]
// The scratch directory (default: a new one under /tmp) is removed at the end.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// The tail of the menu's last item, which stands in another colour from its "ESC".
const std::string MenuShown = "ape";
std::string Scratch;

struct Child {
    pid_t Pid = -1;
    int Fd = -1;
    std::string Output; // every byte the program wrote
};

// Starts the program in dir, mapped as drive C:, with `ahead` already typed.
Child Spawn(const std::string& dir, const std::string& ahead = "") {
    Child c;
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
        setenv("QUORVANT_DRIVE_C", dir.c_str(), 1);
        setenv("QUORVANT_PRINTER", (dir + "/lpt1.txt").c_str(), 1);
        execl(Program.c_str(), Program.c_str(), "C", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (!ahead.empty() && write(c.Fd, ahead.data(), ahead.size()) < 0)
        throw std::runtime_error("cannot type ahead");
    return c;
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

// Ends the program with Ctrl-C and gives its peak resident memory in KiB.
long Finish(Child& c) {
    Send(c, "\x03");
    rusage usage{};
    int status = 0;
    const auto start = Clock::now();
    while (MsSince(start) < 5000) {
        // Once the program has gone, reads fail at once; the wait must not spin out.
        if (ReadBurst(c, 10, 20).Bytes == 0) usleep(2000);
        const pid_t r = wait4(c.Pid, &status, WNOHANG, &usage);
        if (r == c.Pid) {
            close(c.Fd);
            return usage.ru_maxrss;
        }
    }
    kill(c.Pid, SIGKILL);
    wait4(c.Pid, &status, 0, &usage);
    close(c.Fd);
    throw std::runtime_error("the program did not end on Ctrl-C");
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
    std::printf("startup.menu_with_key_ahead_ms      median %.1f  max %.1f  (5 runs)\n",
                Median(ahead), Max(ahead));
    std::printf(
        "startup.menu_without_key_ms         median %.1f  (2 runs; the start-up box waits 1.5 s)\n",
        Median(plain));
}

void TicksAndKeys() {
    const std::string dir = MakeDir("ticks");
    Child c = Spawn(dir, " ");
    const Burst first = ReadBurst(c, 200, 5000);
    std::printf("screen.first_draw_bytes             %zu\n", first.Bytes);

    std::vector<double> ticks;
    size_t total = 0;
    AfterTick(c);
    for (int i = 0; i < 5; ++i) {
        const size_t n = AfterTick(c);
        ticks.push_back(static_cast<double>(n));
        total += n;
    }
    std::printf("clock.tick_bytes                    median %.0f  max %.0f  (5 ticks at the menu, "
                "%zu bytes in all)\n",
                Median(ticks), Max(ticks), total);

    // Begin session's prompt, then characters typed into it and rubbed out again.
    AfterTick(c);
    Send(c, "B");
    const Burst prompt = ReadBurst(c, 50, 2000);
    std::printf("key.menu_command_bytes              %zu  (B: the prompt appears)\n", prompt.Bytes);
    std::vector<double> bytes, firstMs, lastMs, rubBytes;
    for (int i = 0; i < 10; ++i) {
        AfterTick(c);
        Send(c, "A");
        const Burst b = ReadBurst(c, 20, 500);
        bytes.push_back(static_cast<double>(b.Bytes));
        firstMs.push_back(b.FirstMs);
        lastMs.push_back(b.LastMs);
        Send(c, "\x7f");
        rubBytes.push_back(static_cast<double>(ReadBurst(c, 20, 500).Bytes));
    }
    std::printf("key.typed_char_bytes                median %.0f  max %.0f  (a letter typed at the "
                "prompt)\n",
                Median(bytes), Max(bytes));
    std::printf("key.backspace_bytes                 median %.0f  max %.0f\n", Median(rubBytes),
                Max(rubBytes));
    std::printf("key.to_flushed_screen_ms            median %.3f  max %.3f  (key written to last "
                "byte read)\n",
                Median(lastMs), Max(lastMs));
    std::printf("key.to_first_byte_ms                median %.3f  max %.3f\n", Median(firstMs),
                Max(firstMs));
    Finish(c);
}

void Viewer(const std::string& label, long long size) {
    const std::string dir = MakeDir("viewer-" + label);
    const auto made = Clock::now();
    WriteTextFile(dir + "/BIG.TXT", size);
    const double makeMs = MsSince(made);
    Child c = Spawn(dir, " ");
    WaitFor(c, MenuShown);
    Send(c, "T");
    ReadBurst(c, 50, 2000);
    const auto t0 = Clock::now();
    Send(c, "BIG.TXT\r");
    const double firstPage = MsBetween(t0, WaitFor(c, "next screen"));
    std::vector<double> pageMs, pageBytes;
    for (int i = 0; i < 50; ++i) {
        Send(c, " ");
        const Burst b = ReadBurst(c, 15, 2000);
        pageMs.push_back(b.LastMs);
        pageBytes.push_back(static_cast<double>(b.Bytes));
    }
    Send(c, "\x1b");
    ReadBurst(c, 100, 1000);
    const long rss = Finish(c);
    std::printf("viewer.%-5s first_page_ms %.1f  next_page_ms median %.3f max %.3f  page_bytes "
                "median %.0f  "
                "peak_rss_kib %ld  (file made in %.0f ms)\n",
                label.c_str(), firstPage, Median(pageMs), Max(pageMs), Median(pageBytes), rss,
                makeMs);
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
    std::vector<double> ms;
    long rss = 0;
    for (int i = 0; i < 5; ++i) {
        {
            std::ofstream st(dir + "/ST_TIME.TMP", std::ios::binary | std::ios::trunc);
            st << "C:\\LOG.TXT 08:00:00\r\n";
            // The half-line that Begin session leaves open.
            std::ofstream open(log, std::ios::binary | std::ios::app);
            open << "DESIGN         MAR 7, 1988      08:00:00";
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
    std::printf(
        "end_session.%-5s key_to_log_updated_ms median %.2f max %.2f  peak_rss_kib %ld  (5 runs)\n",
        label.c_str(), Median(ms), Max(ms), rss);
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
    std::printf("beside.%-6s begin_session_ms median %.2f max %.2f  peak_rss_kib %ld  (5 runs)\n",
                label.c_str(), Median(begin), Max(begin), beginRss);
    std::printf("beside.%-6s end_session_ms   median %.2f max %.2f  peak_rss_kib %ld  (5 runs)\n",
                label.c_str(), Median(end), Max(end), endRss);
    std::printf("beside.%-6s picker_first_ms  median %.2f max %.2f  peak_rss_kib %ld  (5 runs)\n",
                label.c_str(), Median(pick), Max(pick), pickRss);
    fs::remove_all(dir);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-QUORVANT [SCRATCH-DIR]\n", argv[0]);
        return 2;
    }
    Program = fs::absolute(argv[1]).string();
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
    try {
        // PROBE_ONLY=beside runs just the directory-size figures.
        const char* only = std::getenv("PROBE_ONLY");
        if (only != nullptr && std::string(only) == "beside") {
            for (const int count : {1, 10000, 100000}) BesideFiles(count);
            fs::remove_all(Scratch);
            return 0;
        }
        Startup();
        TicksAndKeys();
        Viewer("1MB", 1LL << 20);
        Viewer("1GB", 1LL << 30);
        EndSession("1KB", 1LL << 10);
        EndSession("100MB", 100LL << 20);
        for (const int count : {1, 10000, 100000}) BesideFiles(count);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pty probe: %s\n", e.what());
        rc = 1;
    }
    std::error_code ec;
    fs::remove_all(Scratch, ec);
    return rc;
}
