#!/usr/bin/env bash
# The bash completion: packaging/bash_completion.cmake takes the program's own
# script when it prints one and the static file otherwise, and the static file
# completes the subcommands, their options and their arguments.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-completion-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
static=$top/packaging/quorvant.bash-completion

# ---- Which script is written ----
printf '#!/bin/sh\necho "complete -F _own quorvant"\n' >"$work/prints"
printf '#!/bin/sh\necho "complete -F _own quorvant"\nexit 1\n' >"$work/fails"
printf '#!/bin/sh\n[ -z "${TERM+set}" ] || { echo "TERM=$TERM"; exit 0; }\n' >"$work/silent"
chmod +x "$work"/prints "$work"/fails "$work"/silent
for row in "prints:own" "fails:static" "silent:static" "missing:static"; do
    program=${row%%:*} want=${row#*:}
    out=$work/out.$program
    cmake -DPROGRAM="$work/$program" -DFALLBACK="$static" -DOUTPUT="$out" \
        -P "$top/packaging/bash_completion.cmake" >/dev/null 2>&1 || fail "[$program] the script failed"
    if [ "$want" = own ]; then
        [ "$(cat "$out")" = "complete -F _own quorvant" ] || fail "[$program] wrote: $(head -n 3 "$out")"
    else
        cmp -s "$static" "$out" || fail "[$program] did not fall back: $(head -n 3 "$out")"
    fi
done

# ---- What the static script completes ----
mkdir -p "$work/tree/logs" && : >"$work/tree/ALPHA.LOG" && : >"$work/tree/BETA.LOG"
cd "$work/tree"
# shellcheck source=/dev/null
source "$static"
completes() {
    local line=$1 want=$2
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quorvant
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    [ "$got" = "$want" ] || fail "\"$line\" completed to \"$got\", wanted \"$want\""
}
completes "quorvant " "--help --version begin end export help report status"
completes "quorvant re" "report"
completes "quorvant e" "end export"
completes "quorvant report --" "--by --chart --from --open --to"
completes "quorvant report --by " "day module month project week"
completes "quorvant report --by mo" "module month"
completes "quorvant report --from " ""
completes "quorvant report --by week A" "ALPHA.LOG"
completes "quorvant export --" "--csv --from --json --to"
completes "quorvant export --csv B" "BETA.LOG"
completes "quorvant status --" "--format"
completes "quorvant status --format " ""
completes "quorvant status " "logs"
completes "quorvant begin A" "ALPHA.LOG"
completes "quorvant begin ALPHA.LOG " ""
completes "quorvant end " ""
completes "quorvant help --" "--bash-completion"
completes "quorvant M " ""
complete -p quorvant | grep -q -- '-F _quorvant' || fail "the function is not bound to quorvant"
echo "bash completion: ok"
