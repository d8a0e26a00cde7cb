#!/usr/bin/env bash
# Print log to printers that are slow or not there: a FIFO without a reader
# neither holds up start-up nor the menu and is reported as not ready; a
# command that takes its time (and a log larger than a pipe holds) leaves the
# clock ticking and the keys working; a printer file in a missing directory is
# reported in the program's own words; a command that fails after the program went
# back to the menu is told when the program ends. Run for the first terminal
# configuration.
set -u
program=$(realpath "${1:?usage: test_printer.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
printf 'first\r\n' >A.LOG
for n in $(seq 1 2000); do printf 'line %04d of a log larger than a pipe holds..........\r\n' "$n"; done >BIG.LOG
tag="$E2E_TERM $E2E_LOCALE"

print_log() {
    send_keys P
    answer 9 '^Project Log to print: ?$' "$1" "[$tag] Print log prompt"
}
expect_ends() {
    local status
    status=$(wait_for_exit 3)
    [ "$status" = 0 ] || fail "[$tag] $1: exit status $status"
    modes_restored || fail "[$tag] $1: the terminal modes were not restored"
}

# ---- a FIFO without a reader ----
fifo=$E2E_WORK/fifo
mkfifo "$fifo"
start_menu QUORVANT_DRIVE_C="$drive" QUORVANT_PRINTER="$fifo" -- "$program"
print_log A.LOG
expect_message "[$tag] FIFO without a reader" "Cannot print to \"/.../fifo\": it is not ready"
dismiss
send_keys C-c
expect_ends "Ctrl-C after the FIFO"

# ---- a command that takes its time ----
for log in A.LOG BIG.LOG; do
    start_menu QUORVANT_DRIVE_C="$drive" QUORVANT_PRINTER="|sleep 20" -- "$program"
    print_log "$log"
    wait_until 1 rows_empty 9 13 || fail "[$tag] $log to |sleep 20 did not go back to the menu"
    shown=$(screen_cut 2 71 78)
    wait_until 2.5 eval '[ "$(screen_cut 2 71 78)" != "$shown" ]' ||
        fail "[$tag] the clock stood still after printing $log to |sleep 20"
    row_empty 25 || fail "[$tag] printing $log to |sleep 20 showed a message"
    send_keys Escape
    expect_ends "ESC with |sleep 20 printing $log"
done

# The command gets the whole job while the program goes on.
start_menu QUORVANT_DRIVE_C="$drive" QUORVANT_PRINTER="|sleep 1; cat >$E2E_WORK/got" -- "$program"
print_log BIG.LOG
wait_until 1 rows_empty 9 13 || fail "[$tag] Print log to a slow command did not go back"
wait_until 4 cmp -s BIG.LOG "$E2E_WORK/got" || fail "[$tag] the slow command did not get the whole log"
send_keys Escape
expect_ends "ESC after the slow command"

# ---- a command that fails after Print log went back to the menu ----
late='|sleep 0.3; exit 3'
start_menu QUORVANT_DRIVE_C="$drive" QUORVANT_PRINTER="$late" -- "$program"
print_log A.LOG
wait_until 1 rows_empty 9 13 || fail "[$tag] Print log to a failing command did not go back"
sleep 0.6
send_keys Escape
expect_ends "ESC after a late failure"
screen_text | grep -qF "One earlier job to \"$late\" failed: exit status 3" ||
    fail "[$tag] the late failure was not left for the shell: $(screen_row 1)"

# ---- a printer file that cannot be opened ----
start_menu QUORVANT_DRIVE_C="$drive" QUORVANT_PRINTER=/nonexistent/lpt -- "$program"
print_log A.LOG
expect_message "[$tag] missing directory" "Cannot print to \"/nonexistent/lpt\": no such directory"
dismiss
send_keys Escape
expect_ends "ESC after the missing directory"

echo "PASS"
