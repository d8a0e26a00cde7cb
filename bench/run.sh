#!/usr/bin/env bash
# Builds the program and its benchmarks in build-bench (optimised, no
# sanitizers) and runs them all: the in-process Google Benchmarks, then the
# real program in a pseudo-terminal, beside less paging the same file. The
# probe's figures are markdown table rows (| What | Figure | Anchor |). Needs
# about 1.2 GB free in /tmp for a minute; everything made there is removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev less

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORVANT_TESTS=OFF -DQUORVANT_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j "$(nproc)"

echo "== machine"
echo "nproc: $(nproc)"
grep -m1 'model name' /proc/cpuinfo | sed 's/^model name\s*:\s*/cpu: /'
free -h | awk '/^Mem:/ {print "memory: " $2}'

for b in build-bench/quorvant_*_bench; do
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
done
echo "== quorvant in a pseudo-terminal"
build-bench/quorvant_pty_probe build-bench/quorvant
