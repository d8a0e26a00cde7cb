#!/usr/bin/env bash
# The race loops with the drive in a shared folder: one server directory
# mounted twice with sshfs, over ssh to a private sshd on the loopback, and the
# racers taking the two mounts in turn. With sshfs's caches off every round
# must come out as on a local drive. With its default caching, sessions begun
# on the server itself or through the mounts, a racer may be refused for a view
# out of date, and the outcomes are counted, but no session may be lost,
# doubled or torn there either, nor a log that is there said to be missing. Prints SKIP when FUSE, sshfs or sshd is
# not to be had. RACES="begin_end ... cached" runs only the loops named, as in
# test_races.sh; "cached" names the loops with default caching.
set -u
program=$(realpath "${1:?usage: test_shared_folder.sh path/to/quorvant}")
here=$(dirname "$(realpath "$0")")

skip() {
    echo "SKIP: $*"
    exit 0
}
[ -c /dev/fuse ] || skip "no /dev/fuse"
sshd=$(PATH=$PATH:/usr/sbin:/sbin command -v sshd) || skip "no sshd (apt-get install openssh-server)"
for tool in sshfs ssh ssh-keygen; do
    command -v "$tool" >/dev/null || skip "no $tool (apt-get install sshfs openssh-client)"
done
unmount_tool=$(command -v fusermount3 || command -v fusermount || echo "")

source "$here/lib.sh"
source "$here/races_lib.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-shared.XXXXXX")
mounts=() sshfs_pids=() sshd_pid=""
process_gone() { ! kill -0 "$1" 2>/dev/null; }
is_mounted() { awk -v m="$1" '$2 == m { found = 1 } END { exit !found }' /proc/mounts; }
cleanup() {
    # The menu's pane may stand in a mount: it goes first.
    e2e_cleanup
    local m pid left=0
    for m in "${mounts[@]}"; do
        is_mounted "$m" || continue
        { [ -n "$unmount_tool" ] && "$unmount_tool" -u "$m"; } 2>/dev/null || umount -l "$m" 2>/dev/null ||
            { echo "warning: $m is still mounted" >&2; left=1; }
    done
    # Ended and waited for, so that none is left behind, not even as a zombie.
    for pid in "${sshfs_pids[@]}" $sshd_pid; do kill "$pid" 2>/dev/null; done
    for pid in "${sshfs_pids[@]}" $sshd_pid; do
        wait_until 3 process_gone "$pid" || kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    # Never through a mount still there: that would empty the server directory too.
    [ "$left" = 0 ] && rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# ---- A private sshd on the loopback ----
ssh-keygen -q -t ed25519 -N '' -C quorvant-test -f "$scratch/host_key" || fail "ssh-keygen failed"
ssh-keygen -q -t ed25519 -N '' -C quorvant-test -f "$scratch/user_key" || fail "ssh-keygen failed"
cp "$scratch/user_key.pub" "$scratch/authorized_keys"
user=$(id -un)
# The privilege separation directory, which a root sshd insists on.
[ "$(id -u)" = 0 ] && mkdir -p /run/sshd
ssh_options="IdentityFile=$scratch/user_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,LogLevel=ERROR"
sshd_answers() {
    local -a options args=()
    local option
    IFS=, read -r -a options <<<"$ssh_options"
    for option in "${options[@]}"; do args+=(-o "$option"); done
    timeout 5 ssh -F /dev/null "${args[@]}" -p "$port" "$user@127.0.0.1" true 2>/dev/null
}
for _ in 1 2 3; do
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') ||
        fail "python3 could not find a free port"
    printf '%s\n' "ListenAddress 127.0.0.1" "Port $port" "HostKey $scratch/host_key" \
        "AuthorizedKeysFile $scratch/authorized_keys" "PasswordAuthentication no" \
        "KbdInteractiveAuthentication no" "StrictModes no" "UsePAM no" "PidFile $scratch/sshd.pid" \
        "Subsystem sftp internal-sftp" >"$scratch/sshd_config"
    "$sshd" -D -f "$scratch/sshd_config" -E "$scratch/sshd.log" &
    sshd_pid=$!
    wait_until 10 sshd_answers && break
    # A port taken since it was found free makes sshd give up: then another one.
    kill "$sshd_pid" 2>/dev/null
    wait "$sshd_pid" 2>/dev/null
    sshd_pid=""
done
[ -n "$sshd_pid" ] || fail "no sshd answered on the loopback: $(tail -5 "$scratch/sshd.log" 2>/dev/null)"

# ---- The server directory, mounted four times ----
srv=$scratch/srv
mkdir -p "$srv"
# mount_srv NAME [OPTIONS]: mounts the server directory on $scratch/NAME.
mount_srv() {
    local at=$scratch/$1 err=$scratch/sshfs-$1.err
    mkdir -p "$at"
    mounts+=("$at")
    # In the foreground, so that its process is known and can be ended.
    sshfs -f -F /dev/null -p "$port" -o "$ssh_options${2:+,$2}" "$user@127.0.0.1:$srv" "$at" 2>"$err" &
    sshfs_pids+=($!)
    wait_until 20 mounted_or_gone "$at" $! && is_mounted "$at" && return 0
    grep -qiE 'fuse|permission denied|not permitted' "$err" && ! grep -qiE 'publickey|host key|connection' "$err" &&
        skip "FUSE mounts are not permitted here: $(head -1 "$err")"
    fail "sshfs could not mount $srv on $at: $(cat "$err")"
}
mounted_or_gone() { is_mounted "$1" || ! kill -0 "$2" 2>/dev/null; }
no_cache=dir_cache=no,attr_timeout=0,entry_timeout=0
mount_srv a "$no_cache"
mount_srv b "$no_cache"
mount_srv c
mount_srv d
a=$scratch/a b=$scratch/b c=$scratch/c d=$scratch/d
# Each mount must show the server directory itself.
echo probe >"$a/probe"
for m in "$b" "$c" "$d"; do
    [ "$(cat "$m/probe" 2>/dev/null)" = probe ] || fail "$m does not show the server directory"
done
rm -f "$a/probe"

# A begin over sshfs takes some 30 ms, 45 pausing: the late racers are spread over as long.
RACE_SWEEP_MS=30 RACE_PAUSED_SWEEP_MS=45
RACE_CHECK_DIR=$srv

# ---- Caching off: as on a local drive ----
RACE_RESET_DIRS=("$srv")
wanted begin_end && loop_begin_end 150 strict "$a" "$b"
wanted end_end && loop_end_end 150 strict "$a" "$b"
wanted begin_begin && loop_begin_begin 80 strict "$a" "$b"
wanted menu_begin && loop_menu_begin 25 strict "$a" "$b"
wanted menu_end && loop_menu_end 25 strict "$a" "$b"

# ---- sshfs's default caching: refusals are counted, sessions still kept ----
# cached_group NAME SETUP LOOP ROUNDS: in its own directory of the server, a
# loop across both mounts, its sessions begun on the server itself (SETUP
# "server") or through the mounts in turn, as two users would leave the folder
# ("mounts"). Its counts go to $scratch/NAME.out; fails when a round lost,
# doubled or tore a session.
cached_group() {
    local name=$1 setup=$2 loop=$3 rounds=$4
    trap - EXIT
    mkdir -p "$srv/$name" "$RACE_OUT/$name"
    RACE_OUT=$RACE_OUT/$name RACE_CHECK_DIR=$srv/$name
    if [ "$setup" = server ]; then RACE_RESET_DIRS=("$srv/$name"); else RACE_RESET_DIRS=("$c/$name" "$d/$name"); fi
    echo "-- sessions begun through the ${setup/server/server itself}"
    "$loop" "$rounds" measure "$c/$name" "$d/$name"
    measured_verdict
}
if wanted cached; then
    echo "== with sshfs's default caching, racers 0 to 40 ms apart"
    RACE_SWEEP_MS=40 RACE_PAUSED_SWEEP_MS=40
    # Side by side, each on its own files: one after the other they take two minutes.
    groups=("ends_server server loop_end_end 300" "ends_mounts mounts loop_end_end 300"
        "begin_end mounts loop_begin_end 100" "begins mounts loop_begin_begin 60")
    group_pids=()
    for group in "${groups[@]}"; do
        read -r -a args <<<"$group"
        cached_group "${args[@]}" >"$scratch/${args[0]}.out" 2>&1 &
        group_pids+=($!)
    done
    failed=0
    for i in "${!groups[@]}"; do
        wait "${group_pids[i]}" || failed=1
        cat "$scratch/${groups[i]%% *}.out"
    done
    [ "$failed" = 0 ] || fail "a race with sshfs's default caching lost, doubled or tore a session, or said a log was missing"
fi

echo "PASS"
