#!/usr/bin/env bash
# Type project and Help in the paged viewer, Print log to a printer file,
# Rename project and Zap project with their messages and question, in a real
# terminal. Run once for each terminal configuration.
set -u
program=$(realpath "${1:?usage: test_file_commands.sh path/to/quorvant}")
help_file=$(dirname "$(realpath "$0")")/../../Quorva.hlp
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
printer=$E2E_WORK/lpt1.txt

long=$(printf 'L%.0s' $(seq 1 99))X # 100 characters
make_files() {
    rm -rf "${drive:?}"/* "$printer"
    # 14 lines; line 2 is 100 characters long.
    {
        printf 'line 1\r\n%s\r\n' "$long"
        for n in $(seq 3 14); do printf 'line %d\r\n' "$n"; done
    } >PAGES.TXT
    {
        printf 'short\r\n\r\n%s%s\r\n' "$long" 'tail that is cut'
        printf 'open session line'
    } >PRINT.LOG
    printf 'first\r\n' >A.LOG
    printf 'other\r\n' >C.LOG
    mkdir WORK
    cp "$help_file" .
}

# ask KEY PROMPT ANSWER: a command's first prompt, answered.
ask() {
    send_keys "$1"
    answer 9 "^$2 ?\$" "$3" "[$tag] prompt \"$2\" for $1"
}
legend_at_end() { [ "$(screen_row 25)" = "$(printf '%25s' '')Any Key-exit   [ END OF FILE ]" ]; }
legend_more() { [ "$(screen_row 25)" = "$(printf '%25s' '')SPACE-next screen     ESC-exit" ]; }
viewer_closed() { rows_empty 9 25; }

for config in $E2E_CONFIGS; do
    use_config "$config"
    tag="$E2E_TERM $E2E_LOCALE"
    make_files
    start_menu QUORVANT_DRIVE_C="$drive" QUORVANT_PRINTER="$printer" -- "$program"

    # ---- Type project: 13 lines, then the 14th alone ----
    ask T "Project to type:" pages.txt
    wait_until 3 cut_is 11 2 8 'line 1 ' || fail "[$tag] the viewer did not show line 1"
    [ "$(screen_row 9)" = 'Project to type: C:\PAGES.TXT' ] || fail "[$tag] echo \"$(screen_row 9)\""
    [ "$(screen_cut 10 1 1)$(screen_cut 10 80 80)$(screen_cut 24 1 1)" = "$(glyph ┌┐└ '+++')" ] ||
        fail "[$tag] no single frame around the viewer"
    [ "$(screen_cut 12 2 79)" = "${long:0:78}" ] || fail "[$tag] the long line is not cut to 78"
    [ "$(screen_cut 12 80 80)" = "$(glyph │ '|')" ] || fail "[$tag] the long line ran over the frame"
    [ "$(screen_cut 13 2 7)" = "line 3" ] || fail "[$tag] the rest of the long line was wrapped"
    [ "$(screen_cut 23 2 8)" = "line 13" ] || fail "[$tag] line 13 not on row 23"
    legend_more || fail "[$tag] middle-page legend is \"$(screen_row 25)\""
    check_cell "viewer text" 11 2 10 0
    check_cell "viewer frame" 10 1 10 0
    check_cell "legend key" 25 26 0 7
    check_cell "legend label" 25 31 7 1
    send_keys Space
    wait_until 3 cut_is 11 2 8 'line 14' || fail "[$tag] the second page does not start with line 14"
    [ -z "$(screen_text | sed -n '12,23p' | tr -d ' │|')" ] || fail "[$tag] the second page keeps old lines"
    legend_at_end || fail "[$tag] end legend is \"$(screen_row 25)\""
    send_keys Escape
    wait_until 3 viewer_closed || fail "[$tag] a key at the end did not close the viewer"

    # ESC on the first page closes at once.
    ask T "Project to type:" PAGES.TXT
    wait_until 3 cut_is 11 2 8 'line 1 ' || fail "[$tag] the viewer did not open"
    send_keys Escape
    wait_until 3 viewer_closed || fail "[$tag] ESC on a middle page did not close the viewer"

    ask T "Project to type:" NOPE.TXT
    expect_message "[$tag] Type project on a missing file" 'Cannot find "C:\NOPE.TXT"'
    row_empty 11 || fail "[$tag] the viewer was drawn for a missing file"
    dismiss

    # ---- Help: the help file of the current directory ----
    send_keys H
    wait_until 3 cut_is 11 2 14 'QUORVANT HELP' || fail "[$tag] Help did not show Quorva.hlp"
    legend_more || fail "[$tag] Help legend is \"$(screen_row 25)\""
    send_keys Escape
    wait_until 3 viewer_closed || fail "[$tag] ESC did not close Help"

    # ---- Print log: lines cut at 80, each ended by CR LF ----
    ask P "Project Log to print:" print.log
    wait_until 3 rows_empty 9 13 || fail "[$tag] Print log did not go back to the menu"
    row_empty 25 || fail "[$tag] Print log showed a message"
    wait_until 2 test -s "$printer" || fail "[$tag] nothing reached the printer file"
    expect_bytes "[$tag] printed log" "$printer" 'short\r\n\r\n%s\r\nopen session line\r\n' "${long:0:80}"
    ask P "Project Log to print:" missing.log
    wait_until 3 rows_empty 9 13 || fail "[$tag] Print log of a missing log did not go back"
    sleep 0.2
    row_empty 25 || fail "[$tag] Print log of a missing log showed a message"
    [ "$(wc -c <"$printer")" = 110 ] || fail "[$tag] printing a missing log sent something"

    # ---- Rename project ----
    ask R "Project to rename:" a.log
    wait_for_row 3 10 '^Rename to: ?$' || fail "[$tag] no \"Rename to:\" prompt on row 10"
    [ "$(screen_row 9)" = 'Project to rename: C:\A.LOG' ] || fail "[$tag] echo \"$(screen_row 9)\""
    send_keys Escape
    wait_until 3 rows_empty 9 13 || fail "[$tag] ESC at \"Rename to:\" did not go back"
    [ -f A.LOG ] || fail "[$tag] ESC at \"Rename to:\" renamed the file"

    ask R "Project to rename:" A.LOG
    answer 10 '^Rename to: ?$' c.log "[$tag] \"Rename to:\" prompt"
    expect_message "[$tag] Rename onto an existing name" 'The file "C.LOG" already exists'
    dismiss
    expect_bytes "[$tag] renamed-from file" A.LOG 'first\r\n'
    expect_bytes "[$tag] existing file" C.LOG 'other\r\n'

    ask R "Project to rename:" A.LOG
    answer 10 '^Rename to: ?$' B.LOG "[$tag] \"Rename to:\" prompt"
    wait_until 3 test -f B.LOG || fail "[$tag] A.LOG was not renamed to B.LOG"
    [ ! -e A.LOG ] || fail "[$tag] A.LOG is still there after the rename"
    wait_until 3 rows_empty 9 13 || fail "[$tag] Rename project did not go back to the menu"
    row_empty 25 || fail "[$tag] a successful rename showed a message"
    expect_bytes "[$tag] renamed file" B.LOG 'first\r\n'

    ask R "Project to rename:" NOPE.LOG
    answer 10 '^Rename to: ?$' D.LOG "[$tag] \"Rename to:\" prompt"
    expect_message "[$tag] Rename of a missing file" 'Cannot find "C:\NOPE.LOG"'
    dismiss
    [ ! -e D.LOG ] || fail "[$tag] renaming a missing file made D.LOG"

    # ---- Zap project: n keeps the file, y erases it ----
    ask Z "Project to erase:" b.log
    wait_for_row 3 13 '^Destroy C:\\B\.LOG \(Y/N\)\? ?$' || fail "[$tag] no Destroy question on row 13"
    check_cell "question" 13 1 15 4
    send_keys q
    send_keys n
    wait_until 3 rows_empty 9 13 || fail "[$tag] n did not end Zap project"
    [ -f B.LOG ] || fail "[$tag] answering n erased the file"
    ask Z "Project to erase:" B.LOG
    wait_for_row 3 13 '^Destroy C:\\B\.LOG' || fail "[$tag] no Destroy question"
    send_keys y
    wait_until 3 test ! -e B.LOG || fail "[$tag] answering y did not erase the file"
    wait_until 3 rows_empty 9 13 || fail "[$tag] Zap project did not go back to the menu"
    row_empty 25 || fail "[$tag] a successful zap showed a message"
    ask Z "Project to erase:" B.LOG
    expect_message "[$tag] Zap of a missing file" 'Cannot find "C:\B.LOG"'
    row_empty 13 || fail "[$tag] Destroy asked for a missing file"
    dismiss

    send_keys Escape
    status=$(wait_for_exit 3)
    [ "$status" = 0 ] || fail "[$tag] ESC ended with status $status"

    # A program laid out as installed, with no help file anywhere: the message
    # names the current directory's file, alone on the bottom rows.
    prefix=$E2E_WORK/prefix
    rm -rf "$prefix"
    mkdir -p "$prefix/bin" "$prefix/share/quorvant"
    cp "$program" "$prefix/bin/quorvant"
    E2E_DIR=$drive/WORK start_menu QUORVANT_DRIVE_C="$drive" -- "$prefix/bin/quorvant"
    send_keys H
    expect_message "[$tag] Help without a help file" 'Cannot find "C:\WORK\Quorva.hlp"'
    row_empty 24 || fail "[$tag] row 24 is \"$(screen_row 24)\", wanted it blank"
    dismiss
    # Installed in the share folder, it is found from a directory that has none.
    cp "$help_file" "$prefix/share/quorvant/"
    send_keys H
    wait_until 3 cut_is 11 2 14 'QUORVANT HELP' || fail "[$tag] Help did not find the installed file"
    send_keys Escape
    wait_until 3 viewer_closed || fail "[$tag] ESC did not close the installed Help"
    send_keys Escape
    wait_for_exit 3 >/dev/null
done

echo "PASS"
