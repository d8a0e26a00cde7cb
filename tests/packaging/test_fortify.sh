#!/usr/bin/env bash
# The level of _FORTIFY_SOURCE the program is compiled with, the hardening
# flags' 2 against the user's own: a higher one of the user's (in
# CMAKE_CXX_FLAGS or in the build type's flags) is kept, a lower one raised,
# and a Debug build has none. Each case configures the project afresh in a
# scratch folder and reads the compile command of src/app/main.cpp.
#   tests/packaging/test_fortify.sh SOURCE-DIR
set -uo pipefail
source_dir=$(realpath "${1:?usage: test_fortify.sh SOURCE-DIR}")
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-fortify.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# level CMAKE-ARGUMENT...: the level main.cpp is compiled with, its last
# -D/-U_FORTIFY_SOURCE counting (0 for none).
level() {
    local build
    build=$(mktemp -d "$work/build.XXXXXX")
    cmake -S "$source_dir" -B "$build" -G Ninja -DQUORVANT_TESTS=OFF "$@" >"$build.log" 2>&1 ||
        fail "cmake $* failed: $(tail -5 "$build.log")"
    python3 - "$build/compile_commands.json" <<'PY'
import json, re, sys
command = next(c["command"] for c in json.load(open(sys.argv[1]))
               if c["file"].endswith("src/app/main.cpp"))
level = 0
for match in re.finditer(r"-([DU])_FORTIFY_SOURCE(?:=(\d+))?", command):
    level = 0 if match.group(1) == "U" else int(match.group(2) or 1)
print(level)
PY
}

rel_flags="-O2 -g -DNDEBUG"
cases=(
    "2|the hardening flags' own|"
    "3|the user's higher one|-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=3"
    "2|the user's lower one, raised|-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=1"
    "3|the build type's higher one|-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$rel_flags -D_FORTIFY_SOURCE=3"
    "2|the user's undefined one, raised|-DCMAKE_CXX_FLAGS=-U_FORTIFY_SOURCE"
    "0|a Debug build's|-DCMAKE_BUILD_TYPE=Debug"
)
for c in "${cases[@]}"; do
    IFS='|' read -r want what argument <<<"$c"
    args=()
    [ -z "$argument" ] || args=("$argument")
    got=$(level "${args[@]}") || exit 1
    [ "$got" = "$want" ] || fail "$what: main.cpp is compiled at _FORTIFY_SOURCE=$got, wanted $want"
    echo "$what: $got"
done
echo "PASS"
