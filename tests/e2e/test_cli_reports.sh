#!/usr/bin/env bash
# report and export beyond the logs named: every project log of the current
# directory when none is named, one host file named twice read once, the
# calendar periods of --period on a stopped clock, a hand-edited line exported
# as it stands; and every subcommand's output that cannot be written (a full
# device, a closed pipe) is never taken for success.
set -u
program=$(realpath "${1:?usage: test_cli_reports.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cli_lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; cd /; mountpoint -q "$drive/small" && umount "$drive/small"; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
export QUORVANT_DRIVE_C=$drive

# line MODULE DATE START FINISH ELAPSED: a completed session line as End writes it.
line() { printf '%-15s%10s%14s%14s%17s\r\n' "$1" "$2" "$3" "$4" "$5"; }
NOW='2026-01-01 12:00:00'

# ---- no LOG named: the project logs of the current directory, in DOS order ----
mkdir here && cd here || exit 1
{ head_lines BETA 001:00:00; line CODE 'MAR 8, 1988' 09:00:00 10:00:00 01:00:00; } >beta.log
{ head_lines ALPHA 000:30:00; line DESIGN 'MAR 7, 1988' 09:00:00 09:30:00 00:30:00; } >alpha.log
# A total typed by hand, LF line ends and a host name that is no 8.3 name: still logs.
printf '%37sGAMMA\n  Time used so far :  0:10:00\n%s\n' '' "$HEADINGS" >project-gamma.log
line TEST 'MAR 9, 1988' 09:00:00 09:10:00 00:10:00 | tr -d '\r' >>project-gamma.log
ln -s alpha.log same.log
# Files that are no logs, each with lines that a log would be warned of or count.
printf 'milk\r\neggs\r\nbread\r\nbutter\r\n' >notes.txt
printf '%37sTITLE ONLY\r\n' '' >title.txt
: >empty.dat
not_a_log() { printf '%37sNOPE\r\n%s\r\n%s\r\n' '' "$1" "$HEADINGS"; line NOPE 'MAR 7, 1988' 09:00:00 10:00:00 01:00:00; }
not_a_log '  Time used so far :000:00:00 and more' >long.txt
not_a_log 'Time used so far :000:10:00' >shifted.txt
not_a_log '  Time used so far :00:10:00' >short.txt
not_a_log '  Hours used so far:000:10:00' >label.txt
mkdir sub && { head_lines SUB 001:00:00; line SUB 'MAR 7, 1988' 09:00:00 10:00:00 01:00:00; } >sub/sub.log
run "$NOW" report --by project
expect_run "report of the directory" 0 "Project      Time  Sessions
ALPHA    00:30:00         1
BETA     01:00:00         1
GAMMA    00:10:00         1
Total    01:40:00         3" ""
run "$NOW" export --csv
[ "$(cat "$E2E_WORK/rc")" = 0 ] && [ ! -s "$E2E_WORK/err" ] ||
    fail "export of the directory: status $(cat "$E2E_WORK/rc"), said $(cat "$E2E_WORK/err")"
python3 - "$E2E_WORK/out" <<'PY' || fail "export of the directory wrote $(cat "$E2E_WORK/out")"
import csv, re, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
logs = [r["log"] for r in rows]
assert logs[:2] == ["C:\\HERE\\ALPHA.LOG", "C:\\HERE\\BETA.LOG"], logs
assert len(logs) == 3 and re.fullmatch(r"C:\\HERE\\[A-Z0-9]{1,6}~[0-9]\.LOG", logs[2]), logs
assert sorted(logs) == logs, "not in DOS name order"
assert rows[2]["path"].endswith("/here/project-gamma.log"), rows[2]
PY
# A warning names the file by its DOS name.
line CODE 'MAR 10, 1988' 09:00:00 10:00:00 01:00:00 >>beta.log
printf 'typed by hand\r\n' >>beta.log
run "$NOW" report --by project
expect_run "a warning in a log of the directory" 3 "Project      Time  Sessions
ALPHA    00:30:00         1
BETA     02:00:00         2
GAMMA    00:10:00         1
Total    02:40:00         4
Note: C:\HERE\BETA.LOG: time used so far 01:00:00, its sessions add up to 02:00:00" "quorvant: C:\HERE\BETA.LOG:6: not a session line"
sed -i '$d' beta.log
# A file that cannot be opened is passed over by name; without root it cannot be made so.
if [ "$(id -u)" != 0 ]; then
    printf 'secret\r\n' >secret.txt && chmod 000 secret.txt
    run "$NOW" report --by project
    grep -q '^quorvant: Cannot read "C:\\HERE\\SECRET.TXT" (IO error #[0-9]*), passed over$' "$E2E_WORK/err" &&
        [ "$(cat "$E2E_WORK/rc")" = 3 ] || fail "an unreadable file: status $(cat "$E2E_WORK/rc"), said $(cat "$E2E_WORK/err")"
    rm -f secret.txt
fi
cd .. || exit 1
mkdir bare && printf 'milk\r\n' >bare/notes.txt && mkdir none
for dir in bare none; do
    for args in "report" "export --json"; do
        # shellcheck disable=SC2086
        (cd "$dir" && run "$NOW" $args)
        expect_run "$args in a directory without logs ($dir)" 2 "" "quorvant: No project log in \"C:\\${dir^^}\": name the LOGs to read"
    done
done

# ---- one host file named twice is read once ----
cd here || exit 1
run "$NOW" report alpha.log ALPHA.LOG same.log ./alpha.log
expect_run "one log named four ways" 0 "Module      Time  Sessions
DESIGN  00:30:00         1
Total   00:30:00         1" ""
ln alpha.log hard.log
run "$NOW" export --csv hard.log alpha.log
[ "$(grep -c DESIGN "$E2E_WORK/out")" = 1 ] && grep -q '^ALPHA,C:\\HERE\\HARD.LOG,' "$E2E_WORK/out" ||
    fail "a log and its hard link were not exported once, under the first name: $(cat "$E2E_WORK/out")"
rm hard.log
# Two names of a file that cannot be read (a FIFO, even for root): named once.
mkfifo pipe.log && ln -s pipe.log pipe2.log
run "$NOW" check pipe.log pipe2.log alpha.log
[ "$(grep -c '^quorvant: Cannot read' "$E2E_WORK/err")" = 1 ] && [ "$(cat "$E2E_WORK/rc")" = 2 ] ||
    fail "a FIFO and its link were not reported once: $(cat "$E2E_WORK/err")"
rm pipe.log pipe2.log
# A log on no drive, named by its host path and through a link from the drive.
away=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-away.XXXXXX")
{ head_lines AWAY 001:00:00; line AWAY 'MAR 7, 1988' 09:00:00 10:00:00 01:00:00; } >"$away/z.log"
ln -s "$away" away
run "$NOW" report --by project "$away/z.log" away/z.log
expect_run "a log on no drive named twice" 0 "Project      Time  Sessions
AWAY     01:00:00         1
Total    01:00:00         1" ""
rm -rf away "$away"
cd .. || exit 1

# ---- --period on the stopped clock: ISO weeks from Monday, calendar months and years ----
{
    head_lines PERIODS 011:00:00
    line A 'NOV 30, 2025' 09:00:00 10:00:00 01:00:00
    line A 'DEC 1, 2025' 09:00:00 10:00:00 01:00:00
    line A 'DEC 21, 2025' 09:00:00 10:00:00 01:00:00
    line A 'DEC 22, 2025' 09:00:00 10:00:00 01:00:00
    line A 'DEC 28, 2025' 09:00:00 10:00:00 01:00:00
    line A 'DEC 29, 2025' 09:00:00 10:00:00 01:00:00
    line A 'DEC 31, 2025' 23:30:00 00:30:00 01:00:00
    line A 'JAN 1, 2026' 09:00:00 10:00:00 01:00:00
    line A 'JAN 4, 2026' 09:00:00 10:00:00 01:00:00
    line A 'JAN 5, 2026' 09:00:00 10:00:00 01:00:00
    line A 'FEB 1, 2026' 09:00:00 10:00:00 01:00:00
} >periods.log
days_of() { sed -n 's/^\([0-9-]\{10\}\) .*/\1/p' "$E2E_WORK/out" | tr '\n' ' '; }
# clock, period, the days reported
while IFS='|' read -r at period want; do
    run "$at" report --by day --period "$period" periods.log
    [ "$(cat "$E2E_WORK/rc")" = 0 ] || fail "--period $period at $at: exit $(cat "$E2E_WORK/rc"): $(cat "$E2E_WORK/err")"
    [ "$(days_of)" = "$want" ] || fail "--period $period at $at gave \"$(days_of)\", wanted \"$want\""
done <<'EOF'
2026-01-01 12:00:00|today|2026-01-01 
2026-01-01 00:00:01|yesterday|2025-12-31 
2026-01-01 12:00:00|week|2025-12-29 2025-12-31 2026-01-01 2026-01-04 
2026-01-04 23:59:59|week|2025-12-29 2025-12-31 2026-01-01 2026-01-04 
2026-01-05 00:00:00|week|2026-01-05 
2026-01-01 12:00:00|last-week|2025-12-22 2025-12-28 
2026-01-01 12:00:00|month|2026-01-01 2026-01-04 2026-01-05 
2026-01-01 12:00:00|last-month|2025-12-01 2025-12-21 2025-12-22 2025-12-28 2025-12-29 2025-12-31 
2025-12-31 23:59:59|year|2025-11-30 2025-12-01 2025-12-21 2025-12-22 2025-12-28 2025-12-29 2025-12-31 
2026-01-01 00:00:00|year|2026-01-01 2026-01-04 2026-01-05 2026-02-01 
EOF
run "$NOW" export --csv --period last-week periods.log
[ "$(cut -d, -f5 "$E2E_WORK/out" | tr -d '\r' | tr '\n' ' ')" = "start 2025-12-22T09:00:00 2025-12-28T09:00:00 " ] ||
    fail "export --period last-week wrote $(cat "$E2E_WORK/out")"
USAGE=$(usage_of report)
run "$NOW" report --period week --from 2026-01-01 periods.log
expect_run "--period with --from" 2 "" "quorvant: --period cannot go with --from or --to
$USAGE"
run "$NOW" export --json --to 2026-01-01 --period=month periods.log
expect_run "--period with --to" 2 "" "quorvant: --period cannot go with --from or --to
$(usage_of export)"
run "$NOW" report --period fortnight periods.log
expect_run "an unknown period" 2 "" "quorvant: --period takes $(choice_words report --period)
$USAGE"
run "$NOW" report --from 2026-01-02 --to 2026-01-01 periods.log
expect_run "--from after --to" 2 "" "quorvant: --from 2026-01-02 comes after --to 2026-01-01
$USAGE"
run "$NOW" report --by day --from 2026-01-04 --to 2026-01-04 periods.log
expect_run "--from and --to on one day" 0 "Day             Time  Sessions
2026-01-04  01:00:00         1
Total       01:00:00         1" ""

# ---- a hand-edited line is exported as it stands, with a warning ----
{
    head_lines EDITED 004:00:00
    line DESIGN 'MAR 7, 1988' 09:15:00 11:00:00 01:30:30
    line LATE 'MAR 7, 1988' 23:00:00 00:30:00 00:45:00
    line LONG 'MAR 8, 1988' 09:00:00 10:30:00 25:00:00
    line FINE 'MAR 9, 1988' 23:59:30 00:00:10 00:00:40
} >edited.log
disagree="quorvant: C:\EDITED.LOG:4: its elapsed time 01:30:30 does not match its start 09:15:00 and finish 11:00:00
quorvant: C:\EDITED.LOG:5: its elapsed time 00:45:00 does not match its start 23:00:00 and finish 00:30:00
quorvant: C:\EDITED.LOG:6: its elapsed time 25:00:00 does not match its start 09:00:00 and finish 10:30:00"
run "$NOW" export --csv edited.log
[ "$(cat "$E2E_WORK/rc")" = 3 ] && [ "$(cat "$E2E_WORK/err")" = "$disagree" ] ||
    fail "export of hand-edited lines: status $(cat "$E2E_WORK/rc"), said \"$(cat "$E2E_WORK/err")\""
[ "$(cut -d, -f4-7 "$E2E_WORK/out" | tr -d '\r' | tail -n +2)" = "DESIGN,1988-03-07T09:15:00,1988-03-07T11:00:00,5430
LATE,1988-03-07T23:00:00,1988-03-08T00:30:00,2700
LONG,1988-03-08T09:00:00,1988-03-09T10:30:00,90000
FINE,1988-03-09T23:59:30,1988-03-10T00:00:10,40" ] || fail "export of hand-edited lines wrote $(cat "$E2E_WORK/out")"
run "$NOW" export --json edited.log
python3 - "$E2E_WORK/out" <<'PY' || fail "export --json of hand-edited lines wrote $(cat "$E2E_WORK/out")"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))[0]
assert (r["finish"], r["elapsed_seconds"]) == ("1988-03-07T11:00:00", 5430), r
PY
run "$NOW" report edited.log
[ "$(cat "$E2E_WORK/rc")" = 3 ] && [ "$(cat "$E2E_WORK/err")" = "$disagree" ] &&
    grep -q '^Total  *27:16:10  *4$' "$E2E_WORK/out" ||
    fail "report of hand-edited lines: status $(cat "$E2E_WORK/rc"), said \"$(cat "$E2E_WORK/err")\", printed $(cat "$E2E_WORK/out")"

# ---- unknown subcommands for help, unknown fields for status ----
run "$NOW" help bogus
expect_run "help of an unknown subcommand" 2 "" "quorvant: unknown subcommand 'bogus' ('quorvant help' lists them)"
run "$NOW" help report
[ "$(cat "$E2E_WORK/rc")" = 0 ] && grep -q '^  quorvant report ' "$E2E_WORK/out" || fail "help report: $(cat "$E2E_WORK/err")"
[ "$(grep -c '^  quorvant ' "$E2E_WORK/out")" = 1 ] || fail "help report shows more than report: $(cat "$E2E_WORK/out")"
! grep -q 'TIME' "$E2E_WORK/out" || fail "help report tells of a TIME it does not take: $(cat "$E2E_WORK/out")"
run "$NOW" help end
[ "$(tail -n 1 "$E2E_WORK/out")" = 'A TIME is HH:MM[:SS] (today) or "YYYY-MM-DD HH:MM[:SS]".' ] ||
    fail "help end does not say what a TIME is: $(cat "$E2E_WORK/out")"
# --help names every subcommand that help lists
run "$NOW" help
listed=$(sed -n 's/^  quorvant \([a-z]*\).*/\1/p' "$E2E_WORK/out" | uniq | paste -sd, | sed 's/,/, /g')
run "$NOW" --help
grep -qxF "  $listed." "$E2E_WORK/out" || fail "--help does not name every subcommand ($listed): $(cat "$E2E_WORK/out")"
STATUS_USAGE="Usage: quorvant status [--format FMT] [DIR...]"
run "$NOW" status --format '{bogus}'
expect_run "status with an unknown field" 2 "" "quorvant: unknown field {bogus} in --format
$STATUS_USAGE"
run "$NOW" status --format '{module} {Elapsed}'
expect_run "status with a field in capitals" 2 "" "quorvant: unknown field {Elapsed} in --format
$STATUS_USAGE"
run "$NOW" status --format '{ {} {module'
expect_run "status with braces that are text" 1 "" ""

# ---- output that cannot be written is never success ----
FULL="quorvant: Cannot write the output: the disk is full"
# to_full WHAT STATUS-WHEN-WRITTEN ARGS...: the run to /dev/full fails with 2
# and the message; the same run to a file exits STATUS-WHEN-WRITTEN.
to_full() {
    local what=$1 written=$2
    shift 2
    q "$NOW" "$@" >/dev/full 2>"$E2E_WORK/err"
    local rc=$?
    [ "$rc" = 2 ] && [ "$(cat "$E2E_WORK/err")" = "$FULL" ] ||
        fail "$what to /dev/full: status $rc, said \"$(cat "$E2E_WORK/err")\""
    [ -z "$written" ] && return
    q "$NOW" "$@" >/dev/null 2>&1
    rc=$?
    [ "$rc" = "$written" ] || fail "$what to /dev/null: status $rc, wanted $written"
}
to_full "report" 0 report periods.log
(cd here && to_full "report of the directory" 0 report) || exit 1
to_full "export --csv" 0 export --csv periods.log
to_full "export --json" 0 export --json periods.log
to_full "help" 0 help
to_full "the completion" 0 help --bash-completion
to_full "--version" 0 --version
to_full "--help" 0 --help
to_full "-h" 0 -h
head_lines SESSION 000:00:00 >session.log
to_full "begin" "" begin session.log design
[ -e ST_TIME.TMP ] || fail "begin to /dev/full did not begin the session"
to_full "status" 0 status
to_full "end" "" end
[ ! -e ST_TIME.TMP ] || fail "end to /dev/full did not end the session"
q "$NOW" begin session.log design >/dev/null || fail "begin failed"
to_full "cancel" "" cancel
[ ! -e ST_TIME.TMP ] || fail "cancel to /dev/full did not drop the session"
# A log of 20,000 days: its report by day and its export are far larger than a pipe holds.
python3 - "$HEADINGS" <<'PY'
import datetime, sys
months = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()
with open("big.log", "w", newline="") as f:
    f.write("%37sBIG\r\n  Time used so far :000:00:00\r\n%s\r\n" % ("", sys.argv[1]))
    for i in range(20000):
        d = datetime.date(1990, 1, 1) + datetime.timedelta(days=i)
        date = "%s %d, %d" % (months[d.month - 1], d.day, d.year)
        f.write("%-15s%10s%14s%14s%17s\r\n" % ("DESIGN", date, "09:00:00", "10:00:00", "01:00:00"))
PY
to_full "a large export" 0 export --csv big.log
if [ "$(id -u)" = 0 ] && mkdir small && mount -t tmpfs -o size=64k quorvant-e2e small 2>/dev/null; then
    q "$NOW" export --json big.log >small/out.json 2>"$E2E_WORK/err"
    rc=$?
    [ "$rc" = 2 ] && [ "$(cat "$E2E_WORK/err")" = "$FULL" ] ||
        fail "export onto a full tmpfs: status $rc, said \"$(cat "$E2E_WORK/err")\""
    umount small
else
    echo "export onto a full file system not tried: it needs root to mount a tmpfs"
fi
# Standard output closed (without libfaketime, which would take the free descriptor):
# a report says so; status, which writes nothing here, does not.
"$program" report periods.log >&- 2>"$E2E_WORK/err"
rc=$?
[ "$rc" = 2 ] && [ "$(cat "$E2E_WORK/err")" = "quorvant: Cannot write the output: it is closed" ] ||
    fail "report with standard output closed: status $rc, said \"$(cat "$E2E_WORK/err")\""
"$program" status >&- 2>"$E2E_WORK/err"
rc=$?
[ "$rc" = 1 ] && [ ! -s "$E2E_WORK/err" ] || fail "status with nothing to write, output closed: status $rc, said \"$(cat "$E2E_WORK/err")\""

# A reader that goes away ends the program at once and silently, as SIGPIPE
# ends cat: status 141 in the shell, also when the signal came ignored.
for ignored in no yes; do
    for args in "report --by day big.log" "export --csv big.log" "export --json big.log"; do
        if [ $ignored = yes ]; then trap '' PIPE; fi
        # shellcheck disable=SC2086
        q "$NOW" $args 2>"$E2E_WORK/err" | head -c 1 >/dev/null
        statuses="${PIPESTATUS[0]}"
        trap - PIPE
        [ "$statuses" = 141 ] && [ ! -s "$E2E_WORK/err" ] ||
            fail "$args into a closed pipe (SIGPIPE ignored: $ignored): status $statuses, said \"$(cat "$E2E_WORK/err")\""
    done
done

echo "PASS"
