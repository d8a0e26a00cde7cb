#!/usr/bin/env bash
# start and add from the shell: the bytes the menu's Start project and End
# session write, and their refusals.
set -u
program=$(realpath "${1:?usage: test_cli_log_commands.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cli_lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
export QUORVANT_DRIVE_C=$drive

run '1988-03-07 12:00:00' start alpha.log alpha
expect_first "start" 0 'File C:\ALPHA.LOG has been created!' ""
expect_bytes "the new log" ALPHA.LOG '%37sALPHA\r\n  Time used so far :000:00:00\r\n%s\r\n' '' "$HEADINGS"
run '1988-03-07 12:00:00' start alpha.log other
expect_first "start on a name that is taken" 1 "" 'quorvant: File "C:\ALPHA.LOG" already exists !'
expect_bytes "the log after a refused start" ALPHA.LOG '%37sALPHA\r\n  Time used so far :000:00:00\r\n%s\r\n' '' "$HEADINGS"

# Each row: what, arguments, exit status, first line of stderr.
while IFS='|' read -r what args rc err; do
    eval "set -- $args"
    run '1988-03-07 12:00:00' "$@"
    expect_first "$what" "$rc" "" "$err"
done <<'ROWS'
a title that is no ASCII|start beta.log "caf$(printf '\303\251')"|2|quorvant: TITLE "café" holds "é", which cannot be typed at the prompt: it takes printable ASCII only
no title|start beta.log|2|quorvant: start takes a LOG and a TITLE
an end before the start|add alpha.log design --from "1988-03-07 10:00" --to "1988-03-07 09:00"|2|quorvant: --to lies before --from
an end still ahead|add alpha.log design --from "1988-03-07 10:00" --to "1988-03-07 12:30"|2|quorvant: --to lies ahead of now
a time that is no time|add alpha.log design --from "1988-03-07 25:00" --to "1988-03-07 11:00"|2|quorvant: --from takes "YYYY-MM-DD HH:MM[:SS]"
a log that is not there|add gone.log design --from "1988-03-07 09:00" --to "1988-03-07 10:00"|1|quorvant: Cannot find file "C:\GONE.LOG" !
ROWS
[ ! -e BETA.LOG ] || fail "a refused start made its log"

run '1988-03-07 12:00:00' add alpha.log design --from "1988-03-07 09:15" --to "1988-03-07 10:45:30"
expect_first "add" 0 'Added DESIGN in C:\ALPHA.LOG: 01:30:30, time used so far 001:30:30' ""
run '1988-03-08 12:00:00' add alpha.log code --from "1988-03-07 23:00" --to "1988-03-08 01:00:10"
expect_first "add past midnight" 0 'Added CODE in C:\ALPHA.LOG: 02:00:10, time used so far 003:30:40' ""
expect_bytes "the log after two adds" ALPHA.LOG '%37sALPHA\r\n  Time used so far :003:30:40\r\n%s\r\n%s\r\n%s\r\n' '' "$HEADINGS" \
    'DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30' \
    'CODE           MAR 7, 1988      23:00:00      01:00:10         02:00:10'
run '1988-03-08 12:00:00' begin alpha.log design
run '1988-03-08 12:30:00' add alpha.log code --from "1988-03-08 09:00" --to "1988-03-08 10:00"
expect_first "add while a session is open" 1 "" 'quorvant: Cannot add to "C:\ALPHA.LOG" while its session is open !'

# check reads every line as report does and, with --fix, sets the total to the lines' sum.
run '1988-03-08 12:30:00' cancel
run '1988-03-08 12:30:00' check alpha.log
expect_first "check of a log that agrees" 0 'alpha.log: time used so far 003:30:40, as its sessions add up' ""
sed -i '2s/003:30:40/  1:00:00/' ALPHA.LOG
printf 'a note\r\n' >>ALPHA.LOG
run '1988-03-08 12:30:00' check alpha.log
expect_first "check of a hand-edited log" 3 "" 'quorvant: alpha.log:6: not a session line'
[ "$(sed -n 2p "$E2E_WORK/err")" = 'quorvant: alpha.log:2: no time used so far in hhh:mm:ss, its sessions add up to 003:30:40' ] ||
    fail "check named no total: $(cat "$E2E_WORK/err")"
run '1988-03-08 12:30:00' check --fix alpha.log
expect_first "check --fix" 3 'alpha.log: no time used so far in hhh:mm:ss, now set to 003:30:40' 'quorvant: alpha.log:6: not a session line'
expect_bytes "the log after check --fix" ALPHA.LOG '%37sALPHA\r\n  Time used so far :003:30:40\r\n%s\r\n%s\r\n%s\r\na note\r\n' '' "$HEADINGS" \
    'DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30' \
    'CODE           MAR 7, 1988      23:00:00      01:00:10         02:00:10'
run '1988-03-08 13:00:00' begin alpha.log review
sed -i '2s/003:30:40/000:00:00/' ALPHA.LOG
run '1988-03-08 13:30:00' check --fix alpha.log
expect_first "check --fix while the session is open" 1 "" 'quorvant: alpha.log:6: not a session line'
grep -q 'while its session is open' "$E2E_WORK/err" || fail "check --fix said $(cat "$E2E_WORK/err")"

echo "PASS"
