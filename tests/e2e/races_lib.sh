# shellcheck shell=bash
# Shared by the race tests: fresh drives, racers started in the background,
# what each racer said, and one check of the files that must hold whatever
# order the racers ran in. Source it after lib.sh, with $program set.

RACE_HEADINGS=$(printf '%-14s%9s%16s%15s%20s' '    Module' Date Start Finish 'Elapsed Time')
RACE_BEGIN_AT='1988-03-07 09:15:00'
RACE_END_AT='1988-03-07 10:45:30'
RACE_OPEN_LINE='DESIGN         MAR 7, 1988      09:15:00'
# What an end of the session in RACE_OPEN_LINE says, when it ends it in the drive left by fresh_drive.
RACE_ENDED_ONCE='Ended DESIGN in C:\ALPHA.LOG: 01:30:30, time used so far 001:30:30'
RACE_STARTED='quorvant: One project already has been started !'
RACE_NO_START='quorvant: There is no starting time yet !'
RACE_OUT=$E2E_WORK/races
mkdir -p "$RACE_OUT"
# Preloaded into the racers of every other round, with a pause after each file call.
RACE_PAUSER=$E2E_WORK/race_pause.so
"${CXX:-c++}" -O2 -std=c++20 -shared -fPIC -o "$RACE_PAUSER" "$(dirname "${BASH_SOURCE[0]}")/race_pause.cpp" -ldl ||
    fail "cannot build race_pause.so (a C++ compiler is needed)"

# new_log FILE: a log with no session, titled after its name.
new_log() {
    local title=${1##*/}
    title=${title%%.*}
    printf '%37s%s\r\n  Time used so far :000:00:00\r\n%s\r\n' '' "${title^^}" "$RACE_HEADINGS" >"$1"
}

# fresh_drive DIR new|open: alpha.log and beta.log with no session; with
# "open" a session begun in alpha.log at 09:15:00. By name, not by a listing,
# which a mount with caching can give out of date.
fresh_drive() {
    rm -f "$1/alpha.log" "$1/beta.log" "$1/ST_TIME.TMP"
    new_log "$1/alpha.log"
    new_log "$1/beta.log"
    if [ "$2" = open ]; then
        printf '%s' "$RACE_OPEN_LINE" >>"$1/alpha.log"
        printf 'C:\\ALPHA.LOG 09:15:00\r\n' >"$1/ST_TIME.TMP"
    fi
}

# ---- Racers ----

# What an end racer prints when it ends the session; the loops set it.
RACE_ENDED=$RACE_ENDED_ONCE

# The longest delay, in ms, of the racers after the first: about as long as a
# begin takes, so that the others start at every point of the first one's run;
# RACE_PAUSED_SWEEP_MS for rounds whose racers pause RACE_PAUSE_US after each
# file call, which widens the gaps between their steps.
RACE_SWEEP_MS=4 RACE_PAUSED_SWEEP_MS=20 RACE_PAUSE_US=300

# racer_env AT PAUSE-US: fills RACE_ENV with the settings of a racer whose clock
# stands at AT and that pauses PAUSE-US after each file call (none for 0).
racer_env() {
    fake_clock "$1"
    RACE_ENV=("${E2E_CLOCK[@]}")
    [ "$2" = 0 ] || RACE_ENV+=("LD_PRELOAD=$RACE_PAUSER $E2E_FAKETIME_LIB" "QUORVANT_RACE_PAUSE_US=$2")
}

# race_run I DIR AT ARGS...: racer I runs the program in the background in DIR
# (also its drive C:) with the clock stopped at AT, after RACE_DELAY ms, with
# pauses when RACE_PAUSED is 1 (neither unless set). Keeps what it ran, its
# kind (begin or end), what it prints when it succeeds and, for a begin, the
# session it opens as "log/MODULE/START".
race_run() {
    local i=$1 dir=$2 at=$3 delay=${RACE_DELAY:-0} paused=${RACE_PAUSED:-0} pause note=""
    local -a as=()
    # race_as I, when a test defines it, gives the command that runs racer I as another user.
    if declare -F race_as >/dev/null; then read -r -a as <<<"$(race_as "$i")"; fi
    shift 3
    racer_env "$at" $((paused * RACE_PAUSE_US))
    printf -v pause '%d.%03d' $((delay / 1000)) $((delay % 1000))
    ((paused)) && note=", pausing"
    [ "${#as[@]}" = 0 ] || note+=", as ${as[*]}"
    RACE_ARGS[i]="$* (in $dir at ${at#* }, $delay ms late$note)"
    RACE_KIND[i]=$1
    if [ "$1" = begin ]; then
        RACE_WANT[i]="Began ${3^^} in C:\\${2^^} at ${at#* }"
        RACE_OPENS[i]="$2/${3^^}/${at#* }"
    else
        RACE_WANT[i]=$RACE_ENDED
    fi
    ( (("$delay" == 0)) || sleep "$pause"
        cd "$dir" && QUORVANT_DRIVE_C=$dir exec timeout 20 "${as[@]}" env "${RACE_ENV[@]}" "$program" "$@") \
        >"$RACE_OUT/out.$i" 2>"$RACE_OUT/err.$i" &
    RACE_PIDS[i]=$!
}

# race_wait: waits for every racer, then fills RACE_RC, RACE_STDOUT and RACE_STDERR.
race_wait() {
    local i
    for i in "${!RACE_PIDS[@]}"; do
        wait "${RACE_PIDS[i]}"
        RACE_RC[i]=$?
        RACE_STDOUT[i]="" RACE_STDERR[i]=""
        IFS= read -r -d '' "RACE_STDOUT[i]" <"$RACE_OUT/out.$i"
        IFS= read -r -d '' "RACE_STDERR[i]" <"$RACE_OUT/err.$i"
        RACE_STDOUT[i]=${RACE_STDOUT[i]%$'\n'}
        RACE_STDERR[i]=${RACE_STDERR[i]%$'\n'}
    done
}

# race_reset: forgets the last round's racers.
race_reset() {
    RACE_PIDS=() RACE_ARGS=() RACE_KIND=() RACE_WANT=() RACE_OPENS=()
    RACE_RC=() RACE_STDOUT=() RACE_STDERR=() RACE_MENU=""
}

# outcome I: what racer I did, as a word: "ok" when it printed what it prints
# on success and nothing else with status 0, "refused" when it said what its
# kind says when it finds the way taken (a begin that a session is open, an
# end that none is), "other" for anything else.
outcome() {
    local i=$1 refusal=$RACE_NO_START
    [ "${RACE_KIND[i]}" = begin ] && refusal=$RACE_STARTED
    if [ "${RACE_RC[i]}" = 0 ] && [ "${RACE_STDOUT[i]}" = "${RACE_WANT[i]}" ] && [ -z "${RACE_STDERR[i]}" ]; then
        echo ok
    # A refused begin may name the session in the way on a second line.
    elif [ "${RACE_RC[i]}" = 1 ] && [ -z "${RACE_STDOUT[i]}" ] &&
        [ "${RACE_STDERR[i]%%$'\n'*}" = "$refusal" ]; then
        echo refused
    else
        echo other
    fi
}

# judge_round ROUND strict|measure OPENED: checks the files in RACE_CHECK_DIR
# against what the racers said, OPENED being the session open before the round
# ("log/MODULE/START", or none). Every success must show in the files: the
# sessions completed are those the racers ended, and the one left open is the
# one begun last, or OPENED, when it was not ended. Strict rounds also allow
# only the refusals of outcome, and only when another racer can have made them
# right: of begins with nothing open, or of ends with a session open, one
# succeeds. Measured rounds allow any refusal, even one that did its work, as
# long as sessions_kept holds. Counts the outcome in RACE_COUNTS.
judge_round() {
    local round=$1 mode=$2 opened=$3
    local i word began=0 ended=0 begins=0 ends=0 winner=""
    local -a refusals=()
    for i in "${!RACE_KIND[@]}"; do
        [ "${RACE_RC[i]}" = 124 ] && race_fail "$round" "racer $i did not end within 20 s" "$RACE_CHECK_DIR" alpha.log beta.log
    done
    if ! check_drive "$RACE_CHECK_DIR" alpha.log beta.log; then
        round_wrong "$round" "$mode" "$DRIVE_PROBLEM"
        return
    fi
    for i in "${!RACE_KIND[@]}"; do
        word=$(outcome "$i")
        if [ "$word" = other ]; then
            if [ "$mode" = strict ] || [ "${RACE_RC[i]}" = 0 ]; then
                round_wrong "$round" "$mode" "a racer's answer that no order of the racers explains"
                return
            fi
            word="\"${RACE_STDERR[i]}\""
            # The logs stand throughout: one said missing is a cached view taken for the server's.
            if [[ "$word" == *'Cannot find "C:\'* ]]; then
                round_wrong "$round" "$mode" "a racer said a log that is there is missing"
                return
            fi
        fi
        if [ "${RACE_KIND[i]}" = begin ]; then
            begins=$((begins + 1))
            [ "$word" = ok ] && began=$((began + 1)) winner=${RACE_OPENS[i]}
        else
            ends=$((ends + 1))
            [ "$word" = ok ] && ended=$((ended + 1))
        fi
        [ "$word" = refused ] && refusals+=("${RACE_KIND[i]}")
        [ "${word:0:1}" = '"' ] && refusals+=("${RACE_KIND[i]} $word")
    done
    local open=$((began - ended)) want_open=none said=""
    [ "$opened" = none ] || open=$((open + 1))
    if [ "$open" = 1 ]; then want_open=${winner:-$opened}; fi
    if [ "$open" != 0 ] && [ "$open" != 1 ] || [ "$DRIVE_STATE" != "done=$ended open=$want_open" ]; then
        if [ "$mode" = strict ] || ! sessions_kept "$opened" "$began" "$ended" "$ends" "$winner"; then
            round_wrong "$round" "$mode" "$began began and $ended ended from open=$opened, yet the files hold $DRIVE_STATE"
            return
        fi
        said="; the files hold $DRIVE_STATE, not as said"
    fi
    if [ "$mode" = strict ]; then
        if { [ "$opened" = none ] && [ "$begins" -gt 0 ] && [ "$began" = 0 ]; } ||
            { [ "$opened" != none ] && [ "$ends" -gt 0 ] && [ "$ended" = 0 ]; }; then
            race_fail "$round" "refused with nothing in the way" "$RACE_CHECK_DIR" alpha.log beta.log
        fi
    fi
    local key="began $began, ended $ended" refusal
    # Sorted, so that the same refusals in another order count as one outcome.
    if [ "${#refusals[@]}" -gt 0 ]; then
        key+=", refused:"
        while IFS= read -r refusal; do key+=" $refusal"; done < <(printf '%s\n' "${refusals[@]}" | sort)
    fi
    key+=$said
    RACE_COUNTS[$key]=$((${RACE_COUNTS[$key]:-0} + 1))
}

# sessions_kept OPENED BEGAN ENDED ENDS WINNER: with the files not as the
# racers said, true when still no session was lost or doubled: a round has one
# session at most, OPENED or the one begun; it is in the files, open or
# completed, when it was open before or a racer said it began it; no two racers
# said they began or ended it; every end said is in the files, and none more
# than the ENDS racers could make; an open session left is OPENED or WINNER's.
sessions_kept() {
    local opened=$1 began=$2 ended=$3 ends=$4 winner=$5
    local sessions=$DRIVE_DONE
    [ "$DRIVE_OPEN" = none ] || sessions=$((sessions + 1))
    ((sessions <= 1 && began <= 1 && ended <= 1 && DRIVE_DONE >= ended && DRIVE_DONE <= ends)) || return 1
    if [ "$opened" != none ] || [ "$began" = 1 ]; then [ "$sessions" = 1 ] || return 1; fi
    [ "$DRIVE_OPEN" = none ] || [ "$DRIVE_OPEN" = "${winner:-$opened}" ]
}

# round_wrong ROUND MODE WHAT: a session lost, doubled or torn, or a racer's
# word that the files belie. A strict loop
# fails at once; a measured one shows its first such round and counts them in
# RACE_WRONG, for measured_verdict once every count is out.
round_wrong() {
    if [ "$2" = strict ]; then race_fail "$1" "$3" "$RACE_CHECK_DIR" alpha.log beta.log; fi
    [ "$RACE_WRONG" = 0 ] && race_show "$1" "$3" "$RACE_CHECK_DIR" alpha.log beta.log
    RACE_WRONG=$((RACE_WRONG + 1))
    local key="WRONG: $3"
    RACE_COUNTS[$key]=$((${RACE_COUNTS[$key]:-0} + 1))
}
RACE_WRONG=0

# race_counts LABEL ROUNDS: prints the counts of the loop just run and forgets them.
race_counts() {
    local key
    echo "$1: $2 rounds"
    for key in "${!RACE_COUNTS[@]}"; do printf '  %5d  %s\n' "${RACE_COUNTS[$key]}" "$key"; done | sort -k2
    RACE_COUNTS=()
}
# measured_verdict: fails when a measured round lost, doubled or tore a session.
measured_verdict() {
    [ "$RACE_WRONG" = 0 ] || fail "$RACE_WRONG measured rounds lost, doubled or tore a session, or said a log was missing"
}
declare -A RACE_COUNTS=()

# ---- Loops ----
# Each takes ROUNDS, strict or measure, and the directories the racers run in,
# used in turn; it resets one of RACE_RESET_DIRS, in turn, before each round and
# checks RACE_CHECK_DIR after it.

# round_paused ROUND: 1 for every other round, whose racers pause.
round_paused() { echo $(($1 % 2)); }
# sweep_delay ROUND I: racer I's delay in the round: none for the first, and
# for the others every delay up to the round's sweep in turn.
sweep_delay() {
    local spread=$((RACE_SWEEP_MS + 1))
    (($1 % 2)) && spread=$((RACE_PAUSED_SWEEP_MS + 1))
    if (($2 == 1)); then echo 0; else echo $((($1 / 2 + $2) % spread)); fi
}

# wanted LOOP: true unless RACES is set and does not name LOOP.
wanted() { [ -z "${RACES:-}" ] || [[ " $RACES " == *" $1 "* ]]; }

# reset_drive ROUND new|open: the fresh drive, as RACE_CHECK_DIR shows it. A
# mount with caching can take a name for one still there and fail to create it;
# the failed open puts it right, so a second try makes it.
reset_drive() {
    local want="done=0 open=none"
    [ "$2" = open ] && want="done=0 open=alpha.log/DESIGN/09:15:00"
    for _ in 1 2 3; do
        fresh_drive "${RACE_RESET_DIRS[$1 % ${#RACE_RESET_DIRS[@]}]}" "$2" 2>/dev/null
        check_drive "$RACE_CHECK_DIR" alpha.log beta.log && [ "$DRIVE_STATE" = "$want" ] && return 0
    done
    race_fail "$1" "the drive was not reset: ${DRIVE_PROBLEM:-$DRIVE_STATE}" "$RACE_CHECK_DIR" alpha.log beta.log
}

# A begin and an end with no session open: the end finds none, or ends the session just begun.
loop_begin_end() {
    local rounds=$1 mode=$2 round
    shift 2
    local -a dirs=("$@")
    local n=${#dirs[@]}
    RACE_ENDED=$RACE_ENDED_ONCE
    for ((round = 1; round <= rounds; round++)); do
        reset_drive "$round" new
        race_reset
        RACE_PAUSED=$(round_paused "$round")
        race_run 1 "${dirs[round % n]}" "$RACE_BEGIN_AT" begin alpha.log design
        RACE_DELAY=$(sweep_delay "$round" 2) race_run 2 "${dirs[(round + 1) % n]}" "$RACE_END_AT" end
        race_wait
        judge_round "$round" "$mode" none
    done
    RACE_PAUSED=0
    race_counts "begin x end" "$rounds"
}

# Two or three ends of one open session: one ends it, the others find none.
loop_end_end() {
    local rounds=$1 mode=$2 round i
    shift 2
    local -a dirs=("$@")
    local n=${#dirs[@]}
    RACE_ENDED=$RACE_ENDED_ONCE
    for ((round = 1; round <= rounds; round++)); do
        reset_drive "$round" open
        race_reset
        RACE_PAUSED=$(round_paused "$round")
        for ((i = 1; i <= 2 + round / 2 % 2; i++)); do
            RACE_DELAY=$(sweep_delay "$round" "$i") race_run "$i" "${dirs[(round + i) % n]}" "$RACE_END_AT" end
        done
        race_wait
        judge_round "$round" "$mode" alpha.log/DESIGN/09:15:00
    done
    RACE_PAUSED=0
    race_counts "end x end (2 and 3 racers)" "$rounds"
}

# Two or three begins in one directory, on one log or on two: one begins, the others are refused.
RACE_BEGINS=("alpha.log alpha.log" "alpha.log alpha.log alpha.log" "alpha.log beta.log" "beta.log alpha.log beta.log")
loop_begin_begin() {
    local rounds=$1 mode=$2 round i
    shift 2
    local -a dirs=("$@") logs
    local n=${#dirs[@]}
    for ((round = 1; round <= rounds; round++)); do
        reset_drive "$round" new
        race_reset
        read -r -a logs <<<"${RACE_BEGINS[round / 2 % ${#RACE_BEGINS[@]}]}"
        RACE_PAUSED=$(round_paused "$round")
        for i in "${!logs[@]}"; do
            RACE_DELAY=$(sweep_delay "$round" $((i + 1))) \
                race_run $((i + 1)) "${dirs[(round + i) % n]}" "$RACE_BEGIN_AT" begin "${logs[i]}" "m$((i + 1))"
        done
        race_wait
        judge_round "$round" "$mode" none
    done
    RACE_PAUSED=0
    race_counts "begin x begin (2 and 3 racers, one log and two)" "$rounds"
}

# ---- The full-screen program as a racer ----

# Delays in microseconds of the shell's racer after the menu's key, negative
# for the key after the racer, taken in turn: the two meet where the key
# reaches the menu about as the racer has started, near 1 ms apart here.
RACE_OFFSETS=(-3000 -2000 -1500 -1250 -1000 -750 -500 -250 0 500 1000 2000)

# fire_key ROUND KEY RACER-ARGS...: the menu's KEY and racer 1 (race_run's
# arguments after I) at about the same moment.
fire_key() {
    local us=${RACE_OFFSETS[$1 % ${#RACE_OFFSETS[@]}]} key=$2 pause
    shift 2
    printf -v pause '0.%06d' "${us#-}"
    if [ "$us" -ge 0 ]; then
        send_keys "$key"
        [ "$us" = 0 ] || sleep "$pause"
        race_run 1 "$@"
    else
        race_run 1 "$@"
        sleep "$pause"
        send_keys "$key"
    fi
}

# A Start project key after the command tells when the menu is done with it:
# its prompt comes once the command has nothing to say, while a message stays
# and the key behind it goes unread.
menu_settled() { row_matches 9 '^New project filename:' || row_matches 25 'Press ESC to continue\.$'; }
menu_idle() { row_empty 9 && row_empty 10 && row_empty 25; }

# menu_result KIND WHAT: makes the menu racer 0 of the round, with status 0 when
# its command said nothing and 1 with its message, as the command line says it.
menu_result() {
    send_keys S
    wait_until 10 menu_settled || fail "the menu did not come back from $2"
    RACE_KIND[0]=$1 RACE_WANT[0]="" RACE_ARGS[0]="the menu's $2" RACE_STDOUT[0]=""
    if row_empty 25; then
        RACE_RC[0]=0 RACE_STDERR[0]="" RACE_MENU="no message"
    else
        local text
        text=$(screen_row 25)
        text=${text#"${text%%[! ]*}"}
        text=${text%--Press ESC to continue.}
        RACE_RC[0]=1 RACE_STDERR[0]="quorvant: $text" RACE_MENU="\"$text\""
    fi
    send_keys Escape
    wait_until 3 menu_idle || fail "the menu did not go back to its own after $2"
}

# start_race_menu DIR AT: the full-screen program in DIR (also its drive C:)
# with the clock at AT, pausing when RACE_PAUSED is 1.
start_race_menu() {
    racer_env "$2" $((RACE_PAUSED * RACE_PAUSE_US))
    E2E_DIR=$1 start_menu QUORVANT_DRIVE_C="$1" "${RACE_ENV[@]}" -- "$program"
}
stop_race_menu() {
    send_keys Escape
    [ "$(wait_for_exit 3)" = 0 ] || fail "ESC did not end the program"
}

# The menu's Begin session while the shell's end runs: as begin x end. The
# second half of the rounds with a menu and a racer that pause.
loop_menu_begin() {
    local rounds=$1 mode=$2 menu=$3 shell=$4 round
    RACE_ENDED=$RACE_ENDED_ONCE RACE_PAUSED=0
    start_race_menu "$menu" "$RACE_BEGIN_AT"
    for ((round = 1; round <= rounds; round++)); do
        if ((round == rounds / 2 + 1)); then
            stop_race_menu
            RACE_PAUSED=1
            start_race_menu "$menu" "$RACE_BEGIN_AT"
        fi
        reset_drive "$round" new
        race_reset
        send_keys B
        answer 9 '^Project filename:$' ALPHA.LOG "round $round: Begin session prompt"
        wait_for_row 3 10 '^Module for log entry:$' || fail "round $round: no module prompt"
        type_text DESIGN
        wait_for_row 3 10 '^Module for log entry:DESIGN$' || fail "round $round: the module was not typed"
        fire_key "$round" Enter "$shell" "$RACE_END_AT" end
        race_wait
        menu_result begin "Begin session"
        RACE_OPENS[0]=alpha.log/DESIGN/09:15:00
        judge_round "$round" "$mode" none
    done
    stop_race_menu
    RACE_PAUSED=0
    race_counts "menu's Begin session x end" "$rounds"
}

# The menu's End session while the shell's begin runs: the begin is refused,
# or begins a session of its own once the menu's is ended. The second half of
# the rounds pausing, as in loop_menu_begin.
loop_menu_end() {
    local rounds=$1 mode=$2 menu=$3 shell=$4 round
    RACE_PAUSED=0
    start_race_menu "$menu" "$RACE_END_AT"
    for ((round = 1; round <= rounds; round++)); do
        if ((round == rounds / 2 + 1)); then
            stop_race_menu
            RACE_PAUSED=1
            start_race_menu "$menu" "$RACE_END_AT"
        fi
        reset_drive "$round" open
        race_reset
        fire_key "$round" E "$shell" "$RACE_END_AT" begin alpha.log cli
        race_wait
        menu_result end "End session"
        judge_round "$round" "$mode" alpha.log/DESIGN/09:15:00
    done
    stop_race_menu
    RACE_PAUSED=0
    race_counts "menu's End session x begin" "$rounds"
}

# ---- The files ----

# check_drive DIR LOG...: the invariants that hold after any round, whoever won:
# - only the logs, ST_TIME.TMP and the lock directory .quorvant are in DIR, and
#   .quorvant holds its lock and at most the open session's note, no held file;
# - each log is its three head lines, then completed session lines, each with
#   its elapsed time equal to finish less start, then at most one open half-line,
#   last and without a line end; its total is the sum of its elapsed times;
# - ST_TIME.TMP is there exactly when some log ends in an open half-line, and
#   then it is one line naming that log and that line's start.
# On success sets DRIVE_STATE to "done=N open=LOG/MODULE/START" (open=none
# without a session), else sets DRIVE_PROBLEM and fails.
check_drive() {
    local LC_ALL=C dir=$1
    shift
    DRIVE_PROBLEM="" DRIVE_STATE=""
    local -A allowed=([ST_TIME.TMP]=1 [.quorvant]=1)
    local log path name
    for log in "$@"; do allowed[$log]=1; done
    # FUSE keeps a file removed while another program still reads it as
    # .fuse_hidden* until that program's close reaches sshfs, just after it ends.
    for path in "$dir"/* "$dir"/.*; do
        name=${path##*/}
        [ "$name" = . ] || [ "$name" = .. ] || [ ! -e "$path" ] || [[ $name == .fuse_hidden* ]] && continue
        [ -n "${allowed[$name]:-}" ] || { DRIVE_PROBLEM="a stray file $name"; return 1; }
    done
    for path in "$dir"/.quorvant/* "$dir"/.quorvant/.*; do
        name=${path##*/}
        [ "$name" = . ] || [ "$name" = .. ] || [ ! -e "$path" ] || [[ $name == .fuse_hidden* ]] && continue
        [ "$name" = lock ] || [ "$name" = session ] ||
            { DRIVE_PROBLEM="a stray file .quorvant/$name"; return 1; }
    done
    DRIVE_DONE=0 DRIVE_OPEN=none
    for log in "$@"; do check_log "$dir" "$log" || return 1; done
    if [ -e "$dir/ST_TIME.TMP" ]; then
        local start_line="" size
        IFS= read -r -d '' start_line <"$dir/ST_TIME.TMP"
        size=$(stat -c %s "$dir/ST_TIME.TMP")
        [ "$DRIVE_OPEN" != none ] || { DRIVE_PROBLEM="ST_TIME.TMP with no open half-line"; return 1; }
        local log_name=${DRIVE_OPEN%%/*} start=${DRIVE_OPEN##*/}
        [ "$start_line" = "C:\\${log_name^^} $start"$'\r\n' ] && [ "$size" = "${#start_line}" ] || {
            DRIVE_PROBLEM="ST_TIME.TMP does not name $log_name at $start"
            return 1
        }
    elif [ "$DRIVE_OPEN" != none ]; then
        DRIVE_PROBLEM="an open half-line in ${DRIVE_OPEN%%/*} with no ST_TIME.TMP"
        return 1
    fi
    DRIVE_STATE="done=$DRIVE_DONE open=$DRIVE_OPEN"
}

# check_log DIR LOG: one log's part of check_drive.
check_log() {
    local LC_ALL=C file="$1/$2"
    [ -f "$file" ] || { DRIVE_PROBLEM="$2 is gone"; return 1; }
    local -a lines
    mapfile -t lines <"$file"
    local n=${#lines[@]} size bytes=0 line
    size=$(stat -c %s "$file")
    for line in "${lines[@]}"; do bytes=$((bytes + ${#line} + 1)); done
    # One byte short when the last line has no line end; anything else is bytes the shell cannot read.
    local open_end=0
    if [ "$bytes" = $((size + 1)) ]; then open_end=1; elif [ "$bytes" != "$size" ]; then
        DRIVE_PROBLEM="$2 holds bytes that are not text"
        return 1
    fi
    local title=${2%%.*}
    printf -v title '%37s%s\r' '' "${title^^}"
    [ "$n" -ge 3 ] && [ "${lines[0]}" = "$title" ] &&
        [ "${lines[2]}" = "$RACE_HEADINGS"$'\r' ] &&
        [[ ${lines[1]} =~ ^\ \ Time\ used\ so\ far\ :([0-9]{3}):([0-5][0-9]):([0-5][0-9])$'\r'$ ]] || {
        DRIVE_PROBLEM="the head lines of $2 are damaged"
        return 1
    }
    local total=$((10#${BASH_REMATCH[1]} * 3600 + 10#${BASH_REMATCH[2]} * 60 + 10#${BASH_REMATCH[3]}))
    local sum=0 k start finish elapsed
    local hms='([0-9]{2}):([0-5][0-9]):([0-5][0-9])'
    local opening="^[A-Z0-9][A-Z0-9 ]{13} [A-Z]{3} [0-9]{1,2}, [0-9]{4} {6}$hms"
    for ((k = 3; k < n; k++)); do
        line=${lines[k]}
        if [ "$k" = $((n - 1)) ] && [ "$open_end" = 1 ]; then
            [[ $line =~ $opening$ ]] || { DRIVE_PROBLEM="line $((k + 1)) of $2 is a torn half-line"; return 1; }
            [ "$DRIVE_OPEN" = none ] || { DRIVE_PROBLEM="open half-lines in two logs"; return 1; }
            DRIVE_OPEN="$2/${line%% *}/${line: -8}"
            continue
        fi
        [[ $line =~ $opening\ {6}$hms\ {9}$hms$'\r'$ ]] || {
            DRIVE_PROBLEM="line $((k + 1)) of $2 is not a completed session line"
            return 1
        }
        local -a t=("${BASH_REMATCH[@]:1}")
        start=$((10#${t[0]} * 3600 + 10#${t[1]} * 60 + 10#${t[2]}))
        finish=$((10#${t[3]} * 3600 + 10#${t[4]} * 60 + 10#${t[5]}))
        elapsed=$((10#${t[6]} * 3600 + 10#${t[7]} * 60 + 10#${t[8]}))
        [ $(((finish - start - elapsed) % 86400)) = 0 ] || {
            DRIVE_PROBLEM="line $((k + 1)) of $2: the elapsed time is not finish less start"
            return 1
        }
        sum=$((sum + elapsed))
        DRIVE_DONE=$((DRIVE_DONE + 1))
    done
    [ "$total" = "$sum" ] || {
        DRIVE_PROBLEM="the total of $2 is ${lines[1]:20:9}, its sessions add up to $((sum / 3600)) h $((sum % 3600 / 60)) min $((sum % 60)) s"
        return 1
    }
}

# race_show ROUND WHAT DIR LOG...: prints what each racer said and the files.
race_show() {
    local round=$1 what=$2 dir=$3 i f
    shift 3
    {
        echo "---- round $round: $what ----"
        for i in "${!RACE_ARGS[@]}"; do
            echo "racer $i: ${RACE_ARGS[i]}"
            echo "  exit ${RACE_RC[i]:-?}; stdout: ${RACE_STDOUT[i]:-}; stderr: ${RACE_STDERR[i]:-}"
        done
        [ -n "${RACE_MENU:-}" ] && echo "menu: $RACE_MENU"
        echo "---- $dir ----"
        ls -la "$dir"
        for f in "$@" ST_TIME.TMP; do
            [ -e "$dir/$f" ] || continue
            echo "---- $f (cat -A) ----"
            cat -A "$dir/$f"
            echo
        done
    } >&2
}
# race_fail ROUND WHAT DIR LOG...: race_show, then fails.
race_fail() {
    race_show "$@"
    fail "round $1: $2"
}
