#!/usr/bin/env bash
# scripts/run on copies of itself beside stand-in projects: a build that fails
# shows its output, a first build is announced, and the program starts in the
# caller's directory with the caller's arguments.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

stand_in() {
    mkdir -p "$1/scripts"
    cp "$top/scripts/run" "$top/scripts/packages.sh" "$1/scripts/"
}

# ---- A broken build: its output on stderr, exit status 1 ----
stand_in "$work/broken"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(x CXX)\nadd_executable(quorvant main.cpp)\n' \
    >"$work/broken/CMakeLists.txt"
printf 'int main() { return 0 }\n' >"$work/broken/main.cpp"
status=0
bash "$work/broken/scripts/run" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "a broken build gave status $status"
[ ! -s "$work/out" ] || fail "a broken build wrote to stdout: $(cat "$work/out")"
head -n 1 "$work/err" | grep -qx 'building quorvant...' || fail "no first-build notice: $(head -n 1 "$work/err")"
grep -q "main.cpp.*error" "$work/err" || fail "the compiler's error was not shown: $(cat "$work/err")"

# ---- A good build: quiet, run where the user stands, arguments passed ----
stand_in "$work/good"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(x CXX)\nadd_executable(quorvant main.cpp)\n' \
    >"$work/good/CMakeLists.txt"
cat >"$work/good/main.cpp" <<'CPP'
#include <cstdio>
#include <unistd.h>
int main(int argc, char** argv) {
    char here[4096];
    std::printf("%s\n", getcwd(here, sizeof here));
    for (int i = 1; i < argc; ++i) std::printf("[%s]\n", argv[i]);
}
CPP
mkdir "$work/elsewhere"
for round in first second; do
    (cd "$work/elsewhere" && bash "$work/good/scripts/run" M 'two words') >"$work/out" 2>"$work/err" ||
        fail "[$round] the good build failed: $(cat "$work/err")"
    printf '%s\n[M]\n[two words]\n' "$work/elsewhere" | cmp -s - "$work/out" ||
        fail "[$round] the program saw: $(cat "$work/out")"
    if [ $round = first ]; then
        [ "$(cat "$work/err")" = "building quorvant..." ] || fail "first build said: $(cat "$work/err")"
    else
        [ ! -s "$work/err" ] || fail "a built program still said: $(cat "$work/err")"
    fi
done
echo "scripts/run: ok"
