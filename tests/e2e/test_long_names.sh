#!/usr/bin/env bash
# A working directory so deep that a full file name no longer fits in 80
# characters: the program starts by saying that no file name fits there, and Zap
# project, Begin session, Start project and the picker refuse such names
# instead of acting on part of them, so the neighbour file ALPHA (whose name
# the cut ALPHA.LOG would be) is never touched; Help shows the help file
# beside the program instead.
set -u
program=$(realpath "${1:?usage: test_long_names.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
deep=$drive/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH
mkdir -p "$deep/II"
printf 'neighbour\r\n' >"$deep/ALPHA"
cp "$deep/ALPHA" "$E2E_WORK/alpha.before"

# refused WHAT MESSAGE: the message alone on row 25, row 24 left to the picker's legend, then ESC.
refused() {
    expect_message "$1" "$2"
    row_empty 24 || fail "$1: row 24 is \"$(screen_row 24)\", wanted it blank"
    dismiss
}
# ask KEY PROMPT ANSWER
ask() {
    send_keys "$1"
    answer 9 "^$2 ?\$" "$3" "prompt \"$2\""
}
untouched() {
    expect_same "$1: the neighbour ALPHA" "$deep/ALPHA" "$E2E_WORK/alpha.before"
    [ "$(find "$drive" -type f | wc -l)" = 1 ] || fail "$1: files were made: $(find "$drive" -type f)"
}

# ---- 74 characters deep: ALPHA (80) fits, ALPHA.LOG (84) does not ----
E2E_DIR=$deep start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
refused "start-up" 'No file name fits in "C:\...\GGGGGGGG\HHHHHHHH" !'
row_matches 7 'ESCape' || fail "the menu is not on screen after the start-up message"

ask Z "Project to erase:" alpha.log
refused "Zap project" 'Cannot use a name so long: "C:\...\HHHHHHHH\ALPHA.LOG"'
rows_empty 10 13 || fail "Zap project asked on after the refusal"
untouched "Zap project"

ask B "Project filename:" alpha.log
refused "Begin session" 'Cannot use a name so long: "C:\...\HHHHHHHH\ALPHA.LOG"'
row_empty 10 || fail "Begin session asked for a module after the refusal"
untouched "Begin session"

ask S "New project filename:" alpha.log
refused "Start project" 'Cannot use a name so long: "C:\...\HHHHHHHH\ALPHA.LOG"'
untouched "Start project"

# No Quorva.hlp fits here, so Help shows the one beside the program.
send_keys H
wait_until 3 cut_is 11 2 14 'QUORVANT HELP' || fail "Help did not show the help file beside the program"
send_keys Escape
wait_until 3 rows_empty 10 25 || fail "Help did not close"

# The name that fits is still reached whole: Type project shows ALPHA.
ask T "Project to type:" alpha
wait_until 3 cut_is 11 2 10 'neighbour' || fail "Type project did not show ALPHA"
send_keys Escape
wait_until 3 rows_empty 10 25 || fail "the viewer did not close"

send_keys Escape
[ "$(wait_for_exit 3)" = 0 ] || fail "ESC did not end the program with status 0"

# ---- One level deeper: not even the picker's *.* fits ----
E2E_DIR=$deep/II start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
refused "start-up one level deeper" 'No file name fits in "C:\...\GGGGGGGG\HHHHHHHH\II" !'
ask T "Project to type:" ""
refused "the picker" 'Cannot use a name so long: "C:\...\HHHHHHHH\II\*.*"'
has_text "No file(s)" && fail "the picker listed a cut directory"
untouched "one level deeper"
send_keys Escape
[ "$(wait_for_exit 3)" = 0 ] || fail "ESC did not end the second run with status 0"
echo "PASS: long names"
