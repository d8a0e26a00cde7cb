#!/usr/bin/env bash
# The terminal around the program: Alt keys are not ESC; every way out (ESC,
# Ctrl-C at the menu and in a prompt, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV) gives back the modes
# and the screen state the shell had; a terminal that grows from 80 x 24 to
# 80 x 25 gets its whole screen back; the palette chosen by the first
# argument. Run once for each terminal configuration.
set -u
program=$(realpath "${1:?usage: test_terminal.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
for n in 1 2 3; do printf 'log %d\r\n' "$n" >"P$n.LOG"; done
mkdir DIR


for config in $E2E_CONFIGS; do
    use_config "$config"
    tag="$E2E_TERM $E2E_LOCALE"

    # ---- ways out ----
    start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
    send_keys Escape
    expect_restored "ESC at the menu" 0
    rows_empty 1 25 || fail "[$tag] ESC left text on the screen"

    start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
    send_keys C-c
    expect_restored "Ctrl-C at the menu" 0
    [ "$(screen_row 1)" = "** INTERRUPTED **" ] || fail "[$tag] Ctrl-C: top row \"$(screen_row 1)\""

    # Ctrl-C while typing a name: the cursor is shown there, and no session starts.
    start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
    send_keys B
    wait_for_row 3 9 '^Project filename:$' || fail "[$tag] no Begin session prompt"
    type_text P1
    wait_for_row 2 9 '^Project filename:P1$' || fail "[$tag] typed text not shown"
    send_keys C-c
    expect_restored "Ctrl-C in a prompt" 0
    [ "$(screen_row 1)" = "** INTERRUPTED **" ] || fail "[$tag] Ctrl-C in a prompt: top row \"$(screen_row 1)\""
    rows_empty 2 25 || fail "[$tag] Ctrl-C in a prompt left more than the closing line"
    [ ! -e ST_TIME.TMP ] || fail "[$tag] Ctrl-C in a prompt left ST_TIME.TMP"

    # Alt+letter is no ESC: Alt-B at the menu and Alt-C in a prompt do nothing.
    start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
    send_keys M-b
    sleep 0.3
    program_ended && fail "[$tag] Alt-B at the menu ended the program"
    rows_empty 9 25 || fail "[$tag] Alt-B at the menu did something"
    send_keys B
    wait_for_row 3 9 '^Project filename:$' || fail "[$tag] no prompt after Alt-B"
    type_text P1
    send_keys M-c M-9 M-x
    type_text 2
    wait_for_row 2 9 '^Project filename:P12$' || fail "[$tag] Alt keys in a prompt: \"$(screen_row 9)\""
    send_keys Escape
    wait_until 3 rows_empty 9 13 || fail "[$tag] a lone ESC did not cancel the prompt"
    send_keys Escape
    expect_restored "ESC after Alt keys" 0

    # Signals from outside, at the menu and with a prompt open.
    for signal in TERM HUP INT QUIT SEGV; do
        for where in menu prompt; do
            start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
            if [ "$where" = prompt ]; then
                send_keys B
                wait_for_row 3 9 '^Project filename:$' || fail "[$tag] no prompt"
            fi
            kill -s "$signal" "$(program_pid)" || fail "[$tag] no program to send SIG$signal"
            expect_restored "SIG$signal in the $where" $((128 + $(kill -l "$signal")))
        done
    done

    # ---- resize: 80 x 24 shows a notice, 80 x 25 the whole screen again ----
    E2E_ROWS=24 start_program "$E2E_TERM" "$E2E_LOCALE" QUORVANT_DRIVE_C="$drive" -- "$program"
    wait_for_text 3 "QUORVANT needs a terminal of at least 80 x 25 (this one is 80 x 24)." ||
        fail "[$tag] no notice at 80 x 24"
    resize_to 25
    wait_until 4 menu_shown || fail "[$tag] the menu did not come back at 80 x 25"
    has_text "needs a terminal" && fail "[$tag] the notice stayed after the resize"
    [ "$(screen_cut 3 1 35)" = "$(glyph ║ '|') Begin session    Start project  $(glyph ║ '|')" ] ||
        fail "[$tag] menu row 3 is \"$(screen_cut 3 1 35)\" after the resize"
    rows_empty 9 25 || fail "[$tag] stray text after the resize"
    check_cell "menu after resize" 3 3 14 3
    # In the middle of a prompt: the typed text survives a shrink and a grow.
    send_keys B
    wait_for_row 3 9 '^Project filename:$' || fail "[$tag] no prompt after the resize"
    type_text P
    wait_for_row 2 9 '^Project filename:P$' || fail "[$tag] typed text not shown"
    resize_to 24
    wait_for_text 3 "(this one is 80 x 24)" || fail "[$tag] no notice when the terminal shrank"
    resize_to 25
    wait_until 3 menu_shown || fail "[$tag] the menu did not come back"
    wait_for_row 2 9 '^Project filename:P$' || fail "[$tag] the prompt did not come back: \"$(screen_row 9)\""
    type_text 1
    send_keys Enter
    expect_message "[$tag] typing after the resizes" 'Cannot find file "C:\P1" !'
    [ "$(screen_row 9)" = 'Project filename:C:\P1' ] || fail "[$tag] echo \"$(screen_row 9)\""
    dismiss
    send_keys Escape
    expect_restored "ESC after resizes" 0

    # ---- palettes: the first argument's first letter ----
    for arg in M b c x; do
        start_menu QUORVANT_DRIVE_C="$drive" -- "$program" "$arg"
        case $arg in
        [Mb])
            check_cell "-$arg title" 1 9 15 0
            check_cell "-$arg menu frame" 2 1 15 0
            check_cell "-$arg menu capital" 3 3 15 0
            check_cell "-$arg menu small letter" 3 4 7 0
            check_cell "-$arg time" 2 71 15 0
            send_keys T
            wait_for_row 3 9 '^Project to type: ?$' || fail "[$tag] no prompt"
            check_cell "-$arg prompt" 9 1 15 0
            send_keys Enter
            wait_until 3 cut_is 15 6 8 DIR || fail "[$tag] the picker did not list DIR first"
            check_cell "-$arg directory under the bar" 15 6 0 7
            check_cell "-$arg file" 15 20 7 0
            send_keys Right
            wait_until 2 cut_is 15 20 25 P1.LOG || fail "[$tag] picker entry 2 is not P1.LOG"
            sleep 0.2
            check_cell "-$arg file under the bar" 15 20 8 7
            check_cell "-$arg directory" 15 6 15 0
            send_keys Escape
            wait_until 3 rows_empty 9 25 || fail "[$tag] the picker did not close"
            send_keys E
            wait_until 3 message_shown "There is no starting time yet !" || fail "[$tag] no message"
            check_cell "-$arg message" 25 13 15 0
            ;;
        *)
            check_cell "-$arg title" 1 9 14 0
            check_cell "-$arg menu small letter" 3 4 15 3
            send_keys E
            wait_until 3 message_shown "There is no starting time yet !" || fail "[$tag] no message"
            check_cell "-$arg message" 25 13 15 4
            ;;
        esac
        send_keys Escape
        wait_until 3 row_empty 25 || fail "[$tag] message did not go"
        send_keys Escape
        expect_restored "ESC with argument $arg" 0
    done
done

echo "PASS"
