#!/usr/bin/env bash
# Two or three of the program's own calls at once on one drive, a few hundred
# rounds of each race: begin against end, ends against each other, begins
# against each other, and the full-screen program's Begin session and End
# session against the command line. Whoever wins, no session is lost, doubled
# or torn: after each round the files hold exactly what the racers said they
# did. RACES="begin_end menu_end ..." runs only the loops named.
set -u
program=$(realpath "${1:?usage: test_races.sh path/to/quorvant}")
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"
source "$here/races_lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
RACE_CHECK_DIR=$drive
RACE_RESET_DIRS=("$drive")

wanted begin_end && loop_begin_end 400 strict "$drive"
wanted end_end && loop_end_end 400 strict "$drive"
wanted begin_begin && loop_begin_begin 200 strict "$drive"
wanted menu_begin && loop_menu_begin 60 strict "$drive" "$drive"
wanted menu_end && loop_menu_end 60 strict "$drive" "$drive"

echo "PASS"
