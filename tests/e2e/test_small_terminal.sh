#!/usr/bin/env bash
# Keys while the terminal is too small: the notice stands, keys typed then do
# nothing (Z, a name, Enter and Y erase no log), and when the terminal is large
# enough the screen comes back as it was; Ctrl-C still ends the program. Run
# for the first terminal configuration.
set -u
program=$(realpath "${1:?usage: test_small_terminal.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
printf 'keep me\r\n' >KEEP.LOG
tag="$E2E_TERM $E2E_LOCALE"
notice="QUORVANT needs a terminal of at least 80 x 25"

# Shrunk at the menu, then typed at blind.
start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
resize_to 24
wait_for_text 3 "$notice" || fail "[$tag] no notice at 80 x 24"
send_keys Z
type_text KEEP.LOG
send_keys Enter
send_keys Y
sleep 0.5
[ -f KEEP.LOG ] || fail "[$tag] keys typed under the notice erased the log"
has_text "$notice" || fail "[$tag] the notice went while the terminal was small"
resize_to 25
wait_until 3 menu_shown || fail "[$tag] the menu did not come back at 80 x 25"
rows_empty 9 25 || fail "[$tag] keys typed under the notice left a prompt or message"
# The keys act again.
send_keys E
expect_message "[$tag] a key after the resize" "There is no starting time yet !"
dismiss

# In a prompt: what was typed stays, what is typed under the notice is dropped.
send_keys B
wait_for_row 3 9 '^Project filename:$' || fail "[$tag] no prompt"
type_text KE
wait_for_row 2 9 '^Project filename:KE$' || fail "[$tag] typed text not shown"
resize_to 24
wait_for_text 3 "$notice" || fail "[$tag] no notice in the prompt"
type_text EP.LOG
send_keys Enter
sleep 0.3
resize_to 25
wait_for_row 3 9 '^Project filename:KE$' || fail "[$tag] the prompt came back as \"$(screen_row 9)\""
rows_empty 10 25 || fail "[$tag] keys typed under the notice acted in the prompt"

# Ctrl-C under the notice ends the program.
resize_to 24
wait_for_text 3 "$notice" || fail "[$tag] no notice before Ctrl-C"
send_keys C-c
status=$(wait_for_exit 3)
[ "$status" = 0 ] || fail "[$tag] Ctrl-C under the notice: exit status $status"
modes_restored || fail "[$tag] Ctrl-C under the notice: the terminal modes were not restored"
[ ! -e ST_TIME.TMP ] || fail "[$tag] a session began from keys typed under the notice"

echo "PASS"
