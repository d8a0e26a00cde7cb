#!/usr/bin/env bash
# The subcommands on real logs: status, begin and end with their exit statuses
# and messages, mixed with the full-screen program in both directions; report
# and export on hand-edited logs with every kind of line end, checked with
# python3's csv and json readers.
set -u
program=$(realpath "${1:?usage: test_cli.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cli_lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; mountpoint -q "$drive/rofs" && umount "$drive/rofs"; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
export QUORVANT_DRIVE_C=$drive


# ---- status, begin and end ----
head_lines ALPHA 000:00:00 >alpha.log
run '1988-03-07 09:00:00' status
expect_run "status with no session" 1 "" ""
run '1988-03-07 09:15:00' begin alpha.log design
expect_run "begin" 0 'Began DESIGN in C:\ALPHA.LOG at 09:15:00' ""
expect_bytes "ST_TIME.TMP after begin" ST_TIME.TMP 'C:\\ALPHA.LOG 09:15:00\r\n'
run '1988-03-07 09:20:00' begin alpha.log other
expect_run "a second begin" 1 "" "quorvant: One project already has been started !
quorvant: The session begun at 09:15:00 in \"C:\\ALPHA.LOG\" is open: 'quorvant end' ends it, 'quorvant cancel' drops it"
run '1988-03-07 10:45:30' status
expect_run "status" 0 "C:\\ALPHA.LOG  DESIGN  since 1988-03-07 09:15:00  01:30:30  ($drive/alpha.log)" ""
run '1988-03-07 10:45:30' status --format '{module} {elapsed} {project}'
expect_run "status for a prompt" 0 "DESIGN 01:30:30 ALPHA" ""
mkdir -p other/idle
run '1988-03-07 10:45:30' status other/idle . other/idle
expect_run "status of several directories" 0 "C:\\ALPHA.LOG  DESIGN  since 1988-03-07 09:15:00  01:30:30  ($drive/alpha.log)" ""
run '1988-03-07 10:45:30' end
expect_run "end" 0 'Ended DESIGN in C:\ALPHA.LOG: 01:30:30, time used so far 001:30:30' ""
{ head_lines ALPHA 001:30:30; printf 'DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30\r\n'; } >"$E2E_WORK/ended"
expect_same "the log after begin and end" alpha.log "$E2E_WORK/ended"
run '1988-03-07 11:00:00' end
expect_run "end with no session" 1 "" "quorvant: There is no starting time yet !"
run '1988-03-07 11:00:00' begin alpha.log designing-the-screens
expect_run "begin with a module longer than its field" 0 'Began DESIGNING-THE- in C:\ALPHA.LOG at 11:00:00' \
    "quorvant: the MODULE is cut to its first 14 characters: DESIGNING-THE-"
run '1988-03-07 11:00:00' cancel
run '1988-03-07 11:00:00' begin gone.log design
expect_run "begin on a missing log" 1 "" 'quorvant: Cannot find file "C:\GONE.LOG" !'
run '1988-03-07 11:00:00' begin '*.log' design
expect_run "begin on a pattern" 1 "" 'quorvant: Cannot use "C:\*.LOG": it is a pattern or a directory, not a log'
run '1988-03-07 11:00:00' begin alpha.log
expect_run "begin without a module" 2 "" "quorvant: begin takes a LOG and a MODULE
Usage: quorvant begin [--at TIME] [--overlap] LOG MODULE"
printf 'C:\\ALPHA.LOG 99:99:99\r\n' >ST_TIME.TMP
run '1988-03-07 11:00:00' status
expect_run "status of a damaged start-time file" 2 "" "quorvant: No session can be read from \"ST_TIME.TMP\" !"
rm ST_TIME.TMP

# ---- status on a log that may only be read: without write bits, on a read-only mount ----
head_lines READ 000:00:00 >read.log
run '1988-03-07 11:00:00' begin read.log design
chmod 444 read.log
run '1988-03-07 11:30:00' status --format '{module} {elapsed} {project}'
expect_run "status on a log without write bits" 0 "DESIGN 00:30:00 READ" ""
rm ST_TIME.TMP
mkdir rofs
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k quorvant-e2e rofs 2>/dev/null; then
    head_lines READ 000:00:00 >rofs/read.log
    (cd rofs && q '1988-03-07 11:00:00' begin read.log design >/dev/null)
    mount -o remount,ro rofs || fail "cannot make the tmpfs read-only"
    run '1988-03-07 11:30:00' status --format '{module} {elapsed}' rofs
    expect_run "status on a read-only mount" 0 "DESIGN 00:30:00" ""
    umount rofs
else
    echo "status on a read-only mount not tried: it needs root to mount a tmpfs"
fi

# ---- a session that cannot be ended as the log stands is kept, until cancel drops it ----
cp alpha.log "$E2E_WORK/alpha.saved"
OPEN='DESIGN         MAR 7, 1988      09:15:00'
KEPT="quorvant: The session is kept: end it once the log is mended, or drop it with 'quorvant cancel'"
holds() { cmp -s "$1" <(printf '%s' "$2"); }
# end_case NAME LOG-BYTES ST_TIME-LINE END-MESSAGE LOG-AFTER-CANCEL ("-": no log)
end_case() {
    local name=$1 log=$2 start=$3 message=$4 after=$5
    rm -f ST_TIME.TMP alpha.log
    [ "$log" = "-" ] || printf '%s' "$log" >alpha.log
    printf '%s\r\n' "$start" >ST_TIME.TMP
    run '1988-03-07 10:45:30' end
    expect_run "end, $name" 1 "" "quorvant: $message
$KEPT"
    [ -e ST_TIME.TMP ] || fail "end, $name: the session was not kept"
    [ "$log" = "-" ] || holds alpha.log "$log" || fail "end, $name: the log was changed"
    run '1988-03-07 10:46:00' cancel
    [ "$(cat "$E2E_WORK/rc")" = 0 ] || fail "cancel, $name: exit $(cat "$E2E_WORK/rc"): $(cat "$E2E_WORK/err")"
    [ ! -e ST_TIME.TMP ] || fail "cancel, $name: ST_TIME.TMP is still there"
    [ "$log" = "-" ] || holds alpha.log "$after" || fail "cancel, $name: the log is $(od -c alpha.log | tail -3)"
}
fresh=$(head_lines ALPHA 000:00:00)
end_case "a note saved after the open line" "$fresh$OPEN"$'\r\nnote\r\n' 'C:\ALPHA.LOG 09:15:00' \
    'No session is open in "C:\ALPHA.LOG" !' "$fresh$OPEN"$'\r\nnote\r\n'
end_case "a start time edited" "$fresh$OPEN" 'C:\ALPHA.LOG 08:00:00' \
    'No session begun at 08:00:00 is open in "C:\ALPHA.LOG" !' "$fresh$OPEN"
end_case "not a project log" $'milk\r\neggs\r\n'"$OPEN" 'C:\ALPHA.LOG 09:15:00' \
    'Cannot use "C:\ALPHA.LOG": it is not a project log !' $'milk\r\neggs\r\n'"$OPEN"
end_case "text after a ^Z" "$fresh"$'\x1a'"$OPEN" 'C:\ALPHA.LOG 09:15:00' \
    'Cannot use "C:\ALPHA.LOG": text follows a ^Z in it !' "$fresh"$'\x1a'"$OPEN"
end_case "the log is gone" - 'C:\ALPHA.LOG 09:15:00' 'Cannot find "C:\ALPHA.LOG"' -
end_case "a spoilt start time, no open line" "$fresh" 'C:\ALPHA.LOG 9:15' \
    'No session can be read from "ST_TIME.TMP" !' "$fresh"
# A log that cannot be written keeps the session too; cancel lets it go and says the half-line stays.
printf '%s%s' "$fresh" "$OPEN" >alpha.log
chmod 444 alpha.log
printf 'C:\\ALPHA.LOG 09:15:00\r\n' >ST_TIME.TMP
run '1988-03-07 10:45:30' end
expect_run "end on a read-only log" 1 "" "quorvant: IO error #5
$KEPT"
run '1988-03-07 10:46:00' cancel
expect_run "cancel on a read-only log" 0 \
    'Dropped the session begun at 09:15:00 in C:\ALPHA.LOG (its open line could not be cut from the log)' ""
[ ! -e ST_TIME.TMP ] || fail "cancel on a read-only log kept ST_TIME.TMP"
holds alpha.log "$fresh$OPEN" || fail "cancel on a read-only log changed it"
chmod 644 alpha.log
# An ST_TIME.TMP that tells of no session is kept by end, and cancel removes it as it stands.
STKEPT="quorvant: \"ST_TIME.TMP\" is kept: drop it with 'quorvant cancel'"
NOFILE='Cannot use "ST_TIME.TMP": it is not a file !'
printf 'milk,eggs\r\n' >notes.txt
# start_case NAME COMMAND END-MESSAGE: COMMAND makes ST_TIME.TMP.
start_case() {
    rm -rf ST_TIME.TMP
    eval "$2"
    run '1988-03-07 10:45:30' end
    expect_run "end, $1" 1 "" "quorvant: $3
$STKEPT"
    run '1988-03-07 10:46:00' cancel
    expect_run "cancel, $1" 0 'Dropped the damaged "ST_TIME.TMP"' ""
    [ ! -e ST_TIME.TMP ] && [ ! -L ST_TIME.TMP ] || fail "cancel, $1: ST_TIME.TMP is still there"
}
start_case "an empty ST_TIME.TMP" ': >ST_TIME.TMP' 'No session can be read from "ST_TIME.TMP" !'
start_case "a link to a file of no session" 'ln -s notes.txt ST_TIME.TMP' "$NOFILE"
start_case "a link to a device" 'ln -s /dev/null ST_TIME.TMP' "$NOFILE"
start_case "a link to nowhere" 'ln -s nowhere ST_TIME.TMP' "$NOFILE"
start_case "an empty directory" 'mkdir ST_TIME.TMP' "$NOFILE"
[ "$(cat notes.txt)" = $'milk,eggs\r' ] || fail "cancel of a linked ST_TIME.TMP touched what it led to"
[ -c /dev/null ] || fail "cancel of a linked ST_TIME.TMP removed /dev/null"
rm notes.txt
# cancel on a session that could be ended cuts its half-line and nothing else.
printf '%s%s' "$fresh" "$OPEN" >alpha.log
printf 'C:\\ALPHA.LOG 09:15:00\r\n' >ST_TIME.TMP
run '1988-03-07 10:46:00' cancel
expect_run "cancel" 0 'Dropped the session begun at 09:15:00 in C:\ALPHA.LOG' ""
holds alpha.log "$fresh" || fail "cancel left the log as $(od -c alpha.log | tail -3)"
run '1988-03-07 10:46:00' cancel
expect_run "cancel with no session" 3 "Nothing to drop: no session is open" ""
# A session begun on another day is named with its date.
printf '%sREVIEW         MAR 6, 1988      13:00:14' "$fresh" >alpha.log
printf 'C:\\ALPHA.LOG 13:00:14\r\n' >ST_TIME.TMP
run '1988-03-07 10:46:00' cancel
expect_run "cancel of a session begun the day before" 0 \
    'Dropped the session begun on 1988-03-06 at 13:00:14 in C:\ALPHA.LOG' ""
holds alpha.log "$fresh" || fail "cancel of yesterday's session left the log as $(od -c alpha.log | tail -3)"
# A total typed by hand counts by its pieces; a start time spoilt gives way to the open line's.
printf '%s%s' "$(head_lines ALPHA '  1:30:00')" "$OPEN" >alpha.log
printf 'C:\\ALPHA.LOG 9:15\r\n' >ST_TIME.TMP
run '1988-03-07 10:45:30' end
expect_run "end on a hand-typed total and a spoilt start" 0 'Ended DESIGN in C:\ALPHA.LOG: 01:30:30, time used so far 003:00:30' ""
# Begin writes nothing to a file that is no project log.
printf 'milk\r\neggs\r\n' >notes.txt
run '1988-03-07 11:00:00' begin notes.txt design
expect_run "begin on a shopping list" 1 "" 'quorvant: Cannot use "C:\NOTES.TXT": it is not a project log !'
holds notes.txt $'milk\r\neggs\r\n' && [ ! -e ST_TIME.TMP ] || fail "begin wrote to a file that is no log"
rm -f notes.txt ST_TIME.TMP && cp "$E2E_WORK/alpha.saved" alpha.log

# ---- begun here, ended in the full-screen program, and the other way ----
run '1988-03-08 09:00:00' begin alpha.log code
expect_run "begin before the menu" 0 'Began CODE in C:\ALPHA.LOG at 09:00:00' ""
fake_clock '1988-03-08 10:00:00'
start_menu "${E2E_CLOCK[@]}" -- "$program"
send_keys E
wait_until 3 test ! -e ST_TIME.TMP || fail "the menu's End session did not end the session begun by begin"
row_empty 25 || fail "the menu's End session said \"$(screen_row 25)\""
begin_session ALPHA.LOG TEST
wait_until 3 test -e ST_TIME.TMP || fail "the menu's Begin session did not begin"
send_keys Escape
[ "$(wait_for_exit 3)" = 0 ] || fail "ESC did not end the program"
run '1988-03-08 10:30:00' end
expect_run "end after the menu" 0 'Ended TEST in C:\ALPHA.LOG: 00:30:00, time used so far 003:00:30' ""

# ---- report and export on hand-edited logs ----
{
    head_lines ALPHA 027:01:10
    printf 'DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30\r\n'
    printf 'this line was typed by hand\r\n'
    printf 'CODE           MAR 17, 1988      23:59:30      00:00:10         00:00:40\r\n'
    printf 'CODE           MAR 20, 1988      09:00:00      10:00:00         25:00:00\r\n'
    printf 'DESIGN         MAR 21, 1988      08:00:00'
} >alpha.log
{
    printf '%37s\x82T\x82\n  Time used so far :001:00:00\n%s\n' '' "$HEADINGS"
    printf 'DESIGN         APR 1, 1988      10:00:00      11:00:00         01:00:00\n'
} >beta.log
{
    printf '%37sGAMMA\r  Time used so far :000:10:00\r%s\r' '' "$HEADINGS"
    printf 'TEST, "QUOTED" APR 4, 1988      10:00:00      10:10:00         00:10:00\r'
} >gamma.log

run '1988-04-05 12:00:00' report alpha.log beta.log gamma.log
expect_run "report by module" 3 "Module              Time    Sessions
CODE            25:00:40           2
DESIGN          02:30:30  3 (1 open)
TEST, \"QUOTED\"  00:10:00           1
Total           27:41:10           6
Note: C:\ALPHA.LOG: time used so far 27:01:10, its sessions add up to 26:31:10" "quorvant: C:\ALPHA.LOG:5: not a session line"
# The 25 hours begun on Sunday 20 March count 15 in its week, 10 in the next.
run '1988-04-05 12:00:00' report --by week --from 1988-03-14 --to 1988-04-03 alpha.log beta.log
expect_run "report by week" 3 "Week          Time    Sessions
1988-W11  15:00:40           2
1988-W12  10:00:00  2 (1 open)
1988-W13  01:00:00           1
Total     26:00:40           4
Note: C:\ALPHA.LOG: time used so far 27:01:10, its sessions add up to 26:31:10" "quorvant: C:\ALPHA.LOG:5: not a session line"
run '1988-03-21 09:00:00' report --by project --open alpha.log beta.log gamma.log
grep -q '^ALPHA  *27:31:10  *4 (1 open)$' "$E2E_WORK/out" ||
    fail "report --open did not count the open session to now: $(cat "$E2E_WORK/out")"
grep -qxF "Note: C:\\ALPHA.LOG: time used so far 27:01:10, its sessions add up to 26:31:10" "$E2E_WORK/out" ||
    fail "report did not name the log whose total differs: $(cat "$E2E_WORK/out")"
run '1988-03-21 09:00:00' report --by hour alpha.log
[ "$(cat "$E2E_WORK/rc")" = 2 ] || fail "report --by hour: exit status $(cat "$E2E_WORK/rc"), wanted 2"
run '1988-03-21 09:00:00' report nothere.log
[ "$(cat "$E2E_WORK/rc")" = 2 ] && grep -qF 'C:\NOTHERE.LOG' "$E2E_WORK/err" ||
    fail "report of a missing log: status $(cat "$E2E_WORK/rc"), said $(cat "$E2E_WORK/err")"

run '1988-04-05 12:00:00' export --csv alpha.log beta.log gamma.log
[ "$(cat "$E2E_WORK/rc")" = 3 ] || fail "export --csv: exit status $(cat "$E2E_WORK/rc")"
python3 - "$E2E_WORK/out" "$drive" <<'PY' || fail "export --csv is not what it should be"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
drive = sys.argv[2]
assert [r["module"] for r in rows] == ["DESIGN", "CODE", "CODE", "DESIGN", "DESIGN", 'TEST, "QUOTED"'], rows
assert rows[0]["project"] == "ALPHA" and rows[0]["log"] == "C:\\ALPHA.LOG", rows[0]
assert rows[0]["path"] == drive + "/alpha.log", rows[0]
assert rows[1]["start"] == "1988-03-17T23:59:30" and rows[1]["finish"] == "1988-03-18T00:00:10", rows[1]
assert rows[2]["elapsed_seconds"] == "90000" and rows[2]["finish"] == "1988-03-21T10:00:00", rows[2]
assert rows[3]["open"] == "true" and rows[3]["finish"] == "" and rows[3]["elapsed_seconds"] == "", rows[3]
assert rows[4]["project"] == "\u00e9T\u00e9", rows[4]
assert all(r["open"] == "false" for i, r in enumerate(rows) if i != 3)
PY
run '1988-04-05 12:00:00' export --json --from 1988-03-20 alpha.log beta.log gamma.log
python3 - "$E2E_WORK/out" <<'PY' || fail "export --json is not what it should be"
import json, sys
records = json.load(open(sys.argv[1], encoding="utf-8"))
assert [r["start"] for r in records] == ["1988-03-20T09:00:00", "1988-03-21T08:00:00",
                                          "1988-04-01T10:00:00", "1988-04-04T10:00:00"], records
assert records[1]["open"] is True and records[1]["finish"] is None and records[1]["elapsed_seconds"] is None
assert records[0]["elapsed_seconds"] == 90000 and records[0]["open"] is False
assert records[3]["module"] == 'TEST, "QUOTED"' and records[3]["project"] == "GAMMA"
PY
mkdir -p nologs && (cd nologs && run '1988-04-05 12:00:00' export --json)
[ "$(cat "$E2E_WORK/rc")" = 2 ] || fail "export without a log, none in the directory: exit status $(cat "$E2E_WORK/rc")"

# ---- report and export read on past a ^Z that text follows; one that ends the log is its end ----
{
    head_lines DELTA 003:30:00
    printf 'DESIGN         MAR 7, 1988      09:15:00      10:15:00         01:00:00\r\n'
    printf '\032CODE           MAR 8, 1988      09:00:00      11:00:00         02:00:00\r\n'
    printf '\032\r\n'
    printf 'TEST           MAR 9, 1988      09:00:00      09:30:00         00:30:00\032\r\n'
    printf 'typed by hand\r\n\032\032'
} >delta.log
mark_warnings="quorvant: C:\DELTA.LOG:5: an end-of-file mark (^Z) with text after it
quorvant: C:\DELTA.LOG:6: an end-of-file mark (^Z) with text after it
quorvant: C:\DELTA.LOG:7: an end-of-file mark (^Z) with text after it
quorvant: C:\DELTA.LOG:8: not a session line"
run '1988-04-05 12:00:00' report delta.log
expect_run "report past a ^Z" 3 "Module      Time  Sessions
CODE    02:00:00         1
DESIGN  01:00:00         1
TEST    00:30:00         1
Total   03:30:00         3" "$mark_warnings"
run '1988-04-05 12:00:00' export --csv delta.log
[ "$(cat "$E2E_WORK/rc")" = 3 ] || fail "export past a ^Z: exit status $(cat "$E2E_WORK/rc")"
[ "$(cat "$E2E_WORK/err")" = "$mark_warnings" ] || fail "export past a ^Z said \"$(cat "$E2E_WORK/err")\""
[ "$(cut -d, -f4 "$E2E_WORK/out" | tr -d '\r' | tr '\n' ' ')" = "module DESIGN CODE TEST " ] ||
    fail "export past a ^Z wrote $(cat "$E2E_WORK/out")"
{
    head_lines EPSILON 001:00:00
    printf 'DESIGN         MAR 7, 1988      09:15:00      10:15:00         01:00:00\r\n\032'
} >epsilon.log
run '1988-04-05 12:00:00' report epsilon.log
expect_run "report of a log that ends in ^Z" 0 "Module      Time  Sessions
DESIGN  01:00:00         1
Total   01:00:00         1" ""

echo "PASS"
