#!/usr/bin/env bash
# Start-up screen, corner clock, ESC and Ctrl-C in a real 80 x 25 terminal,
# with the terminal's modes as they were afterwards; and the refusal to start
# without a usable terminal.
set -u
program=$(realpath "${1:?usage: test_startup.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1

blank_below_row() {
    local extra
    extra=$(screen_text | sed -n "$(($1 + 1)),\$p" | tr -d ' \n')
    [ -z "$extra" ]
}

# check_start_screen TERM LOCALE TOP-LEFT-CORNER BOTTOM-LEFT-CORNER
check_start_screen() {
    local term=$1 locale=$2 top=$3 bottom=$4
    start_program "$term" "$locale" QUORVANT_DRIVE_C="$drive" -- "$program"
    wait_for_text 2 "IBM-PC and Compatibles" || fail "[$term] no start-up box"
    row_matches 2 "QUORVANT +1\.00" || fail "[$term] start-up box without name and version"
    wait_for_row 2.5 1 '^        QUORVANT {50}' || fail "[$term] no title bar within 2.5 s"
    wait_for_row 1 2 "^${top}" || fail "[$term] no menu frame on row 2"
    local row label
    for row in 3 4 5 6 7; do
        row_matches "$row" "^[^ ] +[A-Z]" || fail "[$term] menu row $row is not framed"
    done
    for label in "Begin session" "Start project" "End session" "Rename project" "Print log" \
        "Zap project" "Type project" "Help" "ESCape"; do
        screen_text | sed -n '3,7p' | grep -qF "$label" || fail "[$term] menu lacks \"$label\""
    done
    row_matches 8 "^${bottom}" || fail "[$term] no bottom of the menu frame on row 8"
    local time
    time=$(screen_cut 2 71 78)
    [[ $time =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]] || fail "[$term] no time at row 2, cols 71..78"
    clock_moved() { [ "$(screen_cut 2 71 78)" != "$time" ]; }
    wait_until 2.2 clock_moved || fail "[$term] the clock did not tick"
    blank_below_row 8 || fail "[$term] stray text below the menu"
}

# ESC at the menu: status 0, a cleared screen, the terminal's modes as before.
check_escape_ends() {
    local term=$1
    send_keys Escape
    local status
    status=$(wait_for_exit 3)
    [ "$status" = 0 ] || fail "[$term] ESC ended with status $status"
    blank_below_row 0 || fail "[$term] the screen was not cleared at the end"
    modes_restored || fail "[$term] terminal modes differ after the run"
}

check_start_screen xterm-256color C.UTF-8 '╔═+╗' '╚═+╝'
# 16 colours: DOS 14 (yellow) title, DOS 3 (cyan) menu ground, as ANSI 11 and 6.
screen_escapes | sed -n 1p | grep -qF $'\e[93m' || fail "title not in bright yellow"
screen_escapes | sed -n 2p | grep -qF $'\e[46m' || fail "menu frame not on cyan"
check_escape_ends xterm-256color

# 8 colours, no UTF-8: bright as bold, frames in ASCII.
check_start_screen linux C '\+-+\+' '\+-+\+'
screen_escapes | sed -n 1p | grep -qE $'\e\\[(1;)?33m|\e\\[1m' || fail "[linux] title not bold yellow"
check_escape_ends linux

# Ctrl-C at the menu: the closing line alone on the top row.
start_program xterm-256color C.UTF-8 QUORVANT_DRIVE_C="$drive" -- "$program"
wait_for_row 4 1 '^        QUORVANT' || fail "[ctrl-c] no title bar"
send_keys C-c
status=$(wait_for_exit 3)
[ "$status" = 0 ] || fail "[ctrl-c] ended with status $status"
[ "$(screen_row 1)" = "** INTERRUPTED **" ] || fail "[ctrl-c] top row is not the closing line"
blank_below_row 1 || fail "[ctrl-c] more than the closing line left on screen"
modes_restored || fail "[ctrl-c] terminal modes differ after the run"

# SIGTERM from outside: the terminal is restored before the signal ends the program.
start_program xterm-256color C.UTF-8 QUORVANT_DRIVE_C="$drive" -- "$program"
wait_for_row 4 1 '^        QUORVANT' || fail "[sigterm] no title bar"
kill -TERM "$(program_pid)" || fail "[sigterm] no program to signal"
status=$(wait_for_exit 3)
[ "$status" = 143 ] || fail "[sigterm] ended with status $status, not by the signal"
modes_restored || fail "[sigterm] terminal modes differ after the run"

# No usable terminal: one line on stderr, status 1, the terminal untouched.
start_program dumb C.UTF-8 QUORVANT_DRIVE_C="$drive" -- "$program"
status=$(wait_for_exit 3)
[ "$status" = 1 ] || fail "[dumb] status $status"
[ "$(program_stderr | wc -l)" = 1 ] && program_stderr | grep -q dumb ||
    fail "[dumb] stderr was: $(program_stderr)"
blank_below_row 0 || fail "[dumb] the terminal was written to"
modes_restored || fail "[dumb] terminal modes differ after the run"

QUORVANT_DRIVE_C="$drive" TERM=xterm "$program" </dev/null >/dev/null 2>"$drive/err"
status=$?
[ "$status" = 1 ] && grep -q "standard input is not a terminal" "$drive/err" ||
    fail "[no tty] status $status, stderr: $(cat "$drive/err")"

# Options: help and version on stdout; an unknown option refused before the
# terminal is touched, even with no terminal at all.
for help in -h --help; do
    "$program" "$help" </dev/null >"$drive/out" 2>"$drive/err"
    status=$?
    [ "$status" = 0 ] && head -1 "$drive/out" | grep -q '^Usage: quorvant' && [ ! -s "$drive/err" ] ||
        fail "[$help] status $status, stdout: $(cat "$drive/out")"
done
"$program" --version </dev/null >"$drive/out" 2>&1
[ "$(cat "$drive/out")" = "quorvant 1.00" ] || fail "[--version] printed \"$(cat "$drive/out")\""
for option in --bogus -x - -- $'-\e]0;owned\a'; do
    "$program" "$option" </dev/null >"$drive/out" 2>"$drive/err"
    status=$?
    shown=${option//$'\e'/\\x1b}
    shown=${shown//$'\a'/\\x07}
    [ "$status" = 2 ] && [ ! -s "$drive/out" ] &&
        [ "$(sed -n 1p "$drive/err")" = "quorvant: unknown option '$shown'" ] &&
        [ "$(sed -n 2p "$drive/err")" = "$(head -1 <("$program" --help))" ] &&
        [ "$(wc -l <"$drive/err")" = 2 ] ||
        fail "[$option] status $status, stderr: $(cat -v "$drive/err")"
done
# A mistyped subcommand is refused, with what was likely meant; a word for a
# palette still opens the program.
while IFS='|' read -r word said; do
    "$program" "$word" </dev/null >"$drive/out" 2>"$drive/err"
    status=$?
    [ "$status" = 2 ] && [ ! -s "$drive/out" ] && [ "$(cat "$drive/err")" = "quorvant: $said" ] ||
        fail "[$word] status $status, stderr: $(cat -v "$drive/err")"
done <<'ROWS'
stauts|unknown subcommand 'stauts' (did you mean 'status'?)
Report|unknown subcommand 'Report' (did you mean 'report'?)
cancle|unknown subcommand 'cancle' (did you mean 'cancel'?)
xyzzy|unknown subcommand 'xyzzy' ('quorvant help' lists them)
ROWS
start_program xterm-256color C.UTF-8 QUORVANT_DRIVE_C="$drive" -- "$program" mono
wait_for_row 4 1 '^        QUORVANT {50}' || fail "[mono] the program did not open"
send_keys Escape
[ "$(wait_for_exit 3)" = 0 ] || fail "[mono] ESC did not end the program"
E2E_ROWS=25 start_program xterm-256color C.UTF-8 QUORVANT_DRIVE_C="$drive" -- "$program" --bogus
status=$(wait_for_exit 3)
[ "$status" = 2 ] || fail "[--bogus in a terminal] status $status"
blank_below_row 0 || fail "[--bogus] the terminal was written to"
modes_restored || fail "[--bogus] terminal modes differ after the run"

# A working directory on no drive is refused with its name made safe.
odd=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-odd.XXXXXX")
mkdir "$odd/x"$'\e]0;owned\a\e[2J'
(cd "$odd/x"$'\e]0;owned\a\e[2J' && QUORVANT_DRIVE_C="$drive" TERM=xterm "$program" </dev/null >/dev/null 2>"$drive/err")
status=$?
rm -rf "$odd"
[ "$status" = 1 ] && grep -qF 'x\x1b]0;owned\x07\x1b[2J": it lies on no drive; map one with QUORVANT_DRIVE_<letter>' "$drive/err" &&
    ! grep -q $'\e' "$drive/err" || fail "[odd directory] status $status, stderr: $(cat -v "$drive/err")"

echo "PASS"
