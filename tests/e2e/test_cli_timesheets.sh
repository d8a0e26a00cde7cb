#!/usr/bin/env bash
# report as timesheets are handed in: a week of days by project and module, a
# session past midnight counted on both days, the same rows as CSV read back
# by a real CSV reader, the calendar of a month as characters and in a
# terminal's colours, and the options that do not go together.
set -u
program=$(realpath "${1:?usage: test_cli_timesheets.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cli_lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; cd /; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
export QUORVANT_DRIVE_C=$drive LC_ALL=C.UTF-8

line() { printf '%-15s%10s%14s%14s%17s\r\n' "$1" "$2" "$3" "$4" "$5"; }
# Two projects over the week of Monday 21 December 2026: a session across
# midnight on the 22nd, nothing on the 24th, an open session on the 26th, and
# a session across the week's last midnight.
{
    head_lines ALPHA 007:30:00
    line CODE 'DEC 21, 2026' 09:00:00 11:30:00 02:30:00
    line DESIGN 'DEC 22, 2026' 14:00:00 15:00:00 01:00:00
    line CODE 'DEC 22, 2026' 23:00:00 01:00:00 02:00:00
    line CODE 'DEC 25, 2026' 10:00:00 12:00:00 02:00:00
    printf '%-15s%10s%14s' DESIGN 'DEC 26, 2026' 09:00:00
} >alpha.log
{
    head_lines BETA 005:15:00
    line CODE 'DEC 21, 2026' 13:00:00 14:15:00 01:15:00
    line TEST 'DEC 23, 2026' 08:00:00 11:00:00 03:00:00
    line CODE 'DEC 27, 2026' 23:30:00 00:30:00 01:00:00
} >beta.log
NOW='2026-12-23 12:00:00' # a Wednesday

# ---- the week as a grid: a blank column for the empty day, the piece after Sunday left out ----
run "$NOW" report --by project,module --columns day --period week alpha.log beta.log
expect_run "a week of days by project and module" 0 "                   Mon    Tue    Wed    Thu    Fri    Sat    Sun
Project  Module  12-21  12-22  12-23  12-24  12-25  12-26  12-27  Total
ALPHA    CODE    02:30  01:00  01:00         02:00                06:30
ALPHA    DESIGN         01:00                                     01:00
ALPHA    Total   02:30  02:00  01:00         02:00                07:30
BETA     CODE    01:15                                     00:30  01:45
BETA     TEST                  03:00                              03:00
BETA     Total   01:15         03:00                       00:30  04:45
Total            03:45  02:00  04:00         02:00         00:30  12:15" ""
[ "$(awk '{ print length }' "$E2E_WORK/out" | sort -n | tail -1)" -le 80 ] ||
    fail "the week's grid is wider than 80 columns: $(cat "$E2E_WORK/out")"
run "$NOW" report --by day --decimal alpha.log beta.log
expect_run "by day, cut at midnight, in decimal hours" 0 "Day          Time    Sessions
2026-12-21   3.75           2
2026-12-22   2.00           2
2026-12-23   4.00           2
2026-12-25   2.00           1
2026-12-26   0.00  1 (1 open)
2026-12-27   0.50           1
2026-12-28   0.50           1
Total       12.75           8" ""
# By module, with no days chosen, a session counts whole on its module as before.
run "$NOW" report alpha.log beta.log
expect_run "by module" 0 "Module      Time    Sessions
CODE    08:45:00           5
DESIGN  01:00:00  2 (1 open)
TEST    03:00:00           1
Total   12:45:00           8" ""

# ---- the same rows as CSV, read back by Python's csv module ----
{
    head_lines 'GAMMA, "THE" CLIENT' 001:00:00
    line CALLS 'DEC 24, 2026' 09:00:00 10:00:00 01:00:00
} >gamma.log
run "$NOW" report --by project,module --columns day --period week --csv --decimal alpha.log beta.log gamma.log
[ "$(cat "$E2E_WORK/rc")" = 0 ] && [ ! -s "$E2E_WORK/err" ] ||
    fail "the grid as CSV: status $(cat "$E2E_WORK/rc"), said $(cat "$E2E_WORK/err")"
python3 - "$E2E_WORK/out" <<'PY' || fail "the grid as CSV wrote $(cat "$E2E_WORK/out")"
import csv, sys
raw = open(sys.argv[1], "rb").read()
assert raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b""), "not CR LF lines"
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
days = ["2026-12-%d" % d for d in range(21, 28)]
assert rows[0] == ["Project", "Module"] + days + ["Total"], rows[0]
assert all(len(r) == len(rows[0]) for r in rows), rows
cells = {(r[0], r[1]): r[2:] for r in rows[1:]}
assert cells[("ALPHA", "CODE")] == ["2.50", "1.00", "1.00", "", "2.00", "", "", "6.50"], cells
assert cells[('GAMMA, "THE" CLIENT', "CALLS")] == ["", "", "", "1.00", "", "", "", "1.00"], cells
assert [k for k in cells if k[1] == "Total"] == [("ALPHA", "Total"), ("BETA", "Total"),
                                                ('GAMMA, "THE" CLIENT', "Total")], cells
assert rows[-1][:2] == ["Total", ""] and rows[-1][-1] == "13.25", rows[-1]
number = lambda t: float(t) if t else 0.0
groups = [r for r in rows[1:-1] if r[1] != "Total"]
for r in groups:  # each row's days add up to its total
    assert abs(sum(map(number, r[2:-1])) - number(r[-1])) < 0.005, r
for i in range(2, len(rows[0])):  # each column's groups add up to the total row
    assert abs(sum(number(r[i]) for r in groups) - number(rows[-1][i])) < 0.005, (i, rows)
PY
run "$NOW" report --by project --csv alpha.log beta.log
expect_run "a table as CSV" 0 "Project,Total"$'\r'"
ALPHA,07:30:00"$'\r'"
BETA,05:15:00"$'\r'"
Total,12:45:00"$'\r' ""
# A note goes to stderr, where it leaves the CSV whole.
sed -i 's/  Time used so far :005:15:00/  Time used so far :009:00:00/' beta.log
run "$NOW" report --columns month --csv beta.log
expect_run "a note beside CSV" 0 "Module,2026-12,Total"$'\r'"
CODE,02:15,02:15"$'\r'"
TEST,03:00,03:00"$'\r'"
Total,05:15,05:15"$'\r' "quorvant: C:\BETA.LOG: time used so far 09:00:00, its sessions add up to 05:15:00"
sed -i 's/  Time used so far :009:00:00/  Time used so far :005:15:00/' beta.log

# ---- a session open across midnight, counted up to now on each day ----
head_lines LATE 000:00:00 >late.log
q '2026-12-24 01:00:00' begin --at '2026-12-23 23:00' late.log code >/dev/null 2>&1 || fail "begin --at yesterday failed"
run '2026-12-24 01:00:00' report --by day --open late.log
expect_run "an open session across midnight" 0 "Day             Time    Sessions
2026-12-23  01:00:00  1 (1 open)
2026-12-24  01:00:00  1 (1 open)
Total       02:00:00           1" ""
q '2026-12-24 01:00:00' end >/dev/null 2>&1 || fail "end after midnight failed"
run '2026-12-24 01:00:00' report --by day --period yesterday late.log
expect_run "its part of yesterday once ended" 0 "Day             Time  Sessions
2026-12-23  01:00:00         1
Total       01:00:00         1" ""

# ---- the month as a calendar: characters where the output is no terminal ----
calendar_month="    Dec
Mon       ██░░
Tue       ▒▒
Wed       ██
Thu
Fri       ▒▒
Sat
Sun       ░░
       no time  ░░ up to 01:00  ▒▒ up to 02:00  ▓▓ up to 03:00  ██ up to 04:00
    Total 12:45 on 6 days, 2026-12-01 to 2026-12-31"
run "$NOW" report --calendar --period month alpha.log beta.log
expect_run "the calendar of a month" 0 "$calendar_month" ""
# Without UTF-8 the shades are ASCII.
LC_ALL=C run "$NOW" report --calendar --period month alpha.log beta.log
expect_run "the calendar in ASCII" 0 "$(printf '%s\n' "$calendar_month" | sed 's/░/./g; s/▒/:/g; s/▓/+/g; s/█/#/g')" ""
# A year by default: 53 weeks at a character each, within 80 columns.
run "$NOW" report --calendar alpha.log beta.log
[ "$(cat "$E2E_WORK/rc")" = 0 ] && [ "$(sed -n 1p "$E2E_WORK/out")" = "    Jan Feb Mar  Apr May  Jun Jul Aug  Sep Oct Nov  Dec" ] &&
    [ "$(sed -n 2p "$E2E_WORK/out")" = "Mon                                                    █░" ] &&
    [ "$(tail -n 1 "$E2E_WORK/out")" = "    Total 12:45 on 6 days, 2026-01-01 to 2026-12-31" ] ||
    fail "the calendar of the year: $(cat "$E2E_WORK/out")"

# ---- in a terminal: the shades in its colours, as terminfo gives them ----
fake_clock "$NOW"
shown_calendar() { program_ended && has_text "Total 12:45 on 6 days"; }
E2E_DIR=$drive start_program xterm-256color C.UTF-8 "${E2E_CLOCK[@]}" "QUORVANT_DRIVE_C=$drive" -- \
    "$program" report --calendar --period month alpha.log beta.log
wait_until 5 shown_calendar || fail "no calendar in the terminal"
# The busiest days on the brightest green, a day without time on grey.
screen_escapes | grep -q $'\e\\[48;5;40m  ' && screen_escapes | grep -q $'\e\\[48;5;236m  ' &&
    ! has_text "█" || fail "the calendar is not in 256 colours: $(screen_escapes | cat -v)"
E2E_DIR=$drive start_program linux C.UTF-8 "${E2E_CLOCK[@]}" "QUORVANT_DRIVE_C=$drive" -- \
    "$program" report --calendar --period month alpha.log beta.log
wait_until 5 shown_calendar || fail "no calendar on the linux console"
screen_escapes | grep -q $'\e\\[32m██' || fail "the calendar is not in 8 colours: $(screen_escapes | cat -v)"
E2E_DIR=$drive start_program xterm-256color C.UTF-8 "${E2E_CLOCK[@]}" "QUORVANT_DRIVE_C=$drive" NO_COLOR=1 -- \
    "$program" report --calendar --period month alpha.log beta.log
wait_until 5 shown_calendar || fail "no calendar with NO_COLOR"
[ "$(screen_text | sed -n 1,10p)" = "$calendar_month" ] && ! screen_escapes | grep -q $'\e\\[[34]' ||
    fail "the calendar with NO_COLOR is not the characters: $(screen_escapes | cat -v)"

# ---- options that do not go together ----
USAGE=$(usage_of report)
BY=$(choice_words report --by) DATES=$(choice_words report --columns)
while IFS='|' read -r args said; do
    said=${said//\{BY\}/$BY}
    said=${said//\{DATES\}/$DATES}
    # shellcheck disable=SC2086
    run "$NOW" report $args alpha.log
    expect_run "report $args" 2 "" "quorvant: $said
$USAGE"
done <<'EOF'
--by module,module|--by names module twice
--by day,week|--by takes one of {DATES}
--by project,|--by takes {BY}, or several joined by commas
--by hours|--by takes {BY}, or several joined by commas
--columns fortnight|--columns takes {DATES}
--columns day --by project,week|--columns cannot go with --by {DATES}: the columns are the dates
--calendar --by project|--calendar cannot go with --by
--calendar --csv|--calendar cannot go with --csv
--chart --columns week|--chart cannot go with --columns
--chart --csv|--chart cannot go with --csv
EOF

echo "PASS"
