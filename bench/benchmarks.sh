#!/usr/bin/env bash
# Runs every benchmark once and prints docs/BENCHMARKS.md, figures and their
# anchors measured in this one run:
#
#     bench/benchmarks.sh > docs/BENCHMARKS.md
#
# Progress goes to stderr. It needs about 2.2 GB free in /tmp for a few
# minutes; everything made there is removed again. Run it on an idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev python3 >&2

out=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-benchmarks.XXXXXX")
trap 'rm -rf "$out"' EXIT

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORVANT_TESTS=OFF -DQUORVANT_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null

# google_rows BENCH: the benchmark's results as table rows (real and CPU time).
google_rows() {
    "$1" --benchmark_min_time=0.2 --benchmark_out="$out/json" --benchmark_out_format=json >/dev/null 2>&1
    python3 - "$out/json" <<'PY'

import json, sys
def shown(ns):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= size:
            return "%.3g %s" % (ns / size, unit)
    return "%.3g ns" % ns
scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
print("| Benchmark | Wall time | CPU time |")
print("|---|---|---|")
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    k = scale[b.get("time_unit", "ns")]
    print("| `%s` | %s | %s |" % (b["name"], shown(b["real_time"] * k), shown(b["cpu_time"] * k)))
PY
}

echo "benchmarks: calls of the command line" >&2
bench/calls_bench.sh >"$out/calls" 2>/dev/null
echo "benchmarks: report and export" >&2
bench/cli_bench.sh >"$out/cli" 2>/dev/null
echo "benchmarks: merge" >&2
bench/merge_bench.sh >"$out/merge" 2>/dev/null
echo "benchmarks: the program in a pseudo-terminal" >&2
build-bench/quorvant_pty_probe build-bench/quorvant >"$out/pty" 2>/dev/null
echo "benchmarks: in process" >&2
google_rows build-bench/quorvant_program_bench >"$out/program"
google_rows build-bench/quorvant_picker_bench >"$out/picker"

# table FILE: the markdown table rows of a benchmark's output, nothing else.
table() { grep '^|' "$1"; }

cat <<EOF
# Benchmarks

Every figure here comes from one run of \`bench/benchmarks.sh\`, made on
$(date -u +%Y-%m-%d) at commit $(git rev-parse --short HEAD); run it again after
any change:

    bench/benchmarks.sh > docs/BENCHMARKS.md

It builds \`build-bench\` (Release, \`-DQUORVANT_BENCHMARKS=ON\`, no tests) and
runs each part, which can also be run alone: \`bench/calls_bench.sh\`,
\`bench/cli_bench.sh\`, \`bench/merge_bench.sh\`, \`build-bench/quorvant_pty_probe build-bench/quorvant\`,
\`build-bench/quorvant_program_bench\`, \`build-bench/quorvant_picker_bench\`.
Each figure stands beside its anchor: what the machine or a peer program does
for the same work in the same run, so a figure can be judged on any machine.
Benchmarks are not part of \`scripts/test\`.

## Goals

- \`report\`, by every grouping, reads 2 GB/s of log or more on one core, at
  least 3 times what \`awk -F: '{s+=\$NF}'\` reads; \`export\` 1.5 GB/s or more;
  memory grows with the groups a report shows, not with the log: about 450
  bytes a group (17,170 days of `--by day` took 11.9 MB), the same for a log
  of any size with as many groups.
- A team folder of 1,000 logs of about 100 KB is read at the same rate in one
  call; the cost of each file is stated.
- Each screen update (a clock tick, a key's echo, a page of the viewer) leaves
  the program in one \`write()\`; a clock tick takes 16 bytes or fewer; the
  viewer turns a page of a 1 GB file no slower than \`less\`.
- \`merge\` of two 100 MB logs over a 100 MB base takes no longer than
  \`git merge-file\` on the same three files, in memory that does not grow
  with the logs.
- \`status\` with a session open makes at most 20 system calls more than
  \`--version\` and takes at most twice the time of \`/bin/true\`; \`end\` at most 60
  more than \`--version\`, waiting for the disk twice (the change record, then
  the log).
- Single calls, End session's waits for the disk and the picker's first page
  beside 100,000 files get no slower from one change to the next.

## Machine

| | |
|---|---|
| CPU | $(grep -m1 'model name' /proc/cpuinfo | sed 's/^model name\s*:\s*//') |
| nproc | $(nproc) |
| memory | $(free -h | awk '/^Mem:/ {print $2}') |
| \`/tmp\` | $(df -T /tmp | awk 'NR == 2 {print $2}') |
| compiler | $(c++ --version | head -1) |
| load average before the run | $(cut -d' ' -f1-3 /proc/loadavg) |

## Single calls of the command line (\`bench/calls_bench.sh\`)

Each call is a new process, timed from the shell; \`/bin/true\` is the cost of
starting any process the same way, and \`status\` runs in pairs with it, one
after the other, so both share the machine's load. The system calls of one
call are counted by \`strace -f -c\`; \`--version\` makes only those of loading and
starting the program. The fsync anchor is one \`fsync\` of a small file in the
same folder, timed inside one process.

$(table "$out/calls")

## Report and export (\`bench/cli_bench.sh\`)

The team folder's rows set the 1,000 logs beside their lines joined in one
log, read in the same run. "The host alone" is a bare loop that opens each
file, reads it in 64 KiB reads and closes it (\`bench/read_floor.cpp\`): the
floor under any program's cost of a file.

$(table "$out/cli")

## Merge (\`bench/merge_bench.sh\`)

Three logs of about 100 MB: a common base, ours with one of its lines
deleted and 1,000 sessions of its own, theirs with one line amended and 1,000
others, merged as git's driver merges them, beside \`git merge-file\` on the
same three files (which stops at their conflicts); then the two-way merge of
ours and theirs as a conflict copy. Every log is read twice, line by line; the
result is written beside ours and renamed over it.

$(table "$out/merge")

## The real program in a pseudo-terminal (\`quorvant_pty_probe\`)

The probe runs \`build-bench/quorvant\` in a pseudo-terminal of 80 x 25
(\`TERM=xterm-256color\`, UTF-8), types at it and counts and times what it
writes back.

$(table "$out/pty")

## In process, headless console (\`quorvant_program_bench\`)

$(table "$out/program")

## The file picker beside 100,000 files, in process (\`quorvant_picker_bench\`)

One directory of 100,000 empty files (\`F0000000.LOG\` ... \`F0099999.LOG\`),
mapped as drive \`C:\`. Each turn is the whole page read: the "Reading
directory..." note, the 40 entries read through the directory search and the
filter, and the page drawn on the headless screen. \`BM_FirstPage\` is a new
search and page 1, as when the picker opens; \`BM_ForwardTurn\` is PgDn, the
next page from the open search, averaged over all 2,500 pages;
\`BM_StepBack/N\` is PgUp from page N: the search restarts and reads the N - 1
pages before it. These are warm figures: the benchmark process has listed the
directory once already, so a first page is a new search over the cached table
of DOS names; what a fresh program pays is in the pseudo-terminal table above.
Only the page on screen is kept: a forward turn reads only the new page's 40
entries, so it costs the same on every page, while a step back grows with the
page number. Once \`build-bench\` is built, the picker's figures alone come from
\`build-bench/quorvant_picker_bench\` and, for the pseudo-terminal's rows beside
1, 10,000 and 100,000 files, \`PROBE_ONLY=beside build-bench/quorvant_pty_probe
build-bench/quorvant\`.

$(table "$out/picker")
EOF
