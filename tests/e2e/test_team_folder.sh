#!/usr/bin/env bash
# Two users in one team folder, under umask 022: root and an unprivileged user
# race begin against end and end against end, 200 rounds each, in a folder of
# mode 0777 and in one of mode 2775 whose group is the other user's. The lock
# root makes first is one the other user can take: no round is refused for it,
# and no session is lost, doubled or torn. Needs root, skipped otherwise.
set -u
program=$(realpath "${1:?usage: test_team_folder.sh path/to/quorvant}")
here=$(dirname "$(realpath "$0")")

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: two users in one folder need root"
    exit 0
fi
command -v setpriv >/dev/null || { echo "SKIP: no setpriv (apt-get install util-linux)"; exit 0; }
source "$here/lib.sh"
source "$here/races_lib.sh"
umask 022

other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
# Racers take turns being the other user, so each user is first in some rounds.
race_as() { (((RACE_ROUND + $1) % 2)) && echo "${other[*]}"; }
# The other user reaches the pausing library and the logs the test makes.
chmod o+x "$E2E_WORK"
chmod o+r "$RACE_PAUSER"
eval "$(declare -f fresh_drive | sed '1s/fresh_drive/own_fresh_drive/')"
fresh_drive() {
    own_fresh_drive "$@"
    chmod a+rw "$1/alpha.log" "$1/beta.log"
    [ ! -e "$1/ST_TIME.TMP" ] || chmod a+rw "$1/ST_TIME.TMP"
}
# The round the loops are in, for race_as: counted as reset_drive starts each one.
eval "$(declare -f reset_drive | sed '1s/reset_drive/own_reset_drive/')"
reset_drive() {
    RACE_ROUND=$1
    own_reset_drive "$@"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-team.XXXXXX")
trap 'e2e_cleanup; rm -rf "$scratch"' EXIT
chmod 0755 "$scratch"
# A copy both users can run, wherever the build lies (a clone in a private folder, say).
cp "$program" "$scratch/quorvant" && chmod 0755 "$scratch/quorvant" && program=$scratch/quorvant
"${other[@]}" "$program" --version >/dev/null 2>&1 || { echo "SKIP: the other user cannot run $program"; exit 0; }

# mode_of PATH: its permission bits in octal.
mode_of() { stat -c %a "$1"; }

# team_loops MODE GROUP: both loops in a folder of MODE and GROUP, its lock made by root.
team_loops() {
    local drive=$scratch/$1
    mkdir "$drive"
    chgrp "$2" "$drive"
    chmod "$1" "$drive"
    cd "$drive" || exit 1
    RACE_CHECK_DIR=$drive
    RACE_RESET_DIRS=("$drive")
    fresh_drive "$drive" new
    fake_clock "$RACE_BEGIN_AT"
    QUORVANT_DRIVE_C=$drive env "${E2E_CLOCK[@]}" "$program" begin alpha.log design >/dev/null ||
        fail "root's first begin in a folder of mode $1 failed"
    local lock_dir=${1#2} lock_file
    lock_file=$(printf '%o' $((8#$lock_dir & 8#666 | 8#600)))
    [ "$(mode_of .quorvant)" = "$1" ] || fail ".quorvant is $(mode_of .quorvant) in a folder of mode $1"
    [ "$(mode_of .quorvant/lock)" = "$lock_file" ] ||
        fail ".quorvant/lock is $(mode_of .quorvant/lock) in a folder of mode $1, wanted $lock_file"
    loop_begin_end 200 strict "$drive"
    loop_end_end 200 strict "$drive"
    [ "$(stat -c %U .quorvant .quorvant/lock | sort -u)" = root ] ||
        fail "the lock root made was made again"
    cd "$scratch" || exit 1
}

team_loops 777 root
team_loops 2775 nogroup

echo "PASS"
