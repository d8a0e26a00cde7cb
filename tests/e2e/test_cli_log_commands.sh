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
a time that is no time|add alpha.log design --from "1988-03-07 25:00" --to "1988-03-07 11:00"|2|quorvant: --from takes HH:MM[:SS] (today) or "YYYY-MM-DD HH:MM[:SS]"
a date that is no date|add alpha.log design --from "1988-02-30 09:00" --to 11:00|2|quorvant: --from takes HH:MM[:SS] (today) or "YYYY-MM-DD HH:MM[:SS]"
a date alone|add alpha.log design --from 9:00 --to 1988-03-07|2|quorvant: --to takes HH:MM[:SS] (today) or "YYYY-MM-DD HH:MM[:SS]"
no --to|add alpha.log design --from 9:00|2|quorvant: --to takes HH:MM[:SS] (today) or "YYYY-MM-DD HH:MM[:SS]"
an end of today still ahead|add alpha.log design --from 11:00 --to 12:00:01|2|quorvant: --to lies ahead of now
an end of today before a dated start|add alpha.log design --from "1988-03-07 11:00" --to 10:00|2|quorvant: --to lies before --from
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
run '1988-03-08 12:30:00' add alpha.log code --from "1988-03-08 12:10" --to "1988-03-08 12:20"
expect_first "add into the open session" 1 "" 'quorvant: Cannot add to "C:\ALPHA.LOG" a session that ends after its open one began, 1988-03-08 12:00:00 !'

# check reads every line as report does and, with --fix, sets the total to the
# lines' sum, but only when every line was read: a skipped line's hours are kept.
run '1988-03-08 12:30:00' cancel
mkdir checks && cd checks || exit 1
L4='DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30'
L5='CODE           MAR 7, 1988      23:00:00      01:00:10         02:00:10'
HAND='TEST           MAR 8, 1988      09:00:00      12:15:00          3:15:00'
LOWER='TEST           Mar 9, 1988      09:00:00      10:00:00         01:00:00'
OPEN='REVIEW         MAR 9, 1988      13:00:00'
T='  Time used so far :'
W='quorvant: C:\CHECKS\A.LOG'
# Each row: what, line 2, lines after the sessions (printf text), arguments,
# exit status, stdout, stderr (printf %b text), line 2 after.
while IFS='|' read -r what total extra args rc out err after; do
    eval "total=\"$total\" extra=\"$extra\" out=\"$out\" err=\"$err\" after=\"$after\""
    printf '%37sA\r\n%s\r\n%s\r\n%s\r\n%s\r\n' '' "$total" "$HEADINGS" "$L4" "$L5" >A.LOG
    eval "printf '$extra'" >>A.LOG
    # shellcheck disable=SC2086
    run '1988-03-10 12:00:00' $args A.LOG
    expect_run "check: $what" "$rc" "$out" "$(printf '%b' "$err")"
    want=$(printf '%37sA\r\n%s\r\n%s\r\n%s\r\n%s\r\n' '' "$after" "$HEADINGS" "$L4" "$L5"; eval "printf '$extra'"; echo .)
    [ "$(cat A.LOG; echo .)" = "$want" ] || fail "check: $what left $(cat -A A.LOG)"
done <<'ROWS'
a total that agrees|${T}003:30:40||check|0|C:\CHECKS\A.LOG: time used so far 003:30:40, as its sessions add up||${T}003:30:40
a wrong total|${T}001:00:00||check|3||${W}:2: time used so far 001:00:00, its sessions add up to 003:30:40|${T}001:00:00
a wrong total, fixed|${T}001:00:00||check --fix|0|C:\CHECKS\A.LOG: time used so far 001:00:00, now set to 003:30:40||${T}003:30:40
an editor's blank lines at the end|${T}003:30:40|\r\n  \r\n|check|0|C:\CHECKS\A.LOG: time used so far 003:30:40, as its sessions add up||${T}003:30:40
a blank line between sessions|${T}003:30:40|\r\nTEST           MAR 8, 1988      09:00:00      10:00:00         01:00:00\r\n|check|3||${W}:6: not a session line\n${W}:2: time used so far 003:30:40, its sessions add up to 004:30:40|${T}003:30:40
a hand-edited line|${T}006:45:40|$HAND\r\n|check|3||${W}:6: not a session line\n${W}:2: time used so far 006:45:40, its sessions add up to 003:30:40|${T}006:45:40
a hand-edited line is no fix|${T}006:45:40|$HAND\r\n|check --fix|1||${W}:6: not a session line\nquorvant: Cannot fix \"C:\\\\CHECKS\\\\A.LOG\" while a line is skipped, or its time would be lost: C:\\\\CHECKS\\\\A.LOG:6|${T}006:45:40
a note under a total that agrees|${T}003:30:40|a note\r\n|check --fix|1||${W}:6: not a session line\nquorvant: Cannot fix \"C:\\\\CHECKS\\\\A.LOG\" while a line is skipped, or its time would be lost: C:\\\\CHECKS\\\\A.LOG:6|${T}003:30:40
a session never ended and a month in lower case|${T}004:30:40|$OPEN\r\n$LOWER\r\n|check --fix|1||${W}:6: a session that was never ended\n${W}:7: not a session line\nquorvant: Cannot fix \"C:\\\\CHECKS\\\\A.LOG\" while a line is skipped, or its time would be lost: C:\\\\CHECKS\\\\A.LOG:6, C:\\\\CHECKS\\\\A.LOG:7|${T}004:30:40
a total typed by hand|${T}  3:30:40||check|3||${W}:2: time used so far \"  3:30:40\" is not in hhh:mm:ss, its sessions add up to 003:30:40|${T}  3:30:40
a total typed by hand, fixed|${T}  3:00:00||check --fix|0|C:\CHECKS\A.LOG: time used so far \"  3:00:00\" is not in hhh:mm:ss, now set to 003:30:40||${T}003:30:40
a shorter total, fixed|${T}3:30||check --fix|0|C:\CHECKS\A.LOG: time used so far \"3:30\" is not in hhh:mm:ss, now set to 003:30:40||${T}003:30:40
a total with words after it, fixed|${T}003:00:00 (by hand)||check --fix|0|C:\CHECKS\A.LOG: time used so far \"003:00:00 (by hand)\" is not in hhh:mm:ss, now set to 003:30:40||${T}003:30:40
no running total|  Hours so far :003:30:40||check --fix|1||${W}:2: no time used so far in hhh:mm:ss, its sessions add up to 003:30:40\nquorvant: Cannot use \"C:\\\\CHECKS\\\\A.LOG\": it is not a project log !|  Hours so far :003:30:40
ROWS
rm A.LOG
# With no LOG, the project logs of the current directory, each by its DOS name.
printf '%37sB\r\n%s003:30:40\r\n%s\r\n%s\r\n%s\r\n' '' "$T" "$HEADINGS" "$L4" "$L5" >b.log
printf '%37sC\r\n%s001:00:00\r\n%s\r\n%s\r\n' '' "$T" "$HEADINGS" "$L4" >c.log
printf 'milk\r\neggs\r\n' >notes.txt
run '1988-03-10 12:00:00' check
expect_run "check of the directory" 3 'C:\CHECKS\B.LOG: time used so far 003:30:40, as its sessions add up' \
    'quorvant: C:\CHECKS\C.LOG:2: time used so far 001:00:00, its sessions add up to 001:30:30'
run '1988-03-10 12:00:00' check --fix
expect_run "check --fix of the directory" 0 'C:\CHECKS\B.LOG: time used so far 003:30:40, as its sessions add up
C:\CHECKS\C.LOG: time used so far 001:00:00, now set to 001:30:30' ""
mkdir none && (cd none && run '1988-03-10 12:00:00' check)
expect_run "check of a directory without logs" 2 "" 'quorvant: No project log in "C:\CHECKS\NONE": name the LOGs to read'
cd .. || exit 1

run '1988-03-08 13:00:00' begin alpha.log review
sed -i '2s/003:30:40/000:00:00/' ALPHA.LOG
run '1988-03-08 13:30:00' check --fix alpha.log
expect_run "check --fix while the session is open" 1 "" 'quorvant: Cannot fix "C:\ALPHA.LOG" while its session is open !'
run '1988-03-08 13:30:00' cancel

# add while the log's session is open: a session done before it began goes in
# before the open line, one that reaches into it is refused. Each row: what,
# arguments, exit status, stdout, first line of stderr.
run '1988-03-08 12:00:00' start open.log open
run '1988-03-08 12:00:00' begin open.log design
while IFS='|' read -r what args rc out err; do
    eval "set -- $args"
    run '1988-03-08 12:30:00' "$@"
    expect_first "$what" "$rc" "$out" "$err"
done <<'ROWS'
today, before the open session|add open.log code --from 9:00 --to 10:00|0|Added CODE in C:\OPEN.LOG: 01:00:00, time used so far 001:00:00|
ending as it began|add open.log test --from 11:00 --to 12:00|0|Added TEST in C:\OPEN.LOG: 01:00:00, time used so far 002:00:00|
a day before|add open.log plan --from "1988-03-07 23:30" --to "1988-03-08 0:15:20"|0|Added PLAN in C:\OPEN.LOG: 00:45:20, time used so far 002:45:20|
ending a second into it|add open.log code --from 11:30 --to 12:00:01|1||quorvant: Cannot add to "C:\OPEN.LOG" a session that ends after its open one began, 1988-03-08 12:00:00 !
wholly inside it|add open.log code --from 12:10 --to "1988-03-08 12:20"|1||quorvant: Cannot add to "C:\OPEN.LOG" a session that ends after its open one began, 1988-03-08 12:00:00 !
ROWS
OPEN_LINE='DESIGN         MAR 8, 1988      12:00:00'
expect_bytes "the log after adds while open" OPEN.LOG '%37sOPEN\r\n  Time used so far :002:45:20\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s' '' "$HEADINGS" \
    'CODE           MAR 8, 1988      09:00:00      10:00:00         01:00:00' \
    'TEST           MAR 8, 1988      11:00:00      12:00:00         01:00:00' \
    'PLAN           MAR 7, 1988      23:30:00      00:15:20         00:45:20' \
    "$OPEN_LINE"
run '1988-03-08 12:30:00' end
expect_first "end after adds while open" 0 'Ended DESIGN in C:\OPEN.LOG: 00:30:00, time used so far 003:15:20' ""
[ "$(tail -n 1 OPEN.LOG)" = "$OPEN_LINE      12:30:00         00:30:00"$'\r' ] || fail "end after adds wrote $(tail -n 1 OPEN.LOG | od -c)"
# A half-line that is no session cannot be ordered, and nothing is written.
printf 'a note' >>OPEN.LOG
cp OPEN.LOG "$E2E_WORK/open.saved"
run '1988-03-08 12:30:00' add open.log code --from 9:00 --to 10:00
expect_first "add after a half-line" 1 "" 'quorvant: Cannot add to "C:\OPEN.LOG" while its session is open !'
cmp -s OPEN.LOG "$E2E_WORK/open.saved" || fail "a refused add changed the log"

echo "PASS"
