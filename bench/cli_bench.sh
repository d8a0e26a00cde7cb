#!/usr/bin/env bash
# Times the command line's report and export in an optimised build, each
# command a whole process pinned to one core (taskset -c CLI_BENCH_CORE, the
# last core unless set), the cache warm, output to /dev/null, the best of
# CLI_BENCH_RUNS runs (5 unless set):
# - on a log of about 1 GB (CLI_BENCH_MB) of session lines in the program's own
#   columns, modules alternating line by line: report by each grouping and
#   export --csv and --json, beside awk -F: '{s+=$NF}', cat and wc -l on the
#   same file, and the peak resident memory of each, against a 100 KB log;
# - on a team folder of 1,000 logs of about 100 KB: report of the folder (no
#   LOG) and of the 1,000 names beside the same lines in one log, and what
#   each file costs (open, header check, close): 1,000 logs of one line each
#   against one log of the same lines;
# - status with a session open, and, when Timewarrior's timew is installed,
#   the same CLI_BENCH_SESSIONS sessions (100,000 unless set) through timew;
# - report's timesheets on the same log: groupings together, grids of days,
#   weeks and months, CSV, decimal hours and the calendar, and by day on a
#   log of the same size whose every fourth session passes midnight. With
#   CLI_BENCH_ONLY=timesheets only these rows are run, after awk's anchor.
# The results are markdown table rows, | What | Figure | Anchor |, for
# docs/BENCHMARKS.md; what it is doing goes to stderr. Everything made is
# removed again; it needs the log's size and 220 MB more free in /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source bench/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}" python3 util-linux time

megabytes=${CLI_BENCH_MB:-1024}
sessions=${CLI_BENCH_SESSIONS:-100000}
runs=${CLI_BENCH_RUNS:-5}
core=${CLI_BENCH_CORE:-$(($(nproc) - 1))}
echo "building build-bench (Release)" >&2
bench_program
root=$PWD
bench_scratch cli-bench
c++ -O2 -o read_floor "$root/bench/read_floor.cpp"

python3 - "$program" "$megabytes" "$sessions" "$runs" "$core" <<'PY'
import datetime, os, shutil, subprocess, sys, time

program, megabytes, sessions, runs, core = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), \
    int(sys.argv[4]), sys.argv[5]
floor = os.path.abspath("read_floor")
MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()


def say(text):
    print(text, file=sys.stderr, flush=True)


def head(title, total="000:00:00"):
    return ("%37s%s\r\n  Time used so far :%s\r\n" % ("", title, total) +
            "%-14s%9s%16s%15s%20s\r\n" % ("    Module", "Date", "Start", "Finish", "Elapsed Time"))


def clock(s):
    return "%02d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)


def sessions_from(first, count, shortest, spread, late=False):
    """Four sessions a day walking through the days, three modules in turn;
    late, the fourth of a day begins at 23:00 and passes midnight."""
    for i in range(count):
        d = first + datetime.timedelta(days=i // 4)
        start = 23 * 3600 if late and i % 4 == 3 else 8 * 3600 + (i % 4) * 7200
        length = shortest + (i * 37) % spread
        module = ("DESIGN", "CODE", "TEST")[i % 3]
        date = "%s %d, %d" % (MONTHS[d.month - 1], d.day, d.year)
        line = (module.ljust(15) + date.rjust(10) + clock(start).rjust(14) +
                clock((start + length) % 86400).rjust(14) + clock(length).rjust(17) + "\r\n")
        yield d, start, length, module, line


def total_of(seconds):
    return "%03d:%02d:%02d" % (min(seconds // 3600, 999), seconds // 60 % 60, seconds % 60)


def write_log(path, title, lines):
    seconds = sum(length for _, _, length, _, _ in lines)
    with open(path, "w", newline="") as f:
        f.write(head(title, total_of(seconds)) + "".join(line for *_, line in lines))


say("writing the logs")
chunk = "".join(line for *_, line in sessions_from(datetime.date(1988, 3, 7), 14000, 1800, 5400))
with open("big.log", "w", newline="") as f:
    f.write(head("BENCH"))
    for _ in range(max(1, megabytes * 1024 * 1024 // len(chunk))):
        f.write(chunk)
os.mkdir("small")
write_log("small/small.log", "SMALL", list(sessions_from(datetime.date(2020, 1, 6), 1400, 600, 1800)))
os.mkdir("team")
os.mkdir("joined")
with open("joined/team.log", "w", newline="") as joined:
    joined.write(head("TEAM"))
    for k in range(1000):
        lines = list(sessions_from(datetime.date(2020, 1, 6) + datetime.timedelta(days=k % 50),
                                   1400, 600 + k % 60, 1800))
        write_log("team/p%04d.log" % k, "TEAM %04d" % k, lines)
        joined.write("".join(line for *_, line in lines))
team_names = sorted(os.listdir("team"))
# The cost of a file: the same 1,000 lines as 1,000 logs and as one.
os.mkdir("tiny")
os.mkdir("one")
ones = list(sessions_from(datetime.date(2020, 1, 6), 1000, 600, 1800))
for k, one in enumerate(ones):
    write_log("tiny/t%04d.log" % k, "TINY %04d" % k, [one])
write_log("one/one.log", "ONE", ones)
tiny_names = sorted(os.listdir("tiny"))
os.makedirs("tw/data")
open("tw/timewarrior.cfg", "w").close()
files = {}
same = list(sessions_from(datetime.date(1988, 3, 7), sessions, 1800, 5400))
with open("same.log", "w", newline="") as log:
    log.write(head("BENCH"))
    for d, start, length, module, line in same:
        log.write(line)
        s = datetime.datetime.combine(d, datetime.time()) + datetime.timedelta(seconds=start)
        e = s + datetime.timedelta(seconds=length)
        name = "tw/data/%04d-%02d.data" % (s.year, s.month)
        if name not in files:
            files[name] = open(name, "w")
        files[name].write("inc %s - %s # %s\n" % (s.strftime("%Y%m%dT%H%M%SZ"),
                                                  e.strftime("%Y%m%dT%H%M%SZ"), module))
for f in files.values():
    f.close()


def measure(command, cwd=".", times=runs):
    """The best wall time in seconds of the command, a whole process pinned to
    the core, started in cwd, its output thrown away."""
    best = None
    null = os.open(os.devnull, os.O_WRONLY)
    here = os.getcwd()
    os.chdir(cwd)
    try:
        for _ in range(times):
            started = time.perf_counter()
            pid = os.posix_spawnp("taskset", ["taskset", "-c", core] + command, os.environ,
                                  file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                                (os.POSIX_SPAWN_DUP2, null, 2)])
            os.waitpid(pid, 0)
            took = time.perf_counter() - started
            best = took if best is None else min(best, took)
    finally:
        os.chdir(here)
        os.close(null)
    return best


def peak_rss(command):
    """The command's peak resident memory in MB, from /usr/bin/time -f %M: a child
    of this process would count this process's own memory in its peak."""
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", "rss.txt"] + command,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return int(open("rss.txt").read().split()[-1]) / 1024


def row(what, figure, anchor=""):
    print("| %s | %s | %s |" % (what, figure, anchor), flush=True)


def rate(megabytes_read, seconds):
    return "%.2f GB/s (%s)" % (megabytes_read / 1000 / seconds, duration(seconds))


def duration(seconds):
    return "%.2f s" % seconds if seconds >= 1 else "%.0f ms" % (seconds * 1000)


size = os.path.getsize("big.log") / 1e6  # MB and GB are of 10^6 and 10^9 bytes
lines = sum(1 for _ in open("big.log", "rb"))
team_mb = sum(os.path.getsize("team/" + n) for n in team_names) / 1e6
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")),
           "unknown")
awk = os.path.realpath(shutil.which("awk"))

print("| What | Figure | Anchor |")
print("|---|---|---|")
row("Machine", "%s, %d cores, pinned to core %s" % (cpu, os.cpu_count(), core),
    "load average %.1f" % os.getloadavg()[0])
row("Log", "%.0f MB, %.1f million session lines" % (size, lines / 1e6),
    "modules alternating line by line, four sessions a day; best of %d runs, warm cache" % runs)
say("warming the cache")
measure(["cat", "big.log"], times=1)
say("awk, cat, wc -l")
awk_s = measure([awk, "-F:", "{s+=$NF}", "big.log"])
cat_s = measure(["cat", "big.log"])
wc_s = measure(["wc", "-l", "big.log"])
log = "%.0f MB log" % size
def timesheet_rows():
    """report's timesheets on the log, each with its peak memory; by day also on
    a log of the same size whose every fourth session passes midnight."""
    sheets = [("`report --by project,module`", ["report", "--by", "project,module"]),
              ("`report --columns day`", ["report", "--columns", "day"]),
              ("`report --by project,module --columns week`",
               ["report", "--by", "project,module", "--columns", "week"]),
              ("`report --columns month --decimal`", ["report", "--columns", "month", "--decimal"]),
              ("`report --csv`", ["report", "--csv"]),
              ("`report --columns day --csv`", ["report", "--columns", "day", "--csv"]),
              ("`report --decimal`", ["report", "--decimal"]),
              ("`report --calendar`, its 10 years",
               ["report", "--calendar", "--from", "1988-01-01", "--to", "1997-12-31"])]
    sheet_peaks = []
    say("quorvant report")
    plain_s = measure([program, "report", "big.log"])
    row("`report` by module, in the same run", rate(size, plain_s), "%.1f x awk" % (awk_s / plain_s))
    for what, args in sheets:
        say("quorvant " + " ".join(args))
        seconds = measure([program] + args + ["big.log"])
        sheet_peaks.append((what, peak_rss([program] + args + ["big.log"]),
                            peak_rss([program] + args + ["small/small.log"])))
        row(what + ", " + log, rate(size, seconds),
            "%.1f x awk; %.0f%% of `report`'s rate" % (awk_s / seconds, 100 * plain_s / seconds))
    say("writing the log of sessions past midnight")
    with open("late.log", "w", newline="") as f:
        f.write(head("LATE"))
        late = "".join(line for *_, line in
                       sessions_from(datetime.date(1988, 3, 7), 14000, 1800, 5400, late=True))
        for _ in range(max(1, megabytes * 1024 * 1024 // len(late))):
            f.write(late)
    late_size = os.path.getsize("late.log") / 1e6
    say("quorvant report --by day late.log")
    seconds = measure([program, "report", "--by", "day", "late.log"])
    row("`report --by day`, %.0f MB log, every fourth session past midnight" % late_size,
        rate(late_size, seconds), "%.1f x awk on the first log; %.0f%% of `report`'s rate"
        % (awk_s / seconds * late_size / size, 100 * plain_s / seconds * late_size / size))
    os.remove("late.log")
    for what, rss, small_rss in sheet_peaks:
        row("Peak RSS, " + what, "%.1f MB on the %s" % (rss, log), "%.1f MB on a 100 KB log" % small_rss)


if os.environ.get("CLI_BENCH_ONLY") == "timesheets":
    timesheet_rows()
    sys.exit(0)

commands = [("`report`", ["report"]), ("`report --by day`", ["report", "--by", "day"]),
            ("`report --by week`", ["report", "--by", "week"]),
            ("`report --by month`", ["report", "--by", "month"]),
            ("`report --by project`", ["report", "--by", "project"]),
            ("`export --csv`", ["export", "--csv"]), ("`export --json`", ["export", "--json"])]
peaks = []
for what, args in commands:
    say("quorvant " + " ".join(args))
    seconds = measure([program] + args + ["big.log"])
    peaks.append((what, peak_rss([program] + args + ["big.log"]),
                  peak_rss([program] + args + ["small/small.log"])))
    row(what + ", " + log, rate(size, seconds), "%.1f x awk" % (awk_s / seconds))
row("`awk -F: '{s+=$NF}'`", rate(size, awk_s), os.path.basename(awk))
row("`cat`", rate(size, cat_s), "")
row("`wc -l`", rate(size, wc_s), "")
for what, rss, small_rss in peaks:
    row("Peak RSS, " + what, "%.1f MB on the %s" % (rss, log), "%.1f MB on a 100 KB log" % small_rss)
timesheet_rows()

say("the team folder")
big_s = measure([program, "report", "big.log"])
measure(["cat"] + ["team/" + n for n in team_names], times=1)
joined_mb = os.path.getsize("joined/team.log") / 1e6
joined_s = measure([program, "report", "team.log"], cwd="joined")
folder_s = measure([program, "report"], cwd="team")
named_s = measure([program, "report"] + team_names, cwd="team")
row("Team folder's lines in one log, `report`", rate(joined_mb, joined_s),
    "%.0f MB; %.0f%% of the rate on the %s" % (joined_mb, 100 * big_s / size * joined_mb / joined_s, log))
row("Team folder, `report` with no LOG", rate(team_mb, folder_s),
    "1,000 logs, %.0f MB; %.0f%% of the rate of the same lines in one log, %.0f%% of the %s's"
    % (team_mb, 100 * joined_s / joined_mb * team_mb / folder_s, 100 * big_s / size * team_mb / folder_s, log))
row("Team folder, `report` with the 1,000 names", rate(team_mb, named_s),
    "%.0f%% of the rate of the same lines in one log, %.0f%% of the %s's"
    % (100 * joined_s / joined_mb * team_mb / named_s, 100 * big_s / size * team_mb / named_s, log))
floor_team_s = measure([floor] + team_names, cwd="team")
floor_joined_s = measure([floor, "team.log"], cwd="joined")
row("The host alone: open, read, close the 1,000 logs", duration(floor_team_s),
    "the one log of their lines: %s; %.1f us more a file, of the folder's %.1f us more a file"
    % (duration(floor_joined_s), (floor_team_s - floor_joined_s) / 1000 * 1e6,
       (folder_s - joined_s) / 1000 * 1e6))
tiny_s = measure([program, "report"], cwd="tiny")
tiny_named_s = measure([program, "report"] + tiny_names, cwd="tiny")
one_s = measure([program, "report"], cwd="one")
one_named_s = measure([program, "report", "one.log"], cwd="one")
row("Cost of a file, `report` with no LOG", "%.1f us" % ((tiny_s - one_s) / 999 * 1e6),
    "1,000 logs of one line: %s; one log of the 1,000 lines: %s" % (duration(tiny_s), duration(one_s)))
row("Cost of a file, `report` with the names", "%.1f us" % ((tiny_named_s - one_named_s) / 999 * 1e6),
    "1,000 names: %s; one: %s" % (duration(tiny_named_s), duration(one_named_s)))

say("status")
subprocess.run([program, "begin", "same.log", "bench"], stdout=subprocess.DEVNULL, check=True)
started = time.perf_counter()
for _ in range(200):
    subprocess.run([program, "status"], stdout=subprocess.DEVNULL)
row("`status`, a session open", "%.2f ms a call" % ((time.perf_counter() - started) / 200 * 1000),
    "average of 200 calls, not pinned")
subprocess.run([program, "end"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

if shutil.which("timew"):
    say("timew")
    os.environ["TIMEWARRIORDB"] = os.path.abspath("tw")
    for ours, theirs in [(["report"], ["summary", ":all"]), (["export", "--json"], ["export", ":all"])]:
        q = measure([program] + ours + ["same.log"], times=1)
        t = measure(["timew"] + theirs, times=1)
        row("`%s same.log` against `timew %s`" % (" ".join(ours), " ".join(theirs)),
            "%s against %s" % (duration(q), duration(t)),
            "%d sessions; timew takes %.0f times as long" % (sessions, t / q))
else:
    row("Timewarrior", "not installed", "apt-get install timewarrior for the side-by-side rows")
PY
