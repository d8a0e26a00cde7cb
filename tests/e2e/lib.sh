# Helpers for driving the program in a real terminal: a private tmux server
# with one pane of exactly 80 x 25. Source this file; it cleans up at exit.

if ! command -v tmux >/dev/null; then
    echo "FAIL: tmux is needed for the terminal tests (apt-get install tmux)" >&2
    exit 1
fi

E2E_SOCKET="quorvant-e2e-$$-$RANDOM"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-e2e.XXXXXX")
E2E_PANE=main
printf 'set -g status off\nset -g default-size 80x25\nset -g history-limit 0\n' >"$E2E_WORK/tmux.conf"

e2e_tmux() { tmux -L "$E2E_SOCKET" -f "$E2E_WORK/tmux.conf" "$@"; }

e2e_cleanup() {
    e2e_tmux kill-server >/dev/null 2>&1
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

# The pane's text, one line per row.
screen_text() { e2e_tmux capture-pane -p -t "$E2E_PANE" 2>/dev/null; }
# The pane with its colours and attributes as escape sequences.
screen_escapes() { e2e_tmux capture-pane -e -p -t "$E2E_PANE" 2>/dev/null; }
# Row n (1-based) of the pane's text.
screen_row() { screen_text | sed -n "${1}p"; }
# Columns from..to (1-based) of row n, counted in characters.
screen_cut() {
    local LC_ALL=C.UTF-8 line
    line=$(screen_row "$1")
    printf '%s\n' "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}

fail() {
    echo "FAIL: $*" >&2
    echo "---- screen ----" >&2
    screen_text | sed 's/^/|/' >&2
    exit 1
}

# start_program TERM LOCALE [NAME=value ...] -- program [args ...]
# Starts the program in a fresh pane under that TERM and locale. The pane's
# terminal modes (stty -g) are saved before and after the run, and the exit
# status once it ends; the pane then stays open so its last screen can be read.
start_program() {
    local term=$1 locale=$2
    shift 2
    local -a vars=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    e2e_tmux kill-session -t "$E2E_PANE" >/dev/null 2>&1
    rm -f "$E2E_WORK/status" "$E2E_WORK/pid" "$E2E_WORK/stty.before" "$E2E_WORK/stty.after"
    {
        echo 'stty -g >"$1/stty.before"'
        printf '(echo $BASHPID >"$1/pid"; exec env -u NO_COLOR TERM=%q LANG=%q LC_ALL=%q' \
            "$term" "$locale" "$locale"
        local arg
        for arg in "${vars[@]}" "$@"; do printf ' %q' "$arg"; done
        echo ') 2>"$1/stderr"'
        echo 'echo $? >"$1/status.tmp"'
        echo 'stty -g >"$1/stty.after"'
        echo 'mv "$1/status.tmp" "$1/status"'
        echo 'exec sleep 600'
    } >"$E2E_WORK/run.sh"
    e2e_tmux new-session -d -s "$E2E_PANE" -x 80 -y 25 "bash $E2E_WORK/run.sh $E2E_WORK" ||
        fail "tmux could not start a session"
    local size
    size=$(e2e_tmux display-message -p -t "$E2E_PANE" '#{pane_width}x#{pane_height}')
    [ "$size" = "80x25" ] || fail "the pane is $size, not 80x25"
}

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, false after SECONDS.
wait_until() {
    local deadline
    deadline=$(($(date +%s%N) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1e9 }')))
    shift
    while :; do
        "$@" && return 0
        [ "$(date +%s%N)" -ge "$deadline" ] && return 1
        sleep 0.05
    done
}

has_text() { screen_text | grep -qF -- "$1"; }
row_matches() { screen_row "$1" | grep -qE -- "$2"; }

# wait_for_text SECONDS TEXT
wait_for_text() { wait_until "$1" has_text "$2"; }
# wait_for_row SECONDS ROW REGEX
wait_for_row() { wait_until "$1" row_matches "$2" "$3"; }

send_keys() { e2e_tmux send-keys -t "$E2E_PANE" "$@"; }

program_ended() { [ -f "$E2E_WORK/status" ]; }
# wait_for_exit SECONDS: prints the exit status, or fails when the program is still running.
wait_for_exit() {
    wait_until "$1" program_ended || fail "the program did not end within $1 s"
    cat "$E2E_WORK/status"
}
program_stderr() { cat "$E2E_WORK/stderr" 2>/dev/null; }
# True when the terminal modes after the run are those before it.
modes_restored() { cmp -s "$E2E_WORK/stty.before" "$E2E_WORK/stty.after"; }

# The pid of the program running in the pane.
program_pid() { cat "$E2E_WORK/pid"; }
