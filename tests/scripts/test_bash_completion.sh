#!/usr/bin/env bash
# The build step that writes a completion script (packaging/completion.cmake)
# takes exactly what the program prints and stops on a program that prints
# none; and the bash script the program prints completes the subcommands,
# their options, the choices of an option and file names.
#   tests/scripts/test_bash_completion.sh path/to/quorvant
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/scripts/completion_lib.sh"

# ---- What the build step writes ----
printf '#!/bin/sh\necho "args=$* TERM=${TERM-unset}"\n' >"$work/prints"
printf '#!/bin/sh\necho "complete -F _own quorvant"\nexit 1\n' >"$work/fails"
printf '#!/bin/sh\n' >"$work/silent"
chmod +x "$work"/prints "$work"/fails "$work"/silent
for row in prints:written fails:stops silent:stops missing:stops; do
    fake=${row%%:*} want=${row#*:}
    for shell in bash zsh fish; do
        out=$work/out.$fake.$shell
        if cmake -DPROGRAM="$work/$fake" -DSHELL_NAME=$shell -DOUTPUT="$out" \
            -P "$top/packaging/completion.cmake" >"$work/cmake.log" 2>&1; then
            [ "$want" = written ] || fail "[$fake $shell] the build went on: $(cat "$work/cmake.log")"
            [ "$(cat "$out")" = "args=help --$shell-completion TERM=unset" ] ||
                fail "[$fake $shell] wrote: $(head -n 3 "$out")"
        else
            [ "$want" = stops ] || fail "[$fake $shell] the build stopped: $(cat "$work/cmake.log")"
            if [ -e "$out" ] || [ -e "$out.new" ]; then fail "[$fake $shell] left a script behind"; fi
        fi
    done
done

# ---- What the program's script completes ----
script=$(completion_script bash)
bash -n "$script" || fail "the script is no bash script"
cd "$tree"
# shellcheck source=/dev/null
source "$script"
complete -p quorvant | grep -q -- '-F _quorvant' || fail "the function is not bound to quorvant"
completes() {
    local line=$1 want=$2
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quorvant
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
    got=${got% }
    [ "$got" = "$want" ] || fail "\"$line\" completed to \"$got\", wanted \"$want\""
}
first=$( (cut -f1 <<<"$SUBCOMMANDS"; printf '%s\n' C M B --help --version) | LC_ALL=C sort | tr '\n' ' ')
completes "quorvant " "${first% }"
completes "quorvant re" "report"
completes "quorvant e" "end export"
completes "quorvant report --" "--by --calendar --chart --columns --csv --decimal --from --open --period --to"
completes "quorvant report --period l" "last-month last-week"
completes "quorvant report --by " "$(choices_of report --by)"
completes "quorvant report --by mo" "module month"
completes "quorvant report --by project,mo" "project,module project,month"
completes "quorvant report --columns " "$(choices_of report --columns)"
completes "quorvant report --from " ""
completes "quorvant report --by week A" "ALPHA.LOG"
completes "quorvant export --" "--csv --from --json --period --to"
completes "quorvant export --csv B" "BETA.LOG"
completes "quorvant status --" "--format"
completes "quorvant status --format " ""
completes "quorvant status " "ALPHA.LOG BETA.LOG logs"
completes "quorvant begin ." ". .."
completes "quorvant status logs/." "logs/. logs/.."
completes "quorvant begin A" "ALPHA.LOG"
completes "quorvant end " ""
completes "quorvant merge --" "--dry-run"
completes "quorvant merge A" "ALPHA.LOG"
completes "quorvant merge --dry-run ALPHA.LOG B" "BETA.LOG"
completes "quorvant help --" "--bash-completion --fish-completion --zsh-completion"
completes "quorvant help " "$(cut -f1 <<<"$SUBCOMMANDS" | LC_ALL=C sort | tr "\n" " " | sed "s/ $//")"
completes "quorvant help st" "start status"
completes "quorvant M " ""
echo "bash completion: ok"
