#!/usr/bin/env bash
# Signals from outside: every one that ends the program gives the terminal
# back as the shell had it first; SIGPIPE ends nothing; after a stop (SIGSTOP
# or SIGTSTP) and SIGCONT the program has its terminal modes and its whole
# screen back, whatever the shell did meanwhile. Run for the first terminal
# configuration.
set -u
program=$(realpath "${1:?usage: test_signals.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
tag="$E2E_TERM $E2E_LOCALE"

# signal, then what follows: the status it ends with, or "runs" for one that ends nothing.
signals=(
    "USR1 138" "USR2 140" "ALRM 142" "XCPU 152" "XFSZ 153" "VTALRM 154" "PROF 155"
    "SYS 159" "TRAP 133" "PWR 158" "IO 157" "STKFLT 144" "RTMIN 162" "RTMAX 192"
    "ABRT 134" "PIPE runs"
)
for row in "${signals[@]}"; do
    signal=${row%% *} want=${row#* }
    start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
    kill -s "$signal" "$(program_pid)" || fail "[$tag] no program to send SIG$signal"
    if [ "$want" = runs ]; then
        sleep 0.3
        program_ended && fail "[$tag] SIG$signal ended the program"
        menu_shown || fail "[$tag] the menu went after SIG$signal"
        send_keys Escape
        want=0
    fi
    expect_restored "SIG$signal" "$want"
done

# ---- stopped and continued ----
pane_tty=""
tty_modes() { stty -a -F "$pane_tty"; }
for stop in STOP TSTP; do
    start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
    send_keys B
    wait_for_row 3 9 '^Project filename:$' || fail "[$tag] no prompt"
    type_text ALPHA
    wait_for_row 2 9 '^Project filename:ALPHA$' || fail "[$tag] typed text not shown"
    pane_tty=$(e2e_tmux display-message -p -t "$E2E_PANE" '#{pane_tty}')
    running=$(tty_modes)
    kill -s "$stop" "$(program_pid)"
    wait_until 2 eval '[ "$(ps -o stat= -p "$(program_pid)" | cut -c1)" = T ]' ||
        fail "[$tag] SIG$stop did not stop the program"
    if [ "$stop" = TSTP ]; then
        wait_until 2 eval '[ "$(stty -g -F "$pane_tty")" = "$(cat "$E2E_WORK/stty.before")" ]' ||
            fail "[$tag] SIGTSTP left the terminal in the program's modes"
        [ "$(terminal_flags)" = "$shell_flags" ] || fail "[$tag] SIGTSTP left the terminal as $(terminal_flags)"
    fi
    # What a shell does while the program is stopped: its own modes, its own text.
    stty -F "$pane_tty" "$(cat "$E2E_WORK/stty.before")"
    printf '\033[?1049l\r\n$ jobs\r\n[1]+  Stopped  quorvant\r\n$ fg\r\n' >"$pane_tty"
    kill -s CONT "$(program_pid)"
    wait_until 3 menu_shown || fail "[$tag] the screen did not come back after SIG$stop and SIGCONT"
    wait_for_row 2 9 '^Project filename:ALPHA$' || fail "[$tag] the prompt did not come back after SIG$stop"
    has_text Stopped && fail "[$tag] the shell's text stayed on screen after SIG$stop"
    [ "$(tty_modes)" = "$running" ] ||
        fail "[$tag] after SIG$stop and SIGCONT the modes are $(tty_modes), not $running"
    # Keys act again, unechoed.
    send_keys BSpace
    wait_for_row 2 9 '^Project filename:ALPH$' || fail "[$tag] Backspace after SIG$stop: \"$(screen_row 9)\""
    send_keys Escape
    wait_until 3 rows_empty 9 13 || fail "[$tag] ESC did not cancel the prompt after SIG$stop"
    send_keys Escape
    expect_restored "ESC after SIG$stop and SIGCONT" 0
done

echo "PASS"
