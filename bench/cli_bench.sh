#!/usr/bin/env bash
# Times the command line's report and export over generated logs (1 GB unless
# CLI_BENCH_MB says otherwise) in an optimised build, status per call, and,
# when Timewarrior's timew is installed, the same sessions (CLI_BENCH_SESSIONS,
# 100,000 unless set) through `timew summary` and `timew export` as a ratio.
# Everything made is removed again; it needs the log's size free in /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" python3

megabytes=${CLI_BENCH_MB:-1024}
sessions=${CLI_BENCH_SESSIONS:-100000}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANT_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target quorvant >/dev/null
program=$PWD/build-bench/quorvant
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-cli-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
export QUORVANT_DRIVE_C=$scratch

# make_log FILE MEGABYTES|-SESSIONS: a log of that size, or of that many sessions,
# whose sessions walk through the days with three modules; with -SESSIONS also
# the same sessions as a Timewarrior database in ./tw.
python3 - "$megabytes" "$sessions" <<'PY'
import datetime, os, sys
megabytes, sessions = int(sys.argv[1]), int(sys.argv[2])
head = ("%37sBENCH\r\n  Time used so far :000:00:00\r\n" % "" +
        "%-14s%9s%16s%15s%20s\r\n" % ("    Module", "Date", "Start", "Finish", "Elapsed Time"))
months = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()
def lines(n):
    day = datetime.date(1988, 3, 7)
    for i in range(n):
        d = day + datetime.timedelta(days=i // 4)
        start = 8 * 3600 + (i % 4) * 7200
        length = 1800 + (i * 37) % 5400
        finish = start + length
        module = ("DESIGN", "CODE", "TEST")[i % 3]
        date = "%s %d, %d" % (months[d.month - 1], d.day, d.year)
        t = lambda s: "%02d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)
        yield d, start, finish, module, (module.ljust(15) + date.rjust(10) + t(start).rjust(14) +
                                         t(finish).rjust(14) + t(length).rjust(17) + "\r\n")
chunk = "".join(l for *_, l in lines(14000))
with open("big.log", "w", newline="") as f:
    f.write(head)
    for _ in range(max(1, megabytes * 1024 * 1024 // len(chunk))):
        f.write(chunk)
os.makedirs("tw/data", exist_ok=True)
open("tw/timewarrior.cfg", "w").close()
files = {}
with open("same.log", "w", newline="") as log:
    log.write(head)
    for d, start, finish, module, line in lines(sessions):
        log.write(line)
        s = datetime.datetime.combine(d, datetime.time()) + datetime.timedelta(seconds=start)
        e = datetime.datetime.combine(d, datetime.time()) + datetime.timedelta(seconds=finish)
        name = "tw/data/%04d-%02d.data" % (s.year, s.month)
        if name not in files:
            files[name] = open(name, "w")
        files[name].write("inc %s - %s # %s\n" % (s.strftime("%Y%m%dT%H%M%SZ"),
                                                  e.strftime("%Y%m%dT%H%M%SZ"), module))
for f in files.values():
    f.close()
PY

seconds_of() {
    local from to
    from=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    to=$(date +%s%N)
    echo "scale=3; ($to - $from) / 1000000000" | bc
}
size_mb=$(($(stat -c %s big.log) / 1048576))
echo "== machine"
echo "nproc: $(nproc)"
grep -m1 'model name' /proc/cpuinfo | sed 's/^model name\s*:\s*/cpu: /'
echo "== report and export over $size_mb MB of log ($(grep -c '' big.log) lines), one core"
for args in "report big.log" "report --by week big.log" "export --csv big.log" "export --json big.log"; do
    # shellcheck disable=SC2086
    s=$(seconds_of "$program" $args)
    printf '%-34s %7.2f s  %6.0f MB/s\n' "quorvant $args" "$s" "$(echo "$size_mb / $s" | bc -l)"
done
echo "== status, per call (200 calls)"
"$program" begin same.log bench >/dev/null
from=$(date +%s%N)
for _ in $(seq 200); do "$program" status >/dev/null; done
to=$(date +%s%N)
echo "quorvant status: $(echo "scale=2; ($to - $from) / 200 / 1000000" | bc) ms a call"
"$program" end >/dev/null || true
if command -v timew >/dev/null; then
    echo "== the same $sessions sessions, quorvant against timew (one run each)"
    export TIMEWARRIORDB=$scratch/tw
    q=$(seconds_of "$program" report same.log)
    t=$(seconds_of timew summary :all)
    printf 'report %ss, timew summary %ss: timew takes %.1f times as long\n' "$q" "$t" "$(echo "$t / $q" | bc -l)"
    q=$(seconds_of "$program" export --json same.log)
    t=$(seconds_of timew export :all)
    printf 'export --json %ss, timew export %ss: timew takes %.1f times as long\n' "$q" "$t" "$(echo "$t / $q" | bc -l)"
else
    echo "== timew is not installed (apt-get install timewarrior): no side-by-side run"
fi
