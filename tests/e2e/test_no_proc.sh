#!/usr/bin/env bash
# The program where /proc tells it nothing, or little: in a mount namespace
# whose /proc is an empty tmpfs (a chroot, a small container), and in one whose
# /proc is mounted hidepid=2, run by an unprivileged user who sees no other
# user's process there. In each, start, begin, status and end work, and a
# writer killed while it holds the folder's lock is taken over by the next
# one at once. Without /proc the held file names its writer with an unknown
# boot and start ("-"); under hidepid a held file of a live process of
# root's, of a shared folder that keeps fcntl locks to one client, stays held
# although its start cannot be read. Needs root and unshare, skipped otherwise.
set -u
program=$(realpath "${1:?usage: test_no_proc.sh path/to/quorvant}")
here=$(dirname "$(realpath "$0")")

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: mounting /proc in a namespace of its own needs root"
    exit 0
fi
for tool in unshare setpriv; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool (apt-get install util-linux)"; exit 0; }
done
unshare -m --propagation private true 2>/dev/null ||
    { echo "SKIP: unshare -m is not permitted here"; exit 0; }
source "$here/lib.sh"
source "$here/races_lib.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-noproc.XXXXXX")
holder=""
trap '[ -z "$holder" ] || kill -KILL "$holder" 2>/dev/null; e2e_cleanup; rm -rf "$scratch"' EXIT
chmod 0755 "$scratch"
# A copy the unprivileged user can run, wherever the build lies.
cp "$program" "$scratch/quorvant" && chmod 0755 "$scratch/quorvant" && program=$scratch/quorvant
host=$(hostname | tr ' ' _)

# as MODE WHO COMMAND...: becomes COMMAND, run where /proc is MODE, "empty" (a
# tmpfs) or "hidden" (hidepid=2), as WHO, root or nobody. It replaces the
# shell it runs in: called in $(...), or with &, whose $! is then the program's.
as() {
    local mount_proc as_user=()
    case $1 in
    empty) mount_proc="mount -t tmpfs -o size=64k none /proc" ;;
    hidden) mount_proc="mount -t proc -o hidepid=2 proc /proc" ;;
    esac
    [ "$2" = nobody ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    shift 2
    exec unshare -m --propagation private sh -c "$mount_proc && exec \"\$@\"" sh "${as_user[@]}" "$@"
}
unshare -m --propagation private sh -c 'mount -t tmpfs none /proc' 2>/dev/null ||
    empty_skip="no tmpfs can be mounted over /proc here"
# The sanitizers' own runtime reads /proc (LeakSanitizer stops the program without it).
grep -qa __asan_init "$program" && empty_skip="a program built with the sanitizers needs /proc"
unshare -m --propagation private sh -c 'mount -t proc -o hidepid=2 proc /proc' 2>/dev/null ||
    hidden_skip="a /proc of hidepid=2 cannot be mounted here"

# expect MODE WHO WANT-RC WANT-PREFIX ARGS...: the subcommand exits WANT-RC and
# its first line of output (or of errors) starts with WANT-PREFIX.
expect() {
    local mode=$1 who=$2 rc=$3 want=$4 out got
    shift 4
    out=$(as "$mode" "$who" "$program" "$@" 2>&1)
    got=$?
    [ "$got" = "$rc" ] && [[ $out == "$want"* ]] ||
        fail "$mode /proc, $who: quorvant $* exited $got: \"$out\", wanted $rc and \"$want...\""
}

# The plain day of a user: start, begin, status, end.
day() {
    expect "$1" "$2" 0 'File C:\ALPHA.LOG has been created!' start alpha.log Alpha
    expect "$1" "$2" 0 'Began DESIGN in C:\ALPHA.LOG' begin alpha.log design
    expect "$1" "$2" 0 'C:\ALPHA.LOG  DESIGN  since' status
    expect "$1" "$2" 0 'Ended DESIGN in C:\ALPHA.LOG' end
}

held_pid() { cut -d' ' -f1 .quorvant/held 2>/dev/null; }
holds() { [ "$(held_pid)" = "$holder" ]; }

# A root begin that pauses after each file call, killed as soon as the held
# file names it: it leaves its held file, and its fcntl lock goes with it.
crash_a_holder() {
    QUORVANT_RACE_PAUSE_US=200000 LD_PRELOAD=$RACE_PAUSER \
        ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
        as "$1" root "$program" begin alpha.log design >"$E2E_WORK/holder.out" 2>&1 &
    holder=$!
    wait_until 20 holds || fail "$1 /proc: the holder did not take the lock: $(cat "$E2E_WORK/holder.out")"
    HELD_LINE=$(cat .quorvant/held)
    kill -KILL "$holder"
    wait "$holder" 2>/dev/null
    holder=""
}

# taken_over MODE WHO: the next writer takes the dead holder's lock at once.
taken_over() {
    local start took
    start=$(date +%s%N)
    expect "$1" "$2" 0 'Began CODE in C:\ALPHA.LOG' begin alpha.log code
    took=$((($(date +%s%N) - start) / 1000000))
    [ "$took" -lt 3000 ] || fail "$1 /proc: the dead holder was taken over after $took ms"
    [ ! -e .quorvant/held ] || fail "$1 /proc: a held file stayed: $(cat .quorvant/held)"
    expect "$1" "$2" 0 'Ended CODE in C:\ALPHA.LOG' end
    echo "$1 /proc, $2: a dead holder taken over in $took ms"
}

# ---- No /proc at all ----
if [ -n "${empty_skip:-}" ]; then
    echo "SKIP (no /proc): $empty_skip"
else
    mkdir -m 0755 "$scratch/empty"
    cd "$scratch/empty" || exit 1
    export QUORVANT_DRIVE_C=$scratch/empty
    day empty root
    crash_a_holder empty
    [[ $HELD_LINE =~ ^[0-9]+\ $host\ -\ -\ 1$ ]] ||
        fail "without /proc the held file says \"$HELD_LINE\", wanted \"PID $host - - 1\""
    taken_over empty root
fi

# ---- /proc of hidepid=2, the user seeing none of root's processes ----
if [ -n "${hidden_skip:-}" ]; then
    echo "SKIP (hidepid): $hidden_skip"
    echo "PASS"
    exit 0
fi
mkdir -m 0777 "$scratch/hidden"
cd "$scratch/hidden" || exit 1
export QUORVANT_DRIVE_C=$scratch/hidden
day hidden nobody
crash_a_holder hidden
# Its boot and start, or "- -" from a build that reads no /proc.
[[ $HELD_LINE =~ ^[0-9]+\ $host\ ([^\ -][^\ ]*\ [0-9]+|-\ -)\ 1$ ]] ||
    fail "root's held file says \"$HELD_LINE\", wanted its boot and start"
taken_over hidden nobody

# A live process of root's, named by a held file as a client of sshfs writes
# it (its fcntl lock not seen here): its start hidden from the user is no sign
# that it is gone. The writer waits its 10 s, then says who holds the lock.
sleep 60 &
live=$!
boot=$(cat /proc/sys/kernel/random/boot_id)
start=$(sed 's/.*) //' "/proc/$live/stat" | cut -d' ' -f20)
printf '%s %s %s %s 0\n' "$live" "$host" "$boot" "$start" >.quorvant/held
chmod 0666 .quorvant/held
expect hidden nobody 1 "quorvant: Cannot lock \"C:\\\": pid $live on $host holds it !" \
    begin alpha.log review
[ "$(held_pid)" = "$live" ] || fail "the live holder's held file was taken over"
kill "$live"
wait "$live" 2>/dev/null
echo "hidden /proc, nobody: a live holder of root's kept its lock"

echo "PASS"
