#!/usr/bin/env bash
# How long the program waits for a lock a stopped local writer holds, with
# generous bounds: status and the checks before a prompt give up at once and
# say what the files say, report, export and check within a few seconds, a
# writer (end, cancel) within its 10 s; the menu's Begin session and Zap
# project say who holds the lock within 2 s, the corner clock running all the
# while, and a key typed meanwhile is not lost.
set -u
program=$(realpath "${1:?usage: test_lock_waits.sh path/to/quorvant}")
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"
source "$here/races_lib.sh"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-waits.XXXXXX")
holder=""
trap '[ -z "$holder" ] || kill -KILL "$holder" 2>/dev/null; e2e_cleanup; rm -rf "$drive"' EXIT
cd "$drive" || exit 1
fresh_drive "$drive" new

# A Start project that pauses after each file call, stopped as soon as its
# held file names it: it keeps the lock of the drive's directory.
QUORVANT_DRIVE_C=$drive QUORVANT_RACE_PAUSE_US=300000 LD_PRELOAD=$RACE_PAUSER \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    "$program" start zeta.log ZETA >"$E2E_WORK/holder.out" 2>&1 &
holder=$!
holds() { [ "$(cut -d' ' -f1 .quorvant/held 2>/dev/null)" = "$holder" ]; }
for _ in 1 2 3 4 5; do wait_until 2 holds && break; done
holds || fail "the holder did not take the lock: $(cat "$E2E_WORK/holder.out")"
kill -STOP "$holder"

# timed LIMIT-S WHAT COMMAND...: runs COMMAND, fails when it takes LIMIT-S or
# more; keeps its status in TIMED_RC and its stderr in TIMED_ERR.
timed() {
    local limit=$1 what=$2 start took
    shift 2
    start=$(date +%s%N)
    TIMED_ERR=$(QUORVANT_DRIVE_C=$drive timeout 30 "$@" 2>&1 >/dev/null)
    TIMED_RC=$?
    took=$((($(date +%s%N) - start) / 1000000))
    [ "$TIMED_RC" != 124 ] || fail "$what did not end within 30 s"
    [ "$took" -lt $((limit * 1000)) ] || fail "$what took $took ms, wanted less than $limit s"
    echo "$what: $took ms"
}
busy="quorvant: Cannot lock \"C:\\\": pid $holder on $(hostname | tr ' ' _) holds it !"

timed 1 "status with no session" "$program" status
[ "$TIMED_RC" = 1 ] || fail "status said $TIMED_RC with no session: $TIMED_ERR"
# They read without the lock once its wait is over, as they would with no lock at all.
for reader in "report alpha.log" "export --csv alpha.log" "check alpha.log beta.log"; do
    read -r -a words <<<"$reader"
    timed 3 "${words[0]}" "$program" "${words[@]}"
    [ "$TIMED_RC" = 0 ] || fail "$reader said $TIMED_RC: $TIMED_ERR"
done

# ---- The menu's Begin session ----
start_menu QUORVANT_DRIVE_C="$drive" -- "$program"
clock() { screen_text | sed -n '1,4p' | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' | head -1; }
# begin_typed: Begin session's prompts answered but for the module's Enter.
begin_typed() {
    send_keys B
    answer 9 '^Project filename:$' ALPHA.LOG "Begin session prompt"
    wait_for_row 3 10 '^Module for log entry:$' || fail "no module prompt"
    type_text DESIGN
    wait_for_row 3 10 '^Module for log entry:DESIGN$' || fail "the module was not typed"
}
begin_typed
started=$(date +%s%N) before=$(clock) ticked=""
send_keys Enter
while ! message_shown "${busy#quorvant: }"; do
    [ -n "$ticked" ] || [ "$(clock)" = "$before" ] || ticked=yes
    [ $(($(date +%s%N) - started)) -lt 3000000000 ] ||
        fail "the menu's Begin session: row 25 is \"$(screen_row 25)\" after 3 s"
    sleep 0.05
done
took=$((($(date +%s%N) - started) / 1000000))
echo "the menu's Begin session: $took ms"
[ "$took" -lt 2500 ] || fail "the menu's Begin session said it after $took ms"
[ -n "$ticked" ] || fail "the corner clock stood still while the lock was waited for"
dismiss
# ESC typed while the lock is waited for is the message's, once it comes, and
# the key typed after it a key of its own: Z, the next command.
begin_typed
send_keys Enter
sleep 0.5
send_keys Escape
sleep 0.3
send_keys Z
sleep 2
# Zap project waits as briefly, and erases nothing.
answer 9 '^Project to erase:' BETA.LOG "Zap project prompt typed during the wait"
wait_for_row 3 13 '^Destroy C:\\BETA\.LOG' || fail "no Destroy question"
started=$(date +%s%N)
send_keys y
expect_message "the menu's Zap project" "${busy#quorvant: }"
took=$((($(date +%s%N) - started) / 1000000))
echo "the menu's Zap project: $took ms"
[ "$took" -lt 2500 ] || fail "the menu's Zap project said it after $took ms"
[ -f beta.log ] || fail "a refused Zap project erased the log"
dismiss
send_keys Escape
[ "$(wait_for_exit 3)" = 0 ] || fail "ESC did not end the program"

# ---- Writers, with a session open ----
printf '%s' "$RACE_OPEN_LINE" >>alpha.log
printf 'C:\\ALPHA.LOG 09:15:00\r\n' >ST_TIME.TMP
timed 1 "status with a session" "$program" status
[ "$TIMED_RC" = 0 ] || fail "status said $TIMED_RC with a session open: $TIMED_ERR"
for writer in end cancel; do
    timed 12 "$writer" "$program" "$writer"
    [ "$TIMED_RC" = 1 ] && [ "$TIMED_ERR" = "$busy" ] ||
        fail "$writer said $TIMED_RC: \"$TIMED_ERR\", wanted \"$busy\""
done
[ -e ST_TIME.TMP ] || fail "a refused writer removed ST_TIME.TMP"

kill -KILL "$holder"
wait "$holder" 2>/dev/null
holder=""
echo "PASS"
