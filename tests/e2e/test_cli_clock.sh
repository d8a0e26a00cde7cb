#!/usr/bin/env bash
# begin, status and end under Europe/Berlin with the clock stopped at given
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
echo "PASS test_cli_clock"
