#!/usr/bin/env bash
# Start project, Begin session and End session on real files, across runs of
# the program with the clock fixed: the worked ALPHA example byte for byte, a
# session across midnight, and the messages of the session commands. Run once
# for each terminal configuration.
set -u
program=$(realpath "${1:?usage: test_project_log.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1

HEADINGS=$(printf '%-14s%9s%16s%15s%20s' '    Module' Date Start Finish 'Elapsed Time')
# log_head K NAME TOTAL: the printf format of the three lines of a log.
log_head() {
    printf '%*s%s\\r\\n  Time used so far :%s\\r\\n%s\\r\\n' "$1" '' "$2" "$3" "$HEADINGS"
}

# run_at TIME: the program on a fresh screen with the clock stopped at TIME.
run_at() {
    fake_clock "$1"
    start_menu QUORVANT_DRIVE_C="$drive" "${E2E_CLOCK[@]}" -- "$program"
}
end_run() {
    send_keys Escape
    local status
    status=$(wait_for_exit 3)
    [ "$status" = 0 ] || fail "[$tag] ESC ended with status $status"
    modes_restored || fail "[$tag] terminal modes differ after the run"
}
prompt_done() { rows_empty 9 13; }
back_at_menu() { wait_until 3 prompt_done || fail "[$tag] $1: the prompt area was not erased"; }

for config in $E2E_CONFIGS; do
    use_config "$config"
    tag="$E2E_TERM $E2E_LOCALE"
    rm -rf "${drive:?}"/*

    # ---- first run: 7 March 1988, 09:15:00 ----
    run_at '1988-03-07 09:15:00'
    [ "$(screen_cut 1 68 78)" = "MAR 7, 1988" ] || fail "[$tag] date \"$(screen_cut 1 66 78)\" at the end of row 1"
    [ "$(screen_cut 2 71 78)" = "09:15:00" ] || fail "[$tag] time \"$(screen_cut 2 71 78)\" on row 2"
    check_cell "title" 1 9 14 0
    check_cell "date" 1 68 7 0
    check_cell "time" 2 71 15 0
    check_cell "menu frame" 2 1 14 3
    check_cell "menu capital B" 3 3 14 3
    check_cell "menu small letter" 3 4 15 3
    [ "$(screen_cut 2 1 1)$(screen_cut 2 35 35)$(screen_cut 3 1 1)" = "$(glyph ╔╗║ '++|')" ] ||
        fail "[$tag] menu frame corners are \"$(screen_cut 2 1 1)$(screen_cut 2 35 35)\""

    send_keys E
    expect_message "[$tag] End session with no session" "There is no starting time yet !"
    [ "$(screen_row 25)" = "            There is no starting time yet !--Press ESC to continue." ] ||
        fail "[$tag] the message is not centred with 12 blanks"
    dismiss

    send_keys S
    wait_for_row 3 9 '^New project filename: ?$' || fail "[$tag] no Start project prompt on row 9"
    check_cell "prompt" 9 1 11 0
    type_text alpha.log
    wait_for_row 2 9 '^New project filename: ALPHA\.LOG$' || fail "[$tag] typed name not echoed in capitals"
    check_cell "typed text" 9 23 7 0
    send_keys Enter
    wait_for_row 2 10 '^Name of new project: ?$' || fail "[$tag] no project name prompt on row 10"
    type_text alpha
    send_keys Enter
    expect_message "[$tag] Start project" "File ALPHA.LOG has been created!"
    expect_bytes "[$tag] new log" ALPHA.LOG "$(log_head 37 ALPHA 000:00:00)"
    [ "$(wc -c <ALPHA.LOG)" = 151 ] || fail "[$tag] the new log is not 151 bytes"
    dismiss
    back_at_menu "Start project"

    send_keys S
    answer 9 '^New project filename: ?$' ALPHA.LOG "[$tag] Start project prompt"
    expect_message "[$tag] Start project on an existing name" 'File "ALPHA.LOG" already exists !'
    row_empty 10 || fail "[$tag] a second prompt was shown for an existing name"
    dismiss

    send_keys B
    answer 9 '^Project filename:$' nope.log "[$tag] Begin session prompt"
    expect_message "[$tag] Begin session on a missing log" 'Cannot find file "C:\NOPE.LOG" !'
    row_empty 10 || fail "[$tag] module asked for a missing log"
    dismiss
    [ ! -e ST_TIME.TMP ] || fail "[$tag] ST_TIME.TMP made for a missing log"

    send_keys B
    answer 9 '^Project filename:$' ALPHA.LOG "[$tag] Begin session prompt"
    wait_for_row 3 10 '^Module for log entry:$' || fail "[$tag] no module prompt on row 10"
    [ "$(screen_row 9)" = 'Project filename:C:\ALPHA.LOG' ] ||
        fail "[$tag] resolved name not echoed: \"$(screen_row 9)\""
    type_text design
    send_keys Enter
    back_at_menu "Begin session"
    row_empty 25 || fail "[$tag] Begin session showed a message"
    expect_bytes "[$tag] ST_TIME.TMP" ST_TIME.TMP 'C:\\ALPHA.LOG 09:15:00\r\n'
    expect_bytes "[$tag] log with the open session" ALPHA.LOG \
        "$(log_head 37 ALPHA 000:00:00)DESIGN         MAR 7, 1988      09:15:00"
    [ "$(wc -c <ALPHA.LOG)" = 191 ] || fail "[$tag] the open session is not 40 bytes"

    send_keys B
    expect_message "[$tag] second Begin session" "One project already has been started !"
    row_empty 9 || fail "[$tag] second Begin session prompted"
    dismiss
    end_run

    # ---- second run: 10:45:30 the same day ----
    run_at '1988-03-07 10:45:30'
    send_keys E
    wait_until 3 test ! -e ST_TIME.TMP || fail "[$tag] End session left ST_TIME.TMP"
    sleep 0.2
    rows_empty 9 25 || fail "[$tag] End session prompted or showed a message"
    expect_bytes "[$tag] finished log" ALPHA.LOG \
        "$(log_head 37 ALPHA 001:30:30)DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30\r\n"
    send_keys E
    expect_message "[$tag] End session twice" "There is no starting time yet !"
    dismiss

    # A session over midnight on the 17th, with a module name cut to 14 characters.
    end_run
    run_at '1988-03-17 23:59:30'
    start_project NIGHT.LOG 'Night shift' "$tag"
    expect_message "[$tag] Start project" "File NIGHT.LOG has been created!"
    dismiss
    begin_session NIGHT.LOG OVERNIGHT-BUILD-RUN "$tag"
    back_at_menu "Begin session"
    expect_bytes "[$tag] ST_TIME.TMP" ST_TIME.TMP 'C:\\NIGHT.LOG 23:59:30\r\n'
    end_run
    run_at '1988-03-18 00:00:10'
    [ "$(screen_cut 1 67 78)" = "MAR 18, 1988" ] || fail "[$tag] date \"$(screen_cut 1 66 78)\""
    send_keys E
    wait_until 3 test ! -e ST_TIME.TMP || fail "[$tag] End session left ST_TIME.TMP"
    expect_bytes "[$tag] log across midnight" NIGHT.LOG \
        "$(log_head 34 'NIGHT SHIFT' 000:00:40)OVERNIGHT-BUIL MAR 17, 1988      23:59:30      00:00:10         00:00:40\r\n"
    expect_bytes "[$tag] worked example untouched" ALPHA.LOG \
        "$(log_head 37 ALPHA 001:30:30)DESIGN         MAR 7, 1988      09:15:00      10:45:30         01:30:30\r\n"
    end_run
done

echo "PASS"
