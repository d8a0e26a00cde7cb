# Shared by the benchmark scripts: build the program optimised in build-bench
# and work in a scratch drive C: that is removed on exit.

# bench_program: builds build-bench/quorvant (Release, no tests) and sets program.
bench_program() {
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVANT_TESTS=OFF >/dev/null
    cmake --build build-bench -j "$(nproc)" --target quorvant >/dev/null
    program=$PWD/build-bench/quorvant
}

# bench_scratch NAME: a fresh directory under /tmp, made drive C: and entered.
bench_scratch() {
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-$1.XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
    cd "$scratch"
    export QUORVANT_DRIVE_C=$scratch
}
