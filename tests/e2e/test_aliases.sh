#!/usr/bin/env bash
# A session begun on a long-named log under its alias and ended in a later run,
# after a sibling has appeared that sorts before it: the session lands in the
# log it was begun on and the sibling stays as it was.
set -u
program=$(realpath "${1:?usage: test_aliases.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
mkdir "$drive/AL"
cd "$drive/AL" || exit 1
tag="$E2E_TERM $E2E_LOCALE"

HEADINGS=$(printf '%-14s%9s%16s%15s%20s' '    Module' Date Start Finish 'Elapsed Time')
head_lines() { printf '%37s%s\r\n  Time used so far :000:00:00\r\n%s\r\n' '' "$1" "$HEADINGS"; }
head_lines ALPHA >project_alpha.log

run_at() {
    fake_clock "$1"
    E2E_DIR=$drive/AL start_menu QUORVANT_DRIVE_C="$drive" "${E2E_CLOCK[@]}" -- "$program"
}
end_run() {
    send_keys Escape
    [ "$(wait_for_exit 3)" = 0 ] || fail "[$tag] ESC did not end the program cleanly"
}

# project_alpha.log shows as PRI865~1.LOG, typed here in small letters.
run_at '1988-03-07 09:15:00'
begin_session pri865~1.log DESIGN "$tag"
wait_until 3 test -f ST_TIME.TMP || fail "[$tag] Begin session made no ST_TIME.TMP"
expect_bytes "[$tag] ST_TIME.TMP" ST_TIME.TMP 'C:\\AL\\PRI865~1.LOG 09:15:00\r\n'
end_run

# Numbered in sorted order, this sibling would now be the first alias of its stem.
head_lines SIBLING >project_a.log
cp project_a.log "$E2E_WORK/sibling"

run_at '1988-03-07 10:45:30'
send_keys E
wait_until 3 test ! -e ST_TIME.TMP || fail "[$tag] End session left ST_TIME.TMP"
sleep 0.2
rows_empty 9 25 || fail "[$tag] End session prompted or showed a message"
end_run
printf '%37s%s\r\n  Time used so far :001:30:30\r\n%s\r\n%s\r\n' '' ALPHA "$HEADINGS" \
    'DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30' >"$E2E_WORK/alpha"
expect_same "[$tag] the log the session was begun on" project_alpha.log "$E2E_WORK/alpha"
expect_same "[$tag] the sibling" project_a.log "$E2E_WORK/sibling"

echo "PASS"
