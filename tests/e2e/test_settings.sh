#!/usr/bin/env bash
# The settings file: both front ends read the drives and the printer from it,
# the environment wins over it, a bad line is named and passed over, and a
# command line with no drive anywhere is told once where to keep one.
set -u
program=$(realpath "${1:?usage: test_settings.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cli_lib.sh"

top=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-settings.XXXXXX")
trap 'e2e_cleanup; rm -rf "$top"' EXIT
home=$top/home
mkdir -p "$home/.config/quorvant" "$home/work" "$top/d" "$top/elsewhere"
cd "$home/work" || exit 1
config=$home/.config/quorvant/config
cat >"$config" <<'CONFIG'
# where my logs live
QUORVANT_DRIVE_C=~/work
QUORVANT_DRIVE_D = "SCRATCH/d"
colour=yes
QUORVANT_PRINTER
CONFIG
sed -i "s|SCRATCH|$top|" "$config"
# qs ARGS...: the program with only the home and the settings file to go by.
qs() { env -u QUORVANT_DRIVE_C -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$home" "$program" "$@"; }

qs start alpha.log Alpha >"$E2E_WORK/out" 2>"$E2E_WORK/err"
[ "$(cat "$E2E_WORK/out")" = 'File C:\ALPHA.LOG has been created!' ] ||
    fail "the drive from the file: $(cat "$E2E_WORK/out" "$E2E_WORK/err")"
[ "$(cat "$E2E_WORK/err")" = "quorvant: $config:4: unknown setting 'colour' (QUORVANT_DRIVE_<letter>, QUORVANT_PRINTER or ESCDELAY); the line is passed over
quorvant: $config:5: not KEY=value; the line is passed over" ] || fail "bad lines: $(cat "$E2E_WORK/err")"
qs start 'D:\BETA.LOG' Beta >/dev/null 2>&1
[ -f "$top/d/BETA.LOG" ] || fail "a quoted value was not read"
# The environment wins.
(cd "$top/elsewhere" && env -u XDG_CONFIG_HOME HOME="$home" QUORVANT_DRIVE_C="$top/elsewhere" \
    "$program" start 'C:\GAMMA.LOG' Gamma >/dev/null 2>&1)
[ -f "$top/elsewhere/GAMMA.LOG" ] || fail "the environment did not win over the file"

# The full-screen program reads the file too.
E2E_DIR=$home/work start_menu HOME="$home" QUORVANT_DRIVE_C= -- "$program"
start_project 'D:\DELTA.LOG' Delta
expect_message "Start project on a drive of the file" 'File D:\DELTA.LOG has been created!'
dismiss
send_keys Escape
[ "$(wait_for_exit 3)" = 0 ] || fail "ESC did not end the program"
[ -f "$top/d/DELTA.LOG" ] || fail "the menu did not map D: from the file"

# No file and no drive: told once, on the command line.
rm "$config"
for round in 1 2; do
    qs status >"$E2E_WORK/out" 2>"$E2E_WORK/err"
    said=$(grep -c 'no drive is mapped' "$E2E_WORK/err")
    [ "$said" = "$((round == 1 ? 1 : 0))" ] || fail "round $round: the hint said $said times: $(cat "$E2E_WORK/err")"
done
# A session begun under one mapping is named, not dropped, under another.
map=(env HOME="$home" QUORVANT_DRIVE_C="$home/work")
"${map[@]}" "$program" begin alpha.log design >/dev/null 2>&1 || fail "begin under the mapping"
cp ALPHA.LOG "$E2E_WORK/open.log"
for command in status end cancel; do
    qs "$command" >"$E2E_WORK/out" 2>"$E2E_WORK/err"
    status=$?
    [ "$status" = "$([ "$command" = status ] && echo 2 || echo 1)" ] &&
        [ "$(grep -v 'no drive is mapped' "$E2E_WORK/err")" = "quorvant: The session began with C: at \"$home/work\"; C: is now \"/\" !
quorvant: Map it again with QUORVANT_DRIVE_C=$home/work: the session is kept" ] ||
        fail "$command under another mapping: status $status, $(cat "$E2E_WORK/err")"
done
cmp -s ALPHA.LOG "$E2E_WORK/open.log" && [ -f ST_TIME.TMP ] || fail "the session did not stay whole"
E2E_DIR=$home/work start_menu HOME="$home" QUORVANT_DRIVE_C= -- "$program"
send_keys E
mapped_elsewhere() { screen_row 25 | grep -qF 'C: is now "/" !'; }
wait_until 3 mapped_elsewhere || fail "End under another mapping: row 25 is \"$(screen_row 25)\""
dismiss
send_keys Escape
[ "$(wait_for_exit 3)" = 0 ] || fail "ESC did not end the program"
cmp -s ALPHA.LOG "$E2E_WORK/open.log" && [ -f ST_TIME.TMP ] || fail "the menu's End changed the session"
"${map[@]}" "$program" end >"$E2E_WORK/out" 2>&1 || fail "end under the mapping again: $(cat "$E2E_WORK/out")"
# A tree moved with its drive names the same files: its session is no other.
"${map[@]}" "$program" begin alpha.log code >/dev/null 2>&1 || fail "begin before the move"
cd "$home" && mv work moved && cd moved || exit 1
env HOME="$home" QUORVANT_DRIVE_C="$home/moved" "$program" end >"$E2E_WORK/out" 2>&1 ||
    fail "end in the moved tree: $(cat "$E2E_WORK/out")"
echo "PASS test_settings"
