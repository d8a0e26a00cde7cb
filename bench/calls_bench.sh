#!/usr/bin/env bash
# Times single calls of the command line in an optimised build: status with a
# session open, begin and end, each a fresh process, beside the cost of
# starting any process (/bin/true); counts End's waits for the disk and sets
# them beside one fsync of a small file in the same folder. Prints markdown
# table rows. CALLS_BENCH_N calls each (200 unless set); files go to /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source bench/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}" python3 strace bc

calls=${CALLS_BENCH_N:-200}
bench_program
bench_scratch calls-bench
"$program" start bench.log bench >/dev/null

# now_us: the wall clock in microseconds, read without starting a process.
now_us() { echo "${EPOCHREALTIME/./}"; }
# ms_per_call N CMD...: the mean wall time of N runs of CMD, in milliseconds.
ms_per_call() {
    local n=$1 from to
    shift
    from=$(now_us)
    for ((i = 0; i < n; i++)); do "$@" >/dev/null 2>&1 || true; done
    to=$(now_us)
    echo "scale=3; ($to - $from) / $n / 1000" | bc
}
# begin_end_ms N: the mean wall times of begin and of end, in milliseconds.
begin_end_ms() {
    local n=$1 a b c began=0 ended=0
    for ((i = 0; i < n; i++)); do
        a=$(now_us)
        "$program" begin bench.log design >/dev/null
        b=$(now_us)
        "$program" end >/dev/null
        c=$(now_us)
        began=$((began + b - a)) ended=$((ended + c - b))
    done
    echo "scale=3; $began / $n / 1000" | bc
    echo "scale=3; $ended / $n / 1000" | bc
}

true_ms=$(ms_per_call "$calls" /bin/true)
{ read -r begin_ms; read -r end_ms; } < <(begin_end_ms "$calls")
"$program" begin bench.log design >/dev/null
status_ms=$(ms_per_call "$calls" "$program" status)
fsyncs=$(strace -f -qq -e trace=fsync,fdatasync -o fsyncs.txt "$program" end >/dev/null && grep -c 'sync(' fsyncs.txt)
floor_ms=$(python3 - <<'PY'
import os, time
fd = os.open("floor.bin", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
times = []
for _ in range(50):
    os.write(fd, b"x" * 64)
    start = time.perf_counter()
    os.fsync(fd)
    times.append(time.perf_counter() - start)
os.close(fd)
times.sort()
print("%.3f" % (times[len(times) // 2] * 1000))
PY
)

echo "| What | Figure | Anchor |"
echo "|---|---|---|"
printf '| `quorvant status`, a session open (mean of %d calls) | %.2f ms a call | `/bin/true` %.2f ms a call |\n' \
    "$calls" "$status_ms" "$true_ms"
printf '| `quorvant begin` (mean of %d calls) | %.2f ms a call | `/bin/true` %.2f ms a call |\n' \
    "$calls" "$begin_ms" "$true_ms"
printf '| `quorvant end` (mean of %d calls) | %.2f ms a call | `/bin/true` %.2f ms a call |\n' \
    "$calls" "$end_ms" "$true_ms"
printf '| waits for the disk in one `quorvant end` | %d fsync calls | one fsync of 64 bytes here: median %.2f ms |\n' \
    "$fsyncs" "$floor_ms"
