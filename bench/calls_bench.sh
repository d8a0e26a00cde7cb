#!/usr/bin/env bash
# Times single calls of the command line in an optimised build: status with a
# session open, begin and end, each a fresh process, beside the cost of
# starting any process (/bin/true); status and /bin/true run in pairs, one
# after the other, so a change of the machine's load weighs on both alike.
# Counts the system calls of --version, status and end (strace -f -c) and
# End's waits for the disk, set beside one fsync of a small file in the same
# folder. Prints markdown table rows. CALLS_BENCH_N calls each (200 unless
# set); files go to /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source bench/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}" python3 strace bc

calls=${CALLS_BENCH_N:-200}
bench_program
bench_scratch calls-bench
"$program" start bench.log bench >/dev/null

# The wall clock in microseconds is ${EPOCHREALTIME/./}, read in place: a
# $(...) around it would start a subshell inside the span it times.
# ms_per_call N CMD...: the mean wall time of N runs of CMD, in milliseconds.
ms_per_call() {
    local n=$1 from to
    shift
    from=${EPOCHREALTIME/./}
    for ((i = 0; i < n; i++)); do "$@" >/dev/null 2>&1 || true; done
    to=${EPOCHREALTIME/./}
    echo "scale=3; ($to - $from) / $n / 1000" | bc
}
# paired_ms N CMD...: the mean wall times of /bin/true and of CMD, run in N
# pairs, in milliseconds, one a line.
paired_ms() {
    local n=$1 a b c alone=0 cmd=0
    shift
    for ((i = 0; i < n; i++)); do
        a=${EPOCHREALTIME/./}
        /bin/true
        b=${EPOCHREALTIME/./}
        "$@" >/dev/null 2>&1 || true
        c=${EPOCHREALTIME/./}
        alone=$((alone + b - a)) cmd=$((cmd + c - b))
    done
    echo "scale=3; $alone / $n / 1000" | bc
    echo "scale=3; $cmd / $n / 1000" | bc
}
# syscalls CMD...: how many system calls one run of CMD makes, as strace -f -c counts them.
syscalls() {
    strace -f -c -o syscalls.txt "$@" >/dev/null 2>&1 || true
    awk '$NF == "total" {print $4}' syscalls.txt
}
# begin_end_ms N: the mean wall times of begin and of end, in milliseconds.
begin_end_ms() {
    local n=$1 a b c began=0 ended=0
    for ((i = 0; i < n; i++)); do
        a=${EPOCHREALTIME/./}
        "$program" begin bench.log design >/dev/null
        b=${EPOCHREALTIME/./}
        "$program" end >/dev/null
        c=${EPOCHREALTIME/./}
        began=$((began + b - a)) ended=$((ended + c - b))
    done
    echo "scale=3; $began / $n / 1000" | bc
    echo "scale=3; $ended / $n / 1000" | bc
}

true_ms=$(ms_per_call "$calls" /bin/true)
{ read -r begin_ms; read -r end_ms; } < <(begin_end_ms "$calls")
"$program" begin bench.log design >/dev/null
{ read -r paired_true_ms; read -r status_ms; } < <(paired_ms "$calls" "$program" status)
{ read -r version_true_ms; read -r version_ms; } < <(paired_ms "$calls" "$program" --version)
version_calls=$(syscalls "$program" --version)
status_calls=$(syscalls "$program" status)
end_calls=$(syscalls "$program" end)
"$program" begin bench.log design >/dev/null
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
printf '| `quorvant status`, a session open (mean of %d calls, each paired with a `/bin/true`) | %.2f ms a call, %.2f times `/bin/true` | `/bin/true` %.2f ms a call in the same pairs |\n' \
    "$calls" "$status_ms" "$(echo "scale=3; $status_ms / $paired_true_ms" | bc)" "$paired_true_ms"
printf '| `quorvant --version`, the floor of any call (mean of %d calls, each paired with a `/bin/true`) | %.2f ms a call, %.2f times `/bin/true` | `/bin/true` %.2f ms a call in the same pairs |\n' \
    "$calls" "$version_ms" "$(echo "scale=3; $version_ms / $version_true_ms" | bc)" "$version_true_ms"
printf '| `quorvant begin` (mean of %d calls) | %.2f ms a call | `/bin/true` %.2f ms a call |\n' \
    "$calls" "$begin_ms" "$true_ms"
printf '| `quorvant end` (mean of %d calls) | %.2f ms a call | `/bin/true` %.2f ms a call |\n' \
    "$calls" "$end_ms" "$true_ms"
printf '| system calls of one `quorvant --version` (`strace -f -c`) | %d | the floor: loading and starting the program |\n' \
    "$version_calls"
printf '| system calls of one `quorvant status`, a session open | %d | %d beyond `--version` |\n' \
    "$status_calls" "$((status_calls - version_calls))"
printf '| system calls of one `quorvant end` | %d | %d beyond `--version` |\n' \
    "$end_calls" "$((end_calls - version_calls))"
printf '| waits for the disk in one `quorvant end` | %d fsync calls | one fsync of 64 bytes here: median %.2f ms |\n' \
    "$fsyncs" "$floor_ms"
