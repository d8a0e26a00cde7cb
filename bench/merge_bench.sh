#!/usr/bin/env bash
# Times merge in an optimised build on logs of about 100 MB (MERGE_BENCH_MB):
# the three-way merge git's driver makes (a common base; ours with a line of
# the base deleted and 1,000 sessions of its own, theirs with a line amended
# and 1,000 others), beside git merge-file on the same three files, and the
# two-way merge of a conflict copy; each a whole process pinned to one core
# (the last unless MERGE_BENCH_CORE is set), the cache warm, the best of
# MERGE_BENCH_RUNS runs (5 unless set), with the peak resident memory of each.
# The results are markdown table rows, | What | Figure | Anchor |, for
# docs/BENCHMARKS.md; what it is doing goes to stderr. Everything made is
# removed again; it needs about eight times the log's size free in /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source bench/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}" python3 util-linux time git

megabytes=${MERGE_BENCH_MB:-100}
runs=${MERGE_BENCH_RUNS:-5}
core=${MERGE_BENCH_CORE:-$(($(nproc) - 1))}
echo "building build-bench (Release)" >&2
bench_program
bench_scratch merge-bench

python3 - "$program" "$megabytes" "$runs" "$core" <<'PY'
import datetime, os, shutil, subprocess, sys, time

program, megabytes, runs, core = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()


def say(text):
    print(text, file=sys.stderr, flush=True)


def clock(s):
    return "%02d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)


def session(i, module, length):
    """Session i of four a day from 7 March 1988 on."""
    d = datetime.date(1988, 3, 7) + datetime.timedelta(days=i // 4)
    start = 8 * 3600 + (i % 4) * 7200
    date = "%s %d, %d" % (MONTHS[d.month - 1], d.day, d.year)
    return (module.ljust(15) + date.rjust(10) + clock(start).rjust(14) +
            clock(start + length).rjust(14) + clock(length).rjust(17) + "\r\n"), length


def write_log(path, lines):
    seconds = sum(length for _, length in lines)
    total = "%03d:%02d:%02d" % (min(seconds // 3600, 999), seconds // 60 % 60, seconds % 60)
    with open(path, "w", newline="") as f:
        f.write("%37s%s\r\n  Time used so far :%s\r\n" % ("", "BENCH", total) +
                "%-14s%9s%16s%15s%20s\r\n" % ("    Module", "Date", "Start", "Finish", "Elapsed Time"))
        f.writelines(line for line, _ in lines)


say("writing the logs")
count = megabytes * 1024 * 1024 // 72
base = [session(i, ("DESIGN", "CODE", "TEST")[i % 3], 1800 + (i * 37) % 3600)
        for i in range(count)]
ours = base[:count // 2] + base[count // 2 + 1:] + [
    session(count + 2 * k, "OURS", 1200) for k in range(1000)]
theirs = base[:-10] + [session(count - 10, "AMENDED", 600)] + base[-9:] + [
    session(count + 2 * k + 1, "THEIRS", 900) for k in range(1000)]
write_log("base.log", base)
write_log("ours.log", ours)
write_log("theirs.log", theirs)
del base, ours, theirs
for name in ("base.log", "ours.log", "theirs.log"):
    subprocess.run(["cat", name], stdout=subprocess.DEVNULL, check=True)


def measure(command, fresh):
    """The best wall time in seconds of the command pinned to the core, and its
    exit status; fresh() makes its files anew before each run, untimed."""
    best, status = None, None
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        for _ in range(runs):
            fresh()
            started = time.perf_counter()
            pid = os.posix_spawnp("taskset", ["taskset", "-c", core] + command, os.environ,
                                  file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                                (os.POSIX_SPAWN_DUP2, null, 2)])
            _, raw = os.waitpid(pid, 0)
            took = time.perf_counter() - started
            status = os.waitstatus_to_exitcode(raw)
            best = took if best is None else min(best, took)
    finally:
        os.close(null)
    return best, status


def peak_rss(command, fresh):
    fresh()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", "rss.txt"] + command,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return int(open("rss.txt").read().split()[-1]) / 1024


def fresh_ours():
    shutil.copyfile("ours.log", "work.log")


def row(what, figure, anchor=""):
    print("| %s | %s | %s |" % (what, figure, anchor), flush=True)


sizes = [os.path.getsize(n) / 1e6 for n in ("base.log", "ours.log", "theirs.log")]
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")),
           "unknown")
git = subprocess.run(["git", "--version"], capture_output=True, text=True).stdout.strip()
print("| What | Figure | Anchor |")
print("|---|---|---|")
row("Machine", "%s, %d cores, pinned to core %s" % (cpu, os.cpu_count(), core),
    "load average %.1f" % os.getloadavg()[0])
row("Logs", "base %.0f MB, ours %.0f MB, theirs %.0f MB, %d lines each" % (
    sizes[0], sizes[1], sizes[2], count), "best of %d runs, warm cache" % runs)

say("quorvant merge BASE OURS THEIRS")
three = [program, "merge", "base.log", "work.log", "theirs.log"]
q_s, q_rc = measure(three, fresh_ours)
q_rss = peak_rss(three, fresh_ours)
say("git merge-file")
merge_file = ["git", "merge-file", "work.log", "base.log", "theirs.log"]
g_s, g_rc = measure(merge_file, fresh_ours)
g_rss = peak_rss(merge_file, fresh_ours)
row("`quorvant merge BASE OURS THEIRS`, three logs of %.0f MB" % sizes[0],
    "%.2f s, %.0f MB/s read (exit %d)" % (q_s, sum(sizes) * 2 / q_s, q_rc),
    "`git merge-file` on the same files: %.2f s (exit %d: conflicts); %.1f x as long" % (
        g_s, g_rc, q_s / g_s) if q_s >= g_s else
    "`git merge-file` on the same files: %.2f s (exit %d: conflicts); %.1f x as fast" % (
        g_s, g_rc, g_s / q_s))
row("Peak RSS, `quorvant merge BASE OURS THEIRS`", "%.1f MB" % q_rss,
    "`git merge-file`: %.1f MB; %s" % (g_rss, git))

say("quorvant merge OURS THEIRS")
os.makedirs("two", exist_ok=True)
os.chdir("two")
os.environ["QUORVANT_DRIVE_C"] = os.getcwd()
def fresh_two():
    shutil.copyfile("../ours.log", "OURS.LOG")
two = [program, "merge", "OURS.LOG", "../theirs.log"]
t_s, t_rc = measure(two, fresh_two)
t_rss = peak_rss(two, fresh_two)
row("`quorvant merge OURS THEIRS`, two logs of %.0f MB" % sizes[1],
    "%.2f s, %.0f MB/s read (exit %d)" % (t_s, (sizes[1] + sizes[2]) * 2 / t_s, t_rc),
    "peak RSS %.1f MB" % t_rss)
PY
