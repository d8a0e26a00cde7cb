#!/usr/bin/env bash
# begin, status, end, add, amend and check under Europe/Berlin with the clock stopped at given
# UTC instants: a session across either change of summer time counts its real
# minutes, and a clock set back before the start leaves the session open.
set -u
program=$(realpath "${1:?usage: test_cli_clock.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cli_lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
export QUORVANT_DRIVE_C=$drive

# at UTC ARGS...: the subcommand in Berlin, its clock stopped at that UTC time.
at() {
    local utc=$1
    shift
    fake_clock "$(date -u -d "$utc" +%s)"
    env "${E2E_CLOCK[@]}" FAKETIME_FMT=%s TZ=Europe/Berlin "$program" "$@" \
        >"$E2E_WORK/out" 2>"$E2E_WORK/err"
    echo $? >"$E2E_WORK/rc"
}
line() { printf '%-15s%10s%14s%14s%17s\r\n' "$@"; }

# ---- autumn: 02:50 CEST, then 02:10 CET ----
head_lines ALPHA 000:00:00 >alpha.log
at '2026-10-25 00:50:00' begin alpha.log design
expect_run "begin before the autumn change" 0 'Began DESIGN in C:\ALPHA.LOG at 02:50:00' ""
expect_bytes "ST_TIME.TMP" ST_TIME.TMP 'C:\\ALPHA.LOG 02:50:00\r\n'
at '2026-10-25 01:05:00' status --format '{start} {elapsed}'
expect_run "status after the change" 0 "2026-10-25 02:50:00 00:15:00" ""
head_lines BETA 000:00:00 >beta.log
at '2026-10-25 01:10:00' report --open beta.log alpha.log
expect_run "report of the open session after the change" 0 "Module      Time    Sessions
DESIGN  00:20:00  1 (1 open)
Total   00:20:00           1" ""
at '2026-10-25 01:10:00' end
expect_run "end after the autumn change" 0 \
    'Ended DESIGN in C:\ALPHA.LOG: 00:20:00, time used so far 000:20:00' ""
{ head_lines ALPHA 000:20:00; line DESIGN 'OCT 25, 2026' 02:50:00 02:10:00 00:20:00; } >"$E2E_WORK/want"
expect_same "the log keeps the wall clock's times" alpha.log "$E2E_WORK/want"

# ---- spring: 01:50 CET, then 03:10 CEST ----
at '2026-03-29 00:50:00' begin alpha.log code
expect_run "begin before the spring change" 0 'Began CODE in C:\ALPHA.LOG at 01:50:00' ""
at '2026-03-29 01:10:00' end
expect_run "end after the spring change" 0 \
    'Ended CODE in C:\ALPHA.LOG: 00:20:00, time used so far 000:40:00' ""

# ---- a clock set back 30 seconds: 10:00:30, then 10:00:00 ----
at '2026-06-10 08:00:30' begin alpha.log test
cp alpha.log "$E2E_WORK/open"
at '2026-06-10 08:00:00' end
expect_run "end on a clock set back" 1 "" "quorvant: The clock reads earlier than the session's start !
quorvant: The session is kept: end it at a time you give with 'quorvant end --at HH:MM', or drop it with 'quorvant cancel'"
expect_same "the log after the refused end" alpha.log "$E2E_WORK/open"
expect_bytes "ST_TIME.TMP after the refused end" ST_TIME.TMP 'C:\\ALPHA.LOG 10:00:30\r\n'
at '2026-06-10 08:00:00' status
expect_run "status on a clock set back" 2 "" "quorvant: The clock reads earlier than the session's start !"
at '2026-06-10 08:00:00' end --at 10:20
expect_run "end at a time given" 0 \
    'Ended TEST in C:\ALPHA.LOG: 00:19:30, time used so far 000:59:30' ""

# ---- the same set back for a session an older copy began: no instant noted ----
at '2026-06-10 08:00:30' begin alpha.log test
rm .quorvant/session
at '2026-06-10 08:00:00' end
expect_first "end of an older session on a clock set back" 1 "" \
    "quorvant: The clock reads earlier than the session's start !"
at '2026-06-10 08:00:00' cancel
expect_first "cancel is the other way out" 0 "Dropped the session begun at 10:00:30 in C:\\ALPHA.LOG" ""
[ -e ST_TIME.TMP ] && fail "cancel left ST_TIME.TMP"
# ---- the command line's own times across the autumn change ----
head_lines GAMMA 000:00:00 >gamma.log
at '2026-10-25 00:50:00' begin gamma.log design
at '2026-10-25 08:00:00' end --at 02:10
expect_run "end --at the later 02:10" 0 \
    'Ended DESIGN in C:\GAMMA.LOG: 00:20:00, time used so far 000:20:00' ""
at '2026-10-25 08:00:00' add gamma.log meet --from 02:00 --to 02:55
expect_run "add across the repeated hour, overlapping" 1 "" \
    'quorvant: The session would overlap line 4 of "C:\GAMMA.LOG": DESIGN on 2026-10-25, 02:50:00 to 02:10:00 ! '"'--overlap'"' keeps both'
head_lines DELTA 000:00:00 >delta.log
at '2026-10-25 08:00:00' add delta.log meet --from "2026-10-24 23:00" --to "2026-10-25 03:30"
expect_run "add across the autumn change" 0 \
    'Added MEET in C:\DELTA.LOG: 05:30:00, time used so far 005:30:00' ""
at '2026-10-25 08:00:00' amend gamma.log --line 4 --module test
expect_run "amend of the module alone" 0 \
    'Amended line 4 of C:\GAMMA.LOG: TEST on 2026-10-25, 02:50:00 to 02:10:00, 00:20:00, time used so far 000:20:00' ""
{ head_lines GAMMA 000:20:00; line TEST 'OCT 25, 2026' 02:50:00 02:10:00 00:20:00; } >"$E2E_WORK/want"
expect_same "the times of a session across the change stay as the clock read them" gamma.log "$E2E_WORK/want"
{ head_lines DELTA 005:30:00; line MEET 'OCT 24, 2026' 23:00:00 03:30:00 05:30:00; } >"$E2E_WORK/want"
expect_same "a session added across the change" delta.log "$E2E_WORK/want"
at '2026-10-25 08:00:00' check gamma.log delta.log alpha.log
expect_run "check takes the changes of summer time for no hand edit" 0 \
    'C:\GAMMA.LOG: time used so far 000:20:00, as its sessions add up
C:\DELTA.LOG: time used so far 005:30:00, as its sessions add up
C:\ALPHA.LOG: time used so far 000:59:30, as its sessions add up' ""

echo "PASS test_cli_clock"
