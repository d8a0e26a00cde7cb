#!/usr/bin/env bash
# The subcommands' names and times: LOG as a host path (aliases, "..", absolute,
# outside every drive) or as a DOS name; status, end and cancel run from a
# directory below the session's; begin refused under an open session; words
# the prompt could not take refused; begin and end --at, of today and dated.
set -u
program=$(realpath "${1:?usage: test_cli_names.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cli_lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
outside=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-outside.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive" "$outside"' EXIT
drive=$(realpath "$drive")
outside=$(realpath "$outside")
export QUORVANT_DRIVE_C=$drive
mkdir -p "$drive/cli/sub/deeper"
cd "$drive/cli" || exit 1

# ended LOG: the session of LOG is ended, quietly, at a fixed time.
ended() { q '1988-03-07 23:00:00' end >/dev/null 2>&1 || fail "could not end the session in $1"; }
no_session() { [ ! -e "$1/ST_TIME.TMP" ] || fail "$2: $1/ST_TIME.TMP is there: $(cat "$1/ST_TIME.TMP")"; }

head_lines ROOT 000:00:00 >"$drive/ALPHA.LOG"
head_lines ALPHA 000:00:00 >ALPHA.LOG
head_lines LONG 000:00:00 >project_alpha.log
head_lines SUB 000:00:00 >sub/alpha.log
head_lines OUT 000:00:00 >"$outside/x.log"
printf 'DESIGN         MAR 1, 1988      09:00:00      10:00:00         01:00:00\r\n' >>"$outside/x.log"

# ---- LOG as a host path, each becoming its DOS name ----
# name_case WHAT WORD DOS-NAME: begin on WORD records DOS-NAME.
name_case() {
    run '1988-03-07 09:15:00' begin "$2" design
    expect_run "begin on $1" 0 "Began DESIGN in $3 at 09:15:00" ""
    expect_bytes "ST_TIME.TMP after begin on $1" ST_TIME.TMP '%s 09:15:00\r\n' "$3"
    ended "$2"
}
name_case "a long host name" project_alpha.log 'C:\CLI\PRI865~1.LOG'
name_case "an absolute host path" "$drive/cli/ALPHA.LOG" 'C:\CLI\ALPHA.LOG'
name_case "a host path up" ../ALPHA.LOG 'C:\ALPHA.LOG'
name_case "a host path down" sub/alpha.log 'C:\CLI\SUB\ALPHA.LOG'
ln -s "$drive/cli" "$outside/link"
name_case "a host path through a link into the drive" "$outside/link/ALPHA.LOG" 'C:\CLI\ALPHA.LOG'
name_case "a DOS name" 'C:\CLI\SUB\ALPHA.LOG' 'C:\CLI\SUB\ALPHA.LOG'
name_case "a DOS name in small letters" alpha.log 'C:\CLI\ALPHA.LOG'
name_case "a DOS name with /" /CLI/SUB/ALPHA.LOG 'C:\CLI\SUB\ALPHA.LOG'
name_case "an alias typed as DOS" 'pri865~1.log' 'C:\CLI\PRI865~1.LOG'
grep -q '^DESIGN *MAR 7, 1988 *09:15:00 *23:00:00 *13:45:00' project_alpha.log ||
    fail "the log behind the alias did not get its sessions: $(cat project_alpha.log)"
head_lines ALPHA 000:00:00 >ALPHA.LOG

# ---- a log outside every drive: writers refuse it, readers read it ----
before=$(od -c "$outside/x.log")
run '1988-03-07 09:15:00' begin "$outside/x.log" design
expect_run "begin outside every drive" 1 "" "quorvant: Cannot use \"$outside/x.log\": it lies on no drive; map one with QUORVANT_DRIVE_<letter>"
no_session . "begin outside every drive"
[ "$(od -c "$outside/x.log")" = "$before" ] || fail "begin wrote to a log on no drive"
run '1988-03-07 09:15:00' report "$outside/x.log"
expect_run "report outside every drive" 0 "Module      Time  Sessions
DESIGN  01:00:00         1
Total   01:00:00         1
Note: $outside/x.log: time used so far 00:00:00, its sessions add up to 01:00:00" ""
run '1988-03-07 09:15:00' export --csv "$outside/x.log"
expect_run "export outside every drive" 0 "project,log,path,module,start,finish,elapsed_seconds,open"$'\r'"
OUT,,$outside/x.log,DESIGN,1988-03-01T09:00:00,1988-03-01T10:00:00,3600,false"$'\r' ""

# ---- from a working directory on no drive: help, usage and status DIR ----
(
    cd "$outside" || exit 1
    run '1988-03-07 09:15:00' help --bash-completion
    [ "$(cat "$E2E_WORK/rc")" = 0 ] && grep -q '^complete ' "$E2E_WORK/out" ||
        fail "help --bash-completion on no drive: $(cat "$E2E_WORK/err")"
    run '1988-03-07 09:15:00' end --help
    [ "$(cat "$E2E_WORK/rc")" = 0 ] && grep -qxF "  quorvant end [--at TIME] [--overlap]" "$E2E_WORK/out" ||
        fail "end --help on no drive: $(cat "$E2E_WORK/out" "$E2E_WORK/err")"
    run '1988-03-07 09:15:00' status "$drive/cli" "$outside"
    expect_run "status of a directory on a drive and of one on none" 2 "" \
        "quorvant: Cannot use \"$outside\": it lies on no drive; map one with QUORVANT_DRIVE_<letter>"
    run '1988-03-07 09:15:00' status
    expect_run "status of the working directory on no drive" 2 "" \
        "quorvant: Cannot use \"$outside\": it lies on no drive; map one with QUORVANT_DRIVE_<letter>"
) || exit 1

# ---- status, end and cancel from below the session's directory ----
NOTE="quorvant: One session is open above, in \"$drive/cli\""
run '1988-03-07 09:15:00' begin alpha.log design
(
    cd sub/deeper || exit 1
    run '1988-03-07 10:45:30' status
    expect_run "status two directories below" 0 "C:\\CLI\\ALPHA.LOG  DESIGN  since 1988-03-07 09:15:00  01:30:30  ($drive/cli/ALPHA.LOG)" "$NOTE"
    run '1988-03-07 10:45:30' status --format '{module} {elapsed}'
    expect_run "status for a prompt, below" 0 "DESIGN 01:30:30" "$NOTE"
    run '1988-03-07 10:45:30' status .
    expect_run "status of a directory named, below" 1 "" ""
    run '1988-03-07 10:50:00' begin ../alpha.log other
    expect_run "begin below an open session" 1 "" "quorvant: One session is open above, in \"$drive/cli\" !
quorvant: The session begun at 09:15:00 in \"C:\\CLI\\ALPHA.LOG\" is open: 'quorvant end' ends it, 'quorvant cancel' drops it"
    no_session . "begin below an open session"
    run '1988-03-07 10:45:30' end
    expect_run "end two directories below" 0 'Ended DESIGN in C:\CLI\ALPHA.LOG: 01:30:30, time used so far 001:30:30' "$NOTE"
) || exit 1
no_session . "end from below"
grep -q '^DESIGN *MAR 7, 1988 *09:15:00 *10:45:30 *01:30:30' ALPHA.LOG || fail "end from below wrote $(cat ALPHA.LOG)"
run '1988-03-07 11:00:00' begin ALPHA.LOG design
(
    cd sub || exit 1
    run '1988-03-07 11:30:00' cancel
    expect_run "cancel from below" 0 'Dropped the session begun at 11:00:00 in C:\CLI\ALPHA.LOG' "$NOTE"
) || exit 1
no_session . "cancel from below"
grep -q '11:00:00' ALPHA.LOG && fail "cancel from below left the half-line in the log"
# The nearest session is the one acted on, and none above the drive's top is looked for.
run '1988-03-07 11:00:00' begin ALPHA.LOG design
(cd sub && q '1988-03-07 11:00:00' begin --at 10:00 alpha.log nested >/dev/null 2>&1) &&
    fail "begin below an open session began"
(cd .. && q '1988-03-07 11:00:00' begin ALPHA.LOG root >/dev/null) || fail "begin above an open session was refused"
(
    cd sub || exit 1
    run '1988-03-07 11:30:00' end
    expect_run "end with two sessions above" 0 'Ended DESIGN in C:\CLI\ALPHA.LOG: 00:30:00, time used so far 002:00:30' "$NOTE"
    run '1988-03-07 11:30:00' status --format '{module}'
    expect_run "status with the nearer one ended" 0 "ROOT" "quorvant: One session is open above, in \"$drive\""
) || exit 1
(cd .. && ended root)
(
    cd sub || exit 1
    run '1988-03-07 11:30:00' end
    expect_run "end with none above" 1 "" "quorvant: There is no starting time yet !"
    run '1988-03-07 11:30:00' status
    expect_run "status with none above" 1 "" ""
) || exit 1
mkdir -p "$drive/cli/sub/mapped"
printf 'C:\\ALPHA.LOG 09:00:00\r\n' >"$drive/cli/sub/ST_TIME.TMP"
(
    cd sub/mapped || exit 1
    export QUORVANT_DRIVE_D=$drive/cli/sub/mapped
    run '1988-03-07 11:30:00' status
    expect_run "status at the top of a drive" 1 "" ""
) || exit 1
rm "$drive/cli/sub/ST_TIME.TMP"

# ---- words the prompt could not take are refused and never stored ----
cp ALPHA.LOG "$E2E_WORK/alpha.saved"
# typable_case WHAT LOG MODULE MESSAGE
typable_case() {
    run '1988-03-07 09:15:00' begin "$2" "$3"
    expect_run "begin with $1" 2 "" "quorvant: $4, which cannot be typed at the prompt: it takes printable ASCII only"
    no_session . "begin with $1"
    cmp -s ALPHA.LOG "$E2E_WORK/alpha.saved" || fail "begin with $1 changed the log"
}
typable_case "an accented module" ALPHA.LOG 'café' 'MODULE "café" holds "é"'
typable_case "an ESC in the module" ALPHA.LOG $'de\e[2Jsign' 'MODULE "de\x1b[2Jsign" holds "\x1b"'
typable_case "a line end in the module" ALPHA.LOG $'de\nsign' 'MODULE "de\x0asign" holds "\x0a"'
typable_case "an accented log" 'ALPHÉ.LOG' design 'LOG "ALPHÉ.LOG" holds "É"'

# ---- --at ----
# The log holds a session of 09:15 to 10:45:30 that day.
run '1988-03-07 09:30:00' begin --at 9:00 --overlap ALPHA.LOG design
expect_run "begin --at" 0 'Began DESIGN in C:\CLI\ALPHA.LOG at 09:00:00' ""
expect_bytes "ST_TIME.TMP after begin --at" ST_TIME.TMP 'C:\\CLI\\ALPHA.LOG 09:00:00\r\n'
tail -c 40 ALPHA.LOG | grep -q 'MAR 7, 1988      09:00:00$' || fail "begin --at wrote $(tail -c 80 ALPHA.LOG | od -c)"
run '1988-03-07 10:00:00' end --at 08:59:59
expect_run "end --at before the start" 1 "" "quorvant: --at 08:59:59 is before the session began, 1988-03-07 09:00:00"
run '1988-03-07 10:00:00' end --at 10:00:01
expect_run "end --at after now" 1 "" "quorvant: --at 10:00:01 is later than now, 10:00:00"
[ -e ST_TIME.TMP ] || fail "a refused end --at ended the session"
run '1988-03-07 10:00:00' end --at=9:45 --overlap
expect_run "end --at" 0 'Ended DESIGN in C:\CLI\ALPHA.LOG: 00:45:00, time used so far 002:45:30' ""
grep -q '^DESIGN *MAR 7, 1988 *09:00:00 *09:45:00 *00:45:00' ALPHA.LOG || fail "end --at wrote $(cat ALPHA.LOG)"
run '1988-03-07 09:00:00' begin --at 09:00:01 ALPHA.LOG design
expect_run "begin --at after now" 1 "" "quorvant: --at 09:00:01 is later than now, 09:00:00"
no_session . "begin --at after now"
for bad in 25:00 9 9:5 '' 09:15:00pm '1988-03-07' '1988-3-7 9:00' '1988-03-07T09:00' '1988-02-30 09:00'; do
    run '1988-03-07 09:00:00' begin --at "$bad" ALPHA.LOG design
    expect_run "begin --at '$bad'" 2 "" "quorvant: --at takes HH:MM[:SS] (today) or \"YYYY-MM-DD HH:MM[:SS]\"
Usage: quorvant begin [--at TIME] [--overlap] LOG MODULE"
done
no_session . "begin --at with no time"
# Begun on an earlier day, --at is a time of today, earlier in the day than the start.
run '1988-03-07 22:00:00' begin ALPHA.LOG late
run '1988-03-08 09:00:00' end --at 08:30
expect_run "end --at the next day" 0 'Ended LATE in C:\CLI\ALPHA.LOG: 10:30:00, time used so far 013:15:30' ""
run '1988-03-08 09:00:00' begin --at 8:30 ALPHA.LOG design
(
    cd sub || exit 1
    run '1988-03-08 09:00:00' end --at 07:59
    expect_run "end --at from below, before the start" 1 "" "$NOTE
quorvant: --at 07:59:00 is before the session began, 1988-03-08 08:30:00"
    run '1988-03-08 09:00:00' end --at 08:45
    expect_run "end --at from below" 0 'Ended DESIGN in C:\CLI\ALPHA.LOG: 00:15:00, time used so far 013:30:30' "$NOTE"
) || exit 1
run '1988-03-08 09:00:00' end --at 8:15 extra
expect_run "end with a word" 2 "" "quorvant: end takes no arguments
Usage: quorvant end [--at TIME] [--overlap]"

# Dated times: a session left open over two nights ends on the day it was
# done with, and begin takes a day gone by. Each row: what, clock, arguments,
# exit status, stdout, stderr; a refused row leaves the session as it was.
run '1988-03-07 22:00:00' begin ALPHA.LOG late
while IFS='|' read -r what clock args rc out err; do
    eval "set -- $args"
    run "$clock" "$@"
    expect_run "$what" "$rc" "$out" "$err"
done <<'ROWS'
end before the start, dated|1988-03-09 10:00:00|end --at "1988-03-07 21:59"|1||quorvant: --at 1988-03-07 21:59:00 is before the session began, 1988-03-07 22:00:00
end after now, dated|1988-03-09 10:00:00|end --at "1988-03-09 10:00:01"|1||quorvant: --at 1988-03-09 10:00:01 is later than now, 1988-03-09 10:00:00
end on a day to come|1988-03-09 10:00:00|end --at "1988-03-10 08:00"|1||quorvant: --at 1988-03-10 08:00:00 is later than now, 1988-03-09 10:00:00
end on the day after the start|1988-03-09 10:00:00|end --at "1988-03-08 17:30" --overlap|0|Ended LATE in C:\CLI\ALPHA.LOG: 19:30:00, time used so far 033:00:30|
begin on a day gone by|1988-03-09 10:00:00|begin --at "1988-03-08 23:00:05" ALPHA.LOG night|0|Began NIGHT in C:\CLI\ALPHA.LOG at 1988-03-08 23:00:05|
end with no time|1988-03-09 10:00:00|end|0|Ended NIGHT in C:\CLI\ALPHA.LOG: 10:59:55, time used so far 044:00:25|
begin later than now, dated|1988-03-09 10:00:00|begin --at "1988-03-09 10:00:01" ALPHA.LOG night|1||quorvant: --at 1988-03-09 10:00:01 is later than now, 1988-03-09 10:00:00
begin dated today|1988-03-09 10:00:00|begin --at "1988-03-09 9:30" --overlap ALPHA.LOG day|0|Began DAY in C:\CLI\ALPHA.LOG at 09:30:00|
end dated today|1988-03-09 10:00:00|end --at "1988-03-09 09:45" --overlap|0|Ended DAY in C:\CLI\ALPHA.LOG: 00:15:00, time used so far 044:15:25|
ROWS
no_session . "the dated times"
printf '%s\r\n' \
    'LATE           MAR 7, 1988      22:00:00      17:30:00         19:30:00' \
    'NIGHT          MAR 8, 1988      23:00:05      10:00:00         10:59:55' \
    'DAY            MAR 9, 1988      09:30:00      09:45:00         00:15:00' >"$E2E_WORK/lines"
tail -n 3 ALPHA.LOG | cmp -s - "$E2E_WORK/lines" || fail "the dated times wrote $(tail -n 3 ALPHA.LOG | od -c)"

echo "PASS"
