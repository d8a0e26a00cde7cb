#!/usr/bin/env bash
# amend and delete from the shell, and sessions that share time refused by
# every writer of sessions and warned of by check.
set -u
program=$(realpath "${1:?usage: test_cli_amend.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cli_lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
export QUORVANT_DRIVE_C=$drive

# A line as End session writes it.
line() { printf '%-15s%s%14s%14s%17s' "$1" "$2" "$3" "$4" "$5"; }
DESIGN=$(line DESIGN 'MAR 7, 1988' 09:15:00 12:30:00 03:15:00)
CODE=$(line CODE 'MAR 7, 1988' 23:00:00 01:00:00 02:00:00)
REVIEW=$(line REVIEW 'MAR 8, 1988' 09:00:00 10:00:00 01:00:00)
# log TOTAL LINE...: ALPHA.LOG holding those session lines.
log() {
    local total=$1
    shift
    head_lines ALPHA "$total"
    local l
    for l in "$@"; do printf '%s\r\n' "$l"; done
}
fresh() { log 006:15:00 "$DESIGN" "$CODE" "$REVIEW" >ALPHA.LOG; }
NOW='1988-03-08 18:00:00'

# Each row: what, arguments, what it prints, the total after, the session lines after.
while IFS='|' read -r what args out total rest; do
    fresh
    eval "set -- $args"
    run "$NOW" "$@"
    expect_first "$what" 0 "$out" ""
    IFS='|' read -r -a lines <<<"$rest"
    log "$total" "${lines[@]}" >"$E2E_WORK/wanted"
    expect_same "$what: the log" ALPHA.LOG "$E2E_WORK/wanted"
done <<ROWS
a finish moved|amend alpha.log --line 4 --finish 12:00|Amended line 4 of C:\ALPHA.LOG: DESIGN on 1988-03-07, 09:15:00 to 12:00:00, 02:45:00, time used so far 005:45:00|005:45:00|$(line DESIGN 'MAR 7, 1988' 09:15:00 12:00:00 02:45:00)|$CODE|$REVIEW
the last line's start|amend alpha.log --last --start 9:30|Amended line 6 of C:\ALPHA.LOG: REVIEW on 1988-03-08, 09:30:00 to 10:00:00, 00:30:00, time used so far 005:45:00|005:45:00|$DESIGN|$CODE|$(line REVIEW 'MAR 8, 1988' 09:30:00 10:00:00 00:30:00)
a finish past midnight on its own day|amend alpha.log --line 5 --finish 02:00|Amended line 5 of C:\ALPHA.LOG: CODE on 1988-03-07, 23:00:00 to 02:00:00, 03:00:00, time used so far 007:15:00|007:15:00|$DESIGN|$(line CODE 'MAR 7, 1988' 23:00:00 02:00:00 03:00:00)|$REVIEW
a start moved to the next day|amend alpha.log --line 5 --start "1988-03-08 00:00"|Amended line 5 of C:\ALPHA.LOG: CODE on 1988-03-08, 00:00:00 to 01:00:00, 01:00:00, time used so far 005:15:00|005:15:00|$DESIGN|$(line CODE 'MAR 8, 1988' 00:00:00 01:00:00 01:00:00)|$REVIEW
a module, the times kept|amend alpha.log --line 4 --module meeting|Amended line 4 of C:\ALPHA.LOG: MEETING on 1988-03-07, 09:15:00 to 12:30:00, 03:15:00, time used so far 006:15:00|006:15:00|$(line MEETING 'MAR 7, 1988' 09:15:00 12:30:00 03:15:00)|$CODE|$REVIEW
an overlap let in|amend alpha.log --line 4 --finish 23:30 --overlap|Amended line 4 of C:\ALPHA.LOG: DESIGN on 1988-03-07, 09:15:00 to 23:30:00, 14:15:00, time used so far 017:15:00|017:15:00|$(line DESIGN 'MAR 7, 1988' 09:15:00 23:30:00 14:15:00)|$CODE|$REVIEW
a line amid others deleted|delete alpha.log --line 5|Deleted line 5 of C:\ALPHA.LOG: CODE on 1988-03-07, 23:00:00 to 01:00:00, 02:00:00, time used so far 004:15:00|004:15:00|$DESIGN|$REVIEW
the last line deleted|delete alpha.log --last|Deleted line 6 of C:\ALPHA.LOG: REVIEW on 1988-03-08, 09:00:00 to 10:00:00, 01:00:00, time used so far 005:15:00|005:15:00|$DESIGN|$CODE
a session touching another added|add alpha.log test --from "1988-03-07 12:30" --to "1988-03-07 13:00"|Added TEST in C:\ALPHA.LOG: 00:30:00, time used so far 006:45:00|006:45:00|$DESIGN|$CODE|$REVIEW|$(line TEST 'MAR 7, 1988' 12:30:00 13:00:00 00:30:00)
ROWS

# Each row: what, arguments, exit status, first line of stderr; the log stays as it was.
while IFS='|' read -r what args rc err; do
    fresh
    eval "set -- $args"
    run "$NOW" "$@"
    expect_first "$what" "$rc" "" "$err"
    log 006:15:00 "$DESIGN" "$CODE" "$REVIEW" >"$E2E_WORK/wanted"
    expect_same "$what: the log" ALPHA.LOG "$E2E_WORK/wanted"
done <<'ROWS'
an amend into the next session|amend alpha.log --line 4 --finish 23:30|1|quorvant: The session would overlap line 5 of "C:\ALPHA.LOG": CODE on 1988-03-07, 23:00:00 to 1988-03-08 01:00:00 ! '--overlap' keeps both
an add inside a session past midnight|add alpha.log meet --from "1988-03-08 00:30" --to "1988-03-08 00:45"|1|quorvant: The session would overlap line 5 of "C:\ALPHA.LOG": CODE on 1988-03-07, 23:00:00 to 1988-03-08 01:00:00 ! '--overlap' keeps both
an add inside a session|add alpha.log meet --from "1988-03-07 10:00" --to "1988-03-07 10:30"|1|quorvant: The session would overlap line 4 of "C:\ALPHA.LOG": DESIGN on 1988-03-07, 09:15:00 to 12:30:00 ! '--overlap' keeps both
a finish before the start|amend alpha.log --line 4 --finish 09:00|1|quorvant: The session would end at 09:00:00 before it begins at 09:15:00 !
the running total's line|amend alpha.log --line 2 --start 10:00|1|quorvant: Line 2 of "C:\ALPHA.LOG" is no completed session
the headings deleted|delete alpha.log --line 3|1|quorvant: Line 3 of "C:\ALPHA.LOG" is no completed session
a line past the end|amend alpha.log --line 9 --start 10:00|1|quorvant: "C:\ALPHA.LOG" has no line 9
a log that is not there|delete gone.log --last|1|quorvant: Cannot find file "C:\GONE.LOG" !
no line chosen|amend alpha.log --start 10:00|2|quorvant: choose one of --last and --line N
two lines chosen|delete alpha.log --last --line 4|2|quorvant: choose one of --last and --line N
nothing to change|amend alpha.log --line 4|2|quorvant: give --module, --start or --finish
a line number that is none|delete alpha.log --line 0|2|quorvant: --line takes a line number from 1
a time that is no time|amend alpha.log --line 4 --start 25:00|2|quorvant: --start takes HH:MM[:SS] or "YYYY-MM-DD HH:MM[:SS]"
ROWS

# begin --at and end --at: the span from the time given to now, and from the start to the time given.
fresh
run '1988-03-08 10:30:00' begin --at 09:45 alpha.log test
expect_first "begin --at inside a session" 1 "" "quorvant: The session would overlap line 6 of \"C:\\ALPHA.LOG\": REVIEW on 1988-03-08, 09:00:00 to 10:00:00 ! '--overlap' keeps both"
[ ! -e ST_TIME.TMP ] || fail "a refused begin left ST_TIME.TMP"
run '1988-03-08 10:30:00' begin --at 10:00 alpha.log test
expect_first "begin --at as a session ends" 0 'Began TEST in C:\ALPHA.LOG at 10:00:00' ""
run '1988-03-08 10:30:00' amend alpha.log --last --finish 11:00
expect_first "amend of the open line" 1 "" "quorvant: Line 7 of \"C:\\ALPHA.LOG\" is the open session: 'quorvant end' ends it, 'quorvant cancel' drops it"
run '1988-03-08 10:30:00' delete alpha.log --line 7
expect_first "delete of the open line" 1 "" "quorvant: Line 7 of \"C:\\ALPHA.LOG\" is the open session: 'quorvant end' ends it, 'quorvant cancel' drops it"
run '1988-03-08 10:30:00' cancel
run '1988-03-08 10:30:00' begin --at 09:45 --overlap alpha.log test
expect_first "begin --at --overlap" 0 'Began TEST in C:\ALPHA.LOG at 09:45:00' ""
run '1988-03-08 10:30:00' cancel
fresh
run '1988-03-08 08:00:00' begin alpha.log test
run '1988-03-08 10:30:00' end --at 09:30
expect_first "end --at inside a session" 1 "" "quorvant: The session would overlap line 6 of \"C:\\ALPHA.LOG\": REVIEW on 1988-03-08, 09:00:00 to 10:00:00 ! '--overlap' keeps both"
[ -e ST_TIME.TMP ] || fail "a refused end closed the session"
run '1988-03-08 10:30:00' end --at 08:30
expect_first "end --at before the next session" 0 'Ended TEST in C:\ALPHA.LOG: 00:30:00, time used so far 006:45:00' ""

# check names each line that shares time with one before it, lines added afterwards out of order too.
log 006:15:00 "$DESIGN" "$CODE" "$REVIEW" "$(line MEET 'MAR 7, 1988' 10:00:00 10:30:00 00:30:00)" \
    "$(line LATE 'MAR 8, 1988' 00:30:00 00:45:00 00:15:00)" >ALPHA.LOG
run "$NOW" check alpha.log
expect_first "check of sessions that share time" 3 "" 'quorvant: C:\ALPHA.LOG:7: overlaps line 4'
[ "$(sed -n 2p "$E2E_WORK/err")" = 'quorvant: C:\ALPHA.LOG:8: overlaps line 5' ] ||
    fail "check named: $(cat "$E2E_WORK/err")"

echo "PASS"
