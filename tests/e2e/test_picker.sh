#!/usr/bin/env bash
# The file picker in a real terminal: a directory of 45 files and a
# subdirectory, so two pages; highlight moves, PgDn and PgUp, the refusal of a
# directory, Enter picking the highlighted file, ESC and an empty listing.
# Run once for each terminal configuration.
set -u
program=$(realpath "${1:?usage: test_picker.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
for n in $(seq -w 1 45); do printf 'Contents of file %s\r\n' "$n" >"F$n.LOG"; done
mkdir SUB

# Grid cell of entry n (1..40): screen row and column of its first character.
cell_row() { echo $((14 + ($1 + 4) / 5)); }
cell_column() { echo $((6 + 14 * (($1 - 1) % 5))); }
entry_text() { screen_cut "$(cell_row "$1")" "$(cell_column "$1")" $(($(cell_column "$1") + 11)); }
# expect_entry WHAT N NAME FG BG
expect_entry() {
    [ "$(entry_text "$2" | sed 's/ *$//')" = "$3" ] ||
        fail "[$tag] $1: entry $2 shows \"$(entry_text "$2")\", wanted $3"
    check_cell "$1: entry $2" "$(cell_row "$2")" "$(cell_column "$2")" "$4" "$5"
}
highlighted_on() { [ "$(cell_colour "$(cell_row "$1")" "$(cell_column "$1")")" = "$2" ]; }
# move KEY N: the key moves the highlight (a file's bar) onto entry N.
move() {
    send_keys "$1"
    wait_until 2 highlighted_on "$2" 15/1 || fail "[$tag] $1 did not put the highlight on entry $2"
}
page_starts() { [ "$(entry_text 1 | sed 's/ *$//')" = "$1" ]; }
picker_gone() { rows_empty 14 25; }

for config in $E2E_CONFIGS; do
    use_config "$config"
    tag="$E2E_TERM $E2E_LOCALE"
    start_menu QUORVANT_DRIVE_C="$drive" -- "$program"

    # An empty answer lists the current directory, page 1 of two.
    send_keys T
    wait_for_row 3 9 '^Project to type: ?$' || fail "[$tag] no Type project prompt"
    send_keys Enter
    wait_for_row 3 15 'F01\.LOG' || fail "[$tag] the picker did not open"
    [ "$(screen_row 9)" = 'Project to type: C:\*.*' ] || fail "[$tag] echo is \"$(screen_row 9)\""
    row_matches 14 "^$(glyph ╔ '\+')" && row_matches 23 "^$(glyph ╚ '\+')" ||
        fail "[$tag] no double frame on rows 14 and 23"
    expect_entry "page 1" 1 F01.LOG 15 1
    expect_entry "page 1" 2 F02.LOG 15 0
    expect_entry "page 1" 7 F07.LOG 15 0
    expect_entry "page 1" 40 F40.LOG 15 0
    legend="  $(glyph ↑ '^')-$(glyph ↓ v)-move to next item  PgUp-prev page  PgDn-next page  $(glyph ◄┘ '<+')-select  ESC-quit"
    [ "$(screen_row 24)" = "$legend" ] || fail "[$tag] legend is \"$(screen_row 24)\""
    check_cell "legend key" 24 3 0 7
    check_cell "legend label" 24 4 7 1

    move Right 2
    check_cell "old highlight" 15 6 15 0
    move Down 7
    move Up 2
    move Left 1
    move Left 40
    move Home 1

    # Page 2: five files and the directory, in its own colour.
    send_keys PgDn
    wait_until 3 page_starts F41.LOG || fail "[$tag] PgDn did not show page 2"
    expect_entry "page 2" 1 F41.LOG 15 1
    expect_entry "page 2" 5 F45.LOG 15 0
    expect_entry "page 2" 6 SUB 14 0
    rows_empty_inside() { [ -z "$(screen_text | sed -n '17,22p' | tr -d ' ║|')" ]; }
    rows_empty_inside || fail "[$tag] page 2 keeps entries of page 1"
    send_keys PgDn
    sleep 0.2
    page_starts F41.LOG || fail "[$tag] PgDn on the last page changed the page"
    send_keys End
    wait_until 2 highlighted_on 6 14/1 || fail "[$tag] End did not put the directory bar on entry 6"
    send_keys Enter
    expect_message "[$tag] Enter on a directory" "You can only select a file here"
    dismiss
    highlighted_on 6 14/1 || fail "[$tag] the refusal moved the highlight"
    [ "$(screen_row 24)" = "$legend" ] || fail "[$tag] the legend is gone after the refusal"

    # Back to page 1, the highlight on entry 1; Left wraps to 40 and Enter picks it.
    send_keys PgUp
    wait_until 3 page_starts F01.LOG || fail "[$tag] PgUp did not show page 1"
    expect_entry "page 1 again" 1 F01.LOG 15 1
    expect_entry "page 1 again" 40 F40.LOG 15 0
    send_keys PgUp
    sleep 0.2
    page_starts F01.LOG || fail "[$tag] PgUp on page 1 changed the page"
    move Left 40
    send_keys Enter
    wait_for_row 3 11 'Contents of file 40' || fail "[$tag] Enter did not open the highlighted file"
    [ "$(screen_row 9)" = 'Project to type: C:\F40.LOG' ] || fail "[$tag] picked name echoed as \"$(screen_row 9)\""
    send_keys Space
    wait_until 3 rows_empty 9 25 || fail "[$tag] the viewer did not close"

    # ESC in the picker: nothing opens, rows 14..25 are blank again.
    send_keys T
    answer 9 '^Project to type: ?$' '*.log' "[$tag] Type project prompt"
    wait_for_row 3 15 'F01\.LOG' || fail "[$tag] the picker did not open for *.LOG"
    [ "$(screen_row 9)" = 'Project to type: C:\*.LOG' ] || fail "[$tag] echo is \"$(screen_row 9)\""
    send_keys Escape
    wait_until 3 picker_gone || fail "[$tag] ESC left the picker on screen"
    wait_until 3 rows_empty 9 13 || fail "[$tag] ESC in the picker did not go back to the menu"

    # No match: "No file(s)", and ESC ends it.
    send_keys T
    answer 9 '^Project to type: ?$' '*.XYZ' "[$tag] Type project prompt"
    wait_until 3 has_text "No file(s)" || fail "[$tag] no \"No file(s)\" for an empty listing"
    [ "$(screen_cut 18 35 44)" = "No file(s)" ] || fail "[$tag] \"No file(s)\" not at row 18, column 35"
    check_cell "No file(s)" 18 35 11 0
    send_keys Down
    send_keys Escape
    wait_until 3 picker_gone || fail "[$tag] ESC left the empty picker on screen"

    send_keys Escape
    status=$(wait_for_exit 3)
    [ "$status" = 0 ] || fail "[$tag] ESC ended with status $status"
done

echo "PASS"
