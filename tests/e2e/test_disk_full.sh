#!/usr/bin/env bash
# A full disk under drive C: (a small tmpfs; needs root, skipped otherwise).
# Start project, Begin session and End session each report the full disk once
# ("--DISK FULL", or the lock's own word when not even it has room) and leave
# the files sound: no log left half made by Start project, no
# ST_TIME.TMP and the log at its old length after a failed Begin session, the
# log untouched and the session still open after a failed End session, which
# ends once room is made (also with ST_TIME.TMP on another file system).
set -u
program=$(realpath "${1:?usage: test_disk_full.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: mounting a small tmpfs for the disk-full tests needs root"
    exit 0
fi
disk=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-disk.XXXXXX")
cleanup() {
    e2e_cleanup
    cd /
    mountpoint -q "$disk" && umount "$disk"
    rmdir "$disk"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=64k,mode=0755 quorvant-e2e "$disk" 2>/dev/null; then
    echo "SKIP: cannot mount a tmpfs here (no CAP_SYS_ADMIN?)"
    exit 0
fi
page=$(stat -f -c %S "$disk")
cd "$disk" || exit 1

HEADINGS=$(printf '%-14s%9s%16s%15s%20s' '    Module' Date Start Finish 'Elapsed Time')
head_lines() { printf '%37sALPHA\r\n  Time used so far :%s\r\n%s\r\n' '' "$1" "$HEADINGS"; }
line_on() { printf 'DESIGN         MAR %d, 1988      09:15:00      10:45:30         01:30:30\r\n' "$1"; }
# log_of SIZE [OPEN]: a well-formed log of exactly SIZE bytes: the three lines and
# lines of days 7 (73 bytes) and 17 (74 bytes); with OPEN, ending in the open half line.
log_of() {
    local rest=$(($1 - 151)) a b=0
    [ -n "${2:-}" ] && rest=$((rest - 40))
    while [ $(((rest - 74 * b) % 73)) != 0 ]; do b=$((b + 1)); done
    a=$(((rest - 74 * b) / 73))
    head_lines 077:00:00
    for _ in $(seq "$a"); do line_on 7; done
    for _ in $(seq "$b"); do line_on 17; done
    [ -n "${2:-}" ] && printf 'DESIGN         MAR 7, 1988      09:15:00'
}
# fill_to PAGES: a filler file takes all free space but PAGES pages.
fill_to() {
    rm -f FILLER
    local free
    free=$(stat -f -c %a .)
    dd if=/dev/zero of=FILLER bs="$page" count=$((free - $1)) status=none 2>/dev/null
    [ "$(stat -f -c %a .)" = "$1" ] || fail "could not leave $1 free pages (free: $(stat -f -c %a .))"
}
only_files() {
    local got
    got=$(ls | sort | tr '\n' ' ')
    [ "$got" = "$2 " ] || fail "$1: the drive holds $got, wanted $2"
}
run_at() {
    fake_clock "$1"
    E2E_DIR=$disk start_menu QUORVANT_DRIVE_C="$disk" "${E2E_CLOCK[@]}" -- "$program"
}
# disk_full WHAT [MESSAGE]: "--DISK FULL" (or MESSAGE) is shown, once.
disk_full() {
    expect_message "$1" "${2:---DISK FULL}"
    dismiss
    sleep 0.3
    row_empty 25 || fail "$1: a second message followed: \"$(screen_row 25)\""
    wait_until 3 rows_empty 9 13 || fail "$1: did not go back to the menu"
}
begin_alpha() { begin_session ALPHA.LOG DESIGN; }
# With no page free not even the lock's held file can be made: nothing is written.
no_room_to_lock='Cannot lock "C:\": the disk is full !'

quit() {
    send_keys Escape
    [ "$(wait_for_exit 3)" = 0 ] || fail "ESC did not end the program"
}

# ---- Start project with no free page: no log is left ----
rm -rf ./*
fill_to 0
run_at '1988-03-07 09:00:00'
start_project ALPHA.LOG ALPHA
disk_full "Start project on a full disk" "$no_room_to_lock"
only_files "Start project on a full disk" FILLER
# With room again the same name can be started.
rm FILLER
start_project ALPHA.LOG ALPHA
expect_message "Start project after the disk-full failure" "File ALPHA.LOG has been created!"
dismiss
quit
head_lines 000:00:00 >"$E2E_WORK/new"
expect_same "Start project after the disk-full failure" ALPHA.LOG "$E2E_WORK/new"

# ---- Begin session, no room even for ST_TIME.TMP ----
rm -rf ./*
log_of 1000 >ALPHA.LOG
cp ALPHA.LOG "$E2E_WORK/before"
fill_to 0
run_at '1988-03-07 09:15:00'
begin_alpha
disk_full "Begin session with no room for ST_TIME.TMP" "$no_room_to_lock"
only_files "Begin session with no room for ST_TIME.TMP" "ALPHA.LOG FILLER"
expect_same "Begin session with no room for ST_TIME.TMP" ALPHA.LOG "$E2E_WORK/before"
quit

# ---- Begin session, room for ST_TIME.TMP but not for the half line ----
rm -rf ./*
log_of "$page" >ALPHA.LOG
[ "$(wc -c <ALPHA.LOG)" = "$page" ] || fail "test log is not one page long"
cp ALPHA.LOG "$E2E_WORK/before"
fill_to 2 # a page for the lock's held file, one for ST_TIME.TMP
run_at '1988-03-07 09:15:00'
begin_alpha
disk_full "Begin session with no room for the half line"
only_files "Begin session with no room for the half line" "ALPHA.LOG FILLER"
expect_same "Begin session with no room for the half line" ALPHA.LOG "$E2E_WORK/before"
# Not stuck: with room again a session can be begun.
rm FILLER
begin_alpha
wait_until 3 test -e ST_TIME.TMP || fail "Begin session after the disk-full failure did not start"
quit
expect_bytes "ST_TIME.TMP after the disk-full failure" ST_TIME.TMP 'C:\\ALPHA.LOG 09:15:00\r\n'

# ---- End session with no room for the rest of the line: the session stays ----
rm -rf ./*
log_of "$page" open >ALPHA.LOG
[ "$(wc -c <ALPHA.LOG)" = "$page" ] || fail "test log is not one page long"
cp ALPHA.LOG "$E2E_WORK/before"
printf 'C:\\ALPHA.LOG 09:15:00\r\n' >ST_TIME.TMP
fill_to 0
run_at '1988-03-07 10:45:30'
send_keys E
disk_full "End session on a full disk" "$no_room_to_lock"
only_files "End session on a full disk" "ALPHA.LOG FILLER ST_TIME.TMP"
expect_same "End session on a full disk" ALPHA.LOG "$E2E_WORK/before"
expect_bytes "ST_TIME.TMP after End session on a full disk" ST_TIME.TMP 'C:\\ALPHA.LOG 09:15:00\r\n'
# With room again the same session ends.
rm FILLER
send_keys E
wait_until 3 test ! -e ST_TIME.TMP || fail "End session after the disk-full failure did not end the session"
row_empty 25 || fail "End session after the disk-full failure said \"$(screen_row 25)\""
send_keys E
expect_message "End session once ended" "There is no starting time yet !"
dismiss
quit
[ "$(sed -n 2p ALPHA.LOG | tr -d '\r')" = "  Time used so far :078:30:30" ] ||
    fail "End session after the disk-full failure did not add its time"

# ---- The same with ST_TIME.TMP on another file system than the log ----
rm -rf ./*
log_of "$page" open >ALPHA.LOG
cp ALPHA.LOG "$E2E_WORK/before"
here=$E2E_WORK/here
mkdir -p "$here"
printf 'D:\\ALPHA.LOG 09:15:00\r\n' >"$here/ST_TIME.TMP"
fill_to 0
fake_clock '1988-03-07 10:45:30'
E2E_DIR=$here start_menu QUORVANT_DRIVE_C="$here" QUORVANT_DRIVE_D="$disk" "${E2E_CLOCK[@]}" -- "$program"
send_keys E
disk_full "End session on a full disk, ST_TIME.TMP elsewhere" 'Cannot lock "D:\": the disk is full !'
expect_same "End session on a full disk, ST_TIME.TMP elsewhere" ALPHA.LOG "$E2E_WORK/before"
expect_bytes "ST_TIME.TMP elsewhere after the disk-full failure" "$here/ST_TIME.TMP" 'D:\\ALPHA.LOG 09:15:00\r\n'
rm FILLER
send_keys E
wait_until 3 test ! -e "$here/ST_TIME.TMP" || fail "End session with ST_TIME.TMP elsewhere did not end once room was made"
quit
[ "$(sed -n 2p ALPHA.LOG | tr -d '\r')" = "  Time used so far :078:30:30" ] ||
    fail "End session with ST_TIME.TMP elsewhere did not add its time"

# ---- A directory closed to new files: Begin session says so before any prompt ----
rm -rf "${disk:?}"/*
log_of 1000 >ALPHA.LOG
mount -o remount,ro "$disk" || fail "cannot make the tmpfs read-only"
run_at '1988-03-07 09:15:00'
send_keys B
expect_message "Begin session in a read-only directory" "Cannot create \"ST_TIME.TMP\" here !"
rows_empty 9 13 || fail "Begin session in a read-only directory asked a prompt"
dismiss
quit
mount -o remount,rw "$disk"

echo "PASS"
