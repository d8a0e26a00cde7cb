#!/usr/bin/env bash
# The zsh script the program prints: zsh reads it, compinit finds it on fpath
# and a sourced copy binds itself, and in an interactive zsh it lists every
# subcommand of `quorvant help` with its summary, completes a name, the
# choices of an option and file names.
#   tests/scripts/test_zsh_completion.sh path/to/quorvant
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v zsh >/dev/null || { echo "FAIL: zsh is needed (apt-get install zsh)" >&2; exit 1; }
source "$top/tests/e2e/lib.sh"
source "$top/tests/scripts/completion_lib.sh"

script=$(completion_script zsh)
zsh -n "$script" || fail "zsh does not read the script"
mkdir -p "$work/fpath" && cp "$script" "$work/fpath/_quorvant"
shell=(env -i HOME="$work" TERM=xterm-256color PATH=/usr/bin:/bin zsh -f)
setup="fpath=($work/fpath \$fpath); autoload -U compinit; compinit -u -D"
bound=$("${shell[@]}" -c "$setup; print -r -- \$_comps[quorvant]")
[ "$bound" = _quorvant ] || fail "compinit did not bind quorvant to _quorvant: $bound"
bound=$("${shell[@]}" -c "autoload -U compinit; compinit -u -D; source $script; print -r -- \$_comps[quorvant]")
[ "$bound" = _quorvant ] || fail "the sourced script did not bind quorvant: $bound"

# ---- In an interactive zsh: the listing and the completed line ----
# Wide, so that no summary is cut to fit.
e2e_tmux new-session -d -s "$E2E_PANE" -x 200 -y 25 "cd $tree && exec ${shell[*]}" ||
    fail "tmux could not start zsh"
send_keys -l "PS1='> '; $setup"
send_keys Enter
# Spaces squeezed, as zsh pads the columns of its list.
squeezed() { screen_text | sed -E 's/ +/ /g; s/ $//'; }
lists_all() {
    local name summary
    while IFS=$'\t' read -r name summary; do
        squeezed | grep -qxF -- "$name -- $summary" || return 1
    done <<<"$SUBCOMMANDS"
}
shows() { [ "$(squeezed | sed -n 1p)" = "$1" ] && [ "$(squeezed | sed -n 2p)" = "$2" ]; }
# completes LINE WANT-ON-ROW-1 [WANT-ON-ROW-2]: types the line and Tab on a fresh screen.
completes() {
    send_keys C-u C-l
    send_keys -l "$1"
    send_keys Tab
    wait_until 5 shows "$2" "${3-}" || fail "\"$1\" did not complete to \"$2\" over \"${3-}\""
}
completes "quorvant " "> quorvant" "B M -- monochrome screen"
wait_until 5 lists_all || fail "zsh does not list every subcommand with its summary"
completes "quorvant rep" "> quorvant report"
completes "quorvant report --by " "> quorvant report --by" "$(choices_of report --by)"
completes "quorvant report --by project,mo" "> quorvant report --by project,mo" "module month"
completes "quorvant report --by week A" "> quorvant report --by week ALPHA.LOG"
completes "quorvant status --f" "> quorvant status --format="
completes "quorvant merge --d" "> quorvant merge --dry-run"
completes "quorvant merge --dry-run A" "> quorvant merge --dry-run ALPHA.LOG"
completes "quorvant help --f" "> quorvant help --fish-completion"
completes "quorvant help rep" "> quorvant help report"
completes "quorvant begin ." "> quorvant begin ."
echo "zsh completion: ok"
