# shellcheck shell=bash
# Helpers for the subcommand tests: the log's head lines, a run with the clock
# stopped, and the check of its status and outputs. Source after lib.sh, with
# program set.

HEADINGS=$(printf '%-14s%9s%16s%15s%20s' '    Module' Date Start Finish 'Elapsed Time')
head_lines() { printf '%37s%s\r\n  Time used so far :%s\r\n%s\r\n' '' "$1" "$2" "$HEADINGS"; }
# q AT ARGS...: the program's subcommand with the clock stopped at AT.
q() {
    local at=$1
    shift
    fake_clock "$at"
    env "${E2E_CLOCK[@]}" "$program" "$@"
}
run() { q "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err"; echo $? >"$E2E_WORK/rc"; }
# expect_run WHAT STATUS STDOUT STDERR: the status and both outputs of the last run.
expect_run() {
    local what=$1 rc=$2 out=$3 err=$4
    [ "$(cat "$E2E_WORK/rc")" = "$rc" ] || fail "$what: exit status $(cat "$E2E_WORK/rc"), wanted $rc (stderr: $(cat "$E2E_WORK/err"))"
    [ "$(cat "$E2E_WORK/out")" = "$out" ] || fail "$what: printed \"$(cat "$E2E_WORK/out")\", wanted \"$out\""
    [ "$(cat "$E2E_WORK/err")" = "$err" ] || fail "$what: said \"$(cat "$E2E_WORK/err")\" on stderr, wanted \"$err\""
}
# expect_first WHAT STATUS STDOUT STDERR-LINE-1: the same, of stderr its first line only.
expect_first() {
    local what=$1 rc=$2 out=$3 err=$4
    [ "$(cat "$E2E_WORK/rc")" = "$rc" ] || fail "$what: exit status $(cat "$E2E_WORK/rc"), wanted $rc (stderr: $(cat "$E2E_WORK/err"))"
    [ "$(cat "$E2E_WORK/out")" = "$out" ] || fail "$what: printed \"$(cat "$E2E_WORK/out")\", wanted \"$out\""
    [ "$(head -n 1 "$E2E_WORK/err")" = "$err" ] || fail "$what: said \"$(cat "$E2E_WORK/err")\", wanted \"$err\" first"
}
# usage_of SUBCOMMAND: the usage error's "Usage:" line, as quorvant help gives it.
usage_of() { "$program" help "$1" | sed -n '1s/^  quorvant/Usage: quorvant/p'; }
# choice_words SUBCOMMAND OPTION: the choices help's usage gives OPTION, as a
# refusal names them ("day, week or month").
choice_words() {
    "$program" help "$1" | grep -o -- "$2 [a-z|-]*" | head -n 1 | cut -d' ' -f2 |
        sed 's/|/, /g; s/, \([^,]*\)$/ or \1/'
}
