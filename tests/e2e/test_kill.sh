#!/usr/bin/env bash
# SIGKILL at any moment of Begin session and End session: the program is
# killed after a growing delay from the keys that start the command, then
# `quorvant status` runs, as a user would next, and finishes what the killed
# program left recorded. Each time the command has happened whole or not at
# all: the log and ST_TIME.TMP are exactly as before it or as after it, and
# nothing is left behind.
set -u
program=$(realpath "${1:?usage: test_kill.sh path/to/quorvant}")
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"

driver=$E2E_WORK/kill_driver
"${CXX:-c++}" -O2 -std=c++20 -o "$driver" "$here/kill_driver.cpp" -lutil ||
    fail "cannot build the kill driver (a C++ compiler is needed)"
drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1

HEADINGS=$(printf '%-14s%9s%16s%15s%20s' '    Module' Date Start Finish 'Elapsed Time')
printf '%37sALPHA\r\n  Time used so far :000:00:00\r\n%s\r\n' '' "$HEADINGS" >"$E2E_WORK/new"
{ cat "$E2E_WORK/new"; printf 'DESIGN         MAR 7, 1988      09:15:00'; } >"$E2E_WORK/open"
{ cat "$E2E_WORK/open"; printf '      10:45:30         01:30:30\r\n'; } >"$E2E_WORK/closed"
sed '2s/000:00:00/001:30:30/' "$E2E_WORK/closed" >"$E2E_WORK/ended"
printf 'C:\\ALPHA.LOG 09:15:00\r\n' >"$E2E_WORK/start"

# The state of the drive after a run, as a word; "torn" for anything else.
log_is() { cmp -s ALPHA.LOG "$E2E_WORK/$1"; }
begin_state() {
    local st=none
    if [ -e ST_TIME.TMP ]; then cmp -s ST_TIME.TMP "$E2E_WORK/start" && st=whole || st=torn; fi
    if log_is new; then echo "log-unchanged,st-$st"
    elif log_is open; then echo "line-opened,st-$st"
    else echo "torn-log,st-$st"; fi
}
end_state() {
    local st=none
    if [ -e ST_TIME.TMP ]; then cmp -s ST_TIME.TMP "$E2E_WORK/start" && st=whole || st=torn; fi
    if log_is open; then echo "log-unchanged,st-$st"
    elif log_is closed; then echo "line-closed,st-$st"
    elif log_is ended; then echo "total-added,st-$st"
    else echo "torn-log,st-$st"; fi
}

fake_clock '1988-03-07 09:15:00'
begin_clock=("${E2E_CLOCK[@]}")
fake_clock '1988-03-07 10:45:30'
end_clock=("${E2E_CLOCK[@]}")

# sweep NAME KEYS FINAL-STATE ALLOWED-STATES...: kill after 0, 20, 40... microseconds,
# the step growing with the delay, until the command is seen complete 20 times running.
sweep() {
    local name=$1 keys=$2 final=$3
    shift 3
    local -A seen=()
    local delay=0 streak=0 runs=0 strays=0 state outcome
    while [ "$streak" -lt 20 ] && [ "$delay" -le 200000 ]; do
        rm -f ./*
        if [ "$name" = begin ]; then
            cp "$E2E_WORK/new" ALPHA.LOG
            clock=("${begin_clock[@]}")
        else
            cp "$E2E_WORK/open" ALPHA.LOG
            cp "$E2E_WORK/start" ST_TIME.TMP
            clock=("${end_clock[@]}")
        fi
        outcome=$(env QUORVANT_DRIVE_C="$drive" QUORVANT_PRINTER="$E2E_WORK/lpt1.txt" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 \
            "${clock[@]}" "$driver" 'tart project' "$keys" "$delay" "$program") ||
            fail "[$name] the program did not reach the menu (delay $delay us)"
        env QUORVANT_DRIVE_C="$drive" "${clock[@]}" "$program" status >/dev/null 2>&1
        state=$("${name}_state")
        case " $* " in
        *" $state "*) ;;
        *)
            echo "---- ALPHA.LOG after SIGKILL at $delay us ($outcome) ----" >&2
            od -An -c ALPHA.LOG | tail -4 >&2
            fail "[$name] SIGKILL $delay us after the keys left the drive as $state"
            ;;
        esac
        # No file but the log and ST_TIME.TMP may be left behind, hidden or not, but
        # the writers' lock, the killed holder's held file, which the next run takes
        # over, and the note of which file the session began in.
        [ "$(find . -type f ! -name ALPHA.LOG ! -name ST_TIME.TMP ! -path ./.quorvant/lock \
            ! -path ./.quorvant/held ! -path ./.quorvant/session | wc -l)" = 0 ] ||
            strays=$((strays + 1))
        seen[$state]=$((${seen[$state]:-0} + 1))
        [ "$state" = "$final" ] && streak=$((streak + 1)) || streak=0
        runs=$((runs + 1))
        delay=$((delay + 20 + delay / 25))
    done
    [ "$streak" -ge 20 ] || fail "[$name] the command never completed within the sweep"
    [ "${seen[$final]:-0}" -lt "$runs" ] || fail "[$name] every kill came too late: the sweep started after the command"
    local summary="" key
    for key in "${!seen[@]}"; do summary+=" $key=${seen[$key]}"; done
    echo "$name: $runs kills up to $delay us:$summary"
    [ "$strays" = 0 ] || fail "[$name] $strays kills left a stray file behind"
}

sweep begin $'BALPHA.LOG\rDESIGN\r' line-opened,st-whole log-unchanged,st-none line-opened,st-whole
sweep end E total-added,st-none log-unchanged,st-whole total-added,st-none

echo "PASS"
