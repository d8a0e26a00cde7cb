#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz and runs each one, all at once,
# for FUZZ_SECONDS (20 unless set) from its seed corpus. A crash, a hang of more
# than 5 s, a leak or a sanitizer report fails the run; the input that caused it
# is kept in build-fuzz/artifacts.
#
# The seeds are copied to a scratch directory first, so what the fuzzer finds
# never lands in fuzz/corpus. To keep a found input as a regression seed, copy
# it into fuzz/corpus/<target>/ by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages cmake ninja-build pkg-config libncurses-dev clang

targets=(running_total start_time key_decoder dos_names session_line log_merge)
seconds=${FUZZ_SECONDS:-20}
build=build-fuzz

if ! grep -q 'fuzz/fuzz.cmake' CMakeLists.txt; then
    echo "fuzz/run.sh: CMakeLists.txt does not include fuzz/fuzz.cmake" >&2
    exit 1
fi

echo "== fuzz build"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVANT_TESTS=OFF -DQUORVANT_SANITIZE=ON -DQUORVANT_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/quorvant_fuzz_}"

scratch=$(mktemp -d /tmp/quorvant-fuzz-run-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
artifacts="$PWD/$build/artifacts"
mkdir -p "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

echo "== fuzz ${seconds}s each: ${targets[*]}"
declare -A pids
for t in "${targets[@]}"; do
    mkdir -p "$scratch/$t"
    cp fuzz/corpus/"$t"/* "$scratch/$t"/ 2>/dev/null || true
    TMPDIR="$scratch" "$build/quorvant_fuzz_$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$t-" \
        "$scratch/$t" >"$scratch/$t.log" 2>&1 &
    pids[$t]=$!
done

failed=()
for t in "${targets[@]}"; do
    if wait "${pids[$t]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$' || true)
        echo "fuzz $t: ok (${runs:-?} inputs)"
    else
        failed+=("$t")
        echo "fuzz $t: FAILED" >&2
        tail -n 60 "$scratch/$t.log" >&2
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failing inputs are in $artifacts" >&2
    exit 1
fi
