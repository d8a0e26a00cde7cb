# shellcheck shell=bash
# For the completion tests, sourced with the program as the script's argument:
# SUBCOMMANDS, each "NAME<tab>SUMMARY" as `quorvant help` lists them;
# completion_script SHELL, the path of the script the program prints for it;
# and $tree, a directory with ALPHA.LOG, BETA.LOG, a folder logs and the
# program's .quorvant in both to
# complete names in. Under tests/e2e/lib.sh it works in E2E_WORK.
program=$(realpath "${1:?usage: $0 path/to/quorvant}")
if [ -n "${E2E_WORK:-}" ]; then
    work=$E2E_WORK
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-completion-test.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    fail() { echo "FAIL: $*" >&2; exit 1; }
fi

SUBCOMMANDS=$("$program" help | awk '
    /^  quorvant / { name = $2; next }
    name != "" { sub(/^ +/, ""); print name "\t" $0; name = "" }')
grep -q "^help	" <<<"$SUBCOMMANDS" || fail "quorvant help lists no subcommands: $("$program" help)"

completion_script() {
    local out=$work/completion.$1
    "$program" help "--$1-completion" >"$out" || fail "help --$1-completion failed"
    [ -s "$out" ] || fail "help --$1-completion printed nothing"
    printf '%s\n' "$out"
}

tree=$work/tree
mkdir -p "$tree/logs/.quorvant" "$tree/.quorvant" && : >"$tree/ALPHA.LOG" && : >"$tree/BETA.LOG"
# choices_of SUBCOMMAND OPTION: the choices quorvant help's usage gives OPTION,
# in C order, a blank between them.
choices_of() {
    "$program" help "$1" | grep -o -- "$2 [a-z|-]*" | head -n 1 | cut -d' ' -f2 | tr '|' '\n' |
        LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}
