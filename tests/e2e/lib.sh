# shellcheck shell=bash
# Helpers for driving the program in a real terminal: a private tmux server
# with one pane of exactly 80 x 25. Source this file; it cleans up at exit.

if ! command -v tmux >/dev/null; then
    echo "FAIL: tmux is needed for the terminal tests (apt-get install tmux)" >&2
    exit 1
fi

E2E_SOCKET="quorvant-e2e-$$-$RANDOM"
E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-e2e.XXXXXX")
E2E_PANE=main
# exit-empty off: between two runs the server must not be shutting down while
# the next session is asked for, or tmux answers "server exited unexpectedly".
printf 'set -g exit-empty off\nset -g status off\nset -g default-size 80x25\nset -g history-limit 0\n' >"$E2E_WORK/tmux.conf"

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
# The pane has E2E_ROWS rows (25 unless set); the program starts in E2E_DIR
# when that is set, else in the current directory.
start_program() {
    local term=$1 locale=$2
    shift 2
    local -a vars=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    # Printed logs must not land in the user's home directory.
    [[ " ${vars[*]} " == *" QUORVANT_PRINTER="* ]] || vars+=("QUORVANT_PRINTER=$E2E_WORK/lpt1.txt")
    e2e_tmux kill-session -t "$E2E_PANE" >/dev/null 2>&1
    rm -f "$E2E_WORK/status" "$E2E_WORK/pid" "$E2E_WORK/stty.before" "$E2E_WORK/stty.after"
    {
        [ -n "${E2E_DIR:-}" ] && printf 'cd %q || exit 1\n' "$E2E_DIR"
        echo 'stty -g >"$1/stty.before"'
        # Signals that dump core must not leave core files in the drive.
        echo 'ulimit -c 0'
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
    local rows=${E2E_ROWS:-25}
    # A server still starting up or going away under load can refuse once.
    local try
    for try in 1 2 3 4 5; do
        e2e_tmux new-session -d -s "$E2E_PANE" -x 80 -y "$rows" "bash $E2E_WORK/run.sh $E2E_WORK" && break
        [ "$try" = 5 ] && fail "tmux could not start a session"
        e2e_tmux kill-session -t "$E2E_PANE" >/dev/null 2>&1
        sleep 0.2
    done
    local size
    size=$(e2e_tmux display-message -p -t "$E2E_PANE" '#{pane_width}x#{pane_height}')
    [ "$size" = "80x$rows" ] || fail "the pane is $size, not 80x$rows"
}

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, false after SECONDS.
wait_until() {
    local deadline
    deadline=$(($(date +%s%N) + $(awk -v s="$1" 'BEGIN { printf "%.0f", s * 1e9 }')))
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

# ---- Terminal configurations ----

# Each configuration is TERM:LOCALE. xterm-256color has 16 colours; linux has
# 8, bright foregrounds shown bold; the C locale has no UTF-8, so frames are
# drawn with ASCII look-alikes.
E2E_CONFIGS=${E2E_CONFIGS:-"xterm-256color:C.UTF-8 linux:C.UTF-8 xterm-256color:C"}

# use_config TERM:LOCALE sets E2E_TERM, E2E_LOCALE, E2E_UTF8 (1 or 0) and E2E_COLOURS (8 or 16).
use_config() {
    E2E_TERM=${1%%:*}
    E2E_LOCALE=${1#*:}
    case $E2E_LOCALE in *UTF-8* | *utf8*) E2E_UTF8=1 ;; *) E2E_UTF8=0 ;; esac
    case $E2E_TERM in linux) E2E_COLOURS=8 ;; *) E2E_COLOURS=16 ;; esac
}
use_config "${E2E_CONFIGS%% *}"

# glyph UTF8-FORM ASCII-FORM: the form the current locale shows.
glyph() { if [ "$E2E_UTF8" = 1 ]; then printf '%s' "$1"; else printf '%s' "$2"; fi; }

# ---- A fixed clock ----

E2E_FAKETIME_LIB=${E2E_FAKETIME_LIB:-/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1}

# fake_clock 'YYYY-MM-DD hh:mm:ss' fills E2E_CLOCK with the settings that stop the
# program's clock at that moment; pass "${E2E_CLOCK[@]}" to start_program. The
# monotonic clock stays real: the key decoder times a lone ESC with it.
fake_clock() {
    [ -f "$E2E_FAKETIME_LIB" ] || fail "libfaketime is needed (apt-get install faketime)"
    # shellcheck disable=SC2034 # read by the scripts
    # A sanitizer build must be told that a preloaded library before its runtime is wanted.
    E2E_CLOCK=("LD_PRELOAD=$E2E_FAKETIME_LIB" "FAKETIME=$1" FAKETIME_DONT_FAKE_MONOTONIC=1
        "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
}

# ---- Driving the program ----

# start_menu [NAME=value ...] -- program [args ...]: start_program under the
# current configuration, a key to cut the start-up box short, then the menu.
start_menu() {
    start_program "$E2E_TERM" "$E2E_LOCALE" "$@"
    # Under libfaketime the box's pauses end at once, so the menu may come first.
    wait_until 3 splash_or_menu || fail "[$E2E_TERM $E2E_LOCALE] no start-up box"
    send_keys x
    wait_until 3 menu_shown || fail "[$E2E_TERM $E2E_LOCALE] no menu"
}
splash_or_menu() { has_text "IBM-PC and Compatibles" || menu_shown; }
menu_shown() {
    row_matches 1 '^        QUORVANT' && row_matches 7 'ESCape' && row_matches 8 "^$(glyph ╚ '\+')"
}

# Types text literally (no key names).
type_text() { send_keys -l -- "$1"; }

# answer ROW REGEX TEXT WHAT: once ROW matches REGEX, types TEXT and Enter.
answer() {
    wait_for_row 3 "$1" "$2" || fail "no $4"
    type_text "$3"
    send_keys Enter
}

# start_project FILE TITLE [TAG]: answers Start project's two prompts.
start_project() {
    local tag=${3:+[$3] }
    send_keys S
    answer 9 '^New project filename: ?$' "$1" "${tag}Start project prompt"
    answer 10 '^Name of new project: ?$' "$2" "${tag}project name prompt"
}

# begin_session FILE MODULE [TAG]: answers Begin session's two prompts.
begin_session() {
    local tag=${3:+[$3] }
    send_keys B
    answer 9 '^Project filename:$' "$1" "${tag}Begin session prompt"
    answer 10 '^Module for log entry:$' "$2" "${tag}module prompt"
}

# The text of row 25 (trailing blanks dropped) while MESSAGE is shown.
message_row() {
    local LC_ALL=C.UTF-8 line="$1--Press ESC to continue."
    line=${line:0:80}
    line="$(printf '%*s' $(((80 - ${#line}) / 2)) '')$line"
    line=${line:0:79}
    printf '%s\n' "${line%"${line##*[! ]}"}"
}
message_shown() { [ "$(screen_row 25)" = "$(message_row "$1")" ]; }
# expect_message WHAT MESSAGE: the message stands on row 25 within 3 s, white on red.
expect_message() {
    wait_until 3 message_shown "$2" ||
        fail "$1: row 25 is \"$(screen_row 25)\", wanted \"$(message_row "$2")\""
    local column
    column=$(($(message_row "$2" | sed 's/[^ ].*//' | wc -c)))
    check_cell "$1: message" 25 "$column" 15 4
}
# dismiss: ESC on a message; row 25 empties.
dismiss() {
    send_keys Escape
    wait_until 3 row_empty 25 || fail "the message on row 25 did not go on ESC"
}
row_empty() { [ -z "$(screen_row "$1" | tr -d ' ')" ]; }
rows_empty() {
    local row
    for row in $(seq "$1" "$2"); do row_empty "$row" || return 1; done
}

# ---- Colours of cells ----

# cell_colour ROW COLUMN: the cell's colours as DOS colours "FG/BG" (0..15 and
# 0..7), read back from the terminal. Under 8 colours a bold foreground counts
# as bright; "d" stands for the terminal's default colour, "r" is appended for
# inverse video.
cell_colour() {
    screen_escapes | perl -CSD -e '
        my ($row, $col, $eight) = @ARGV;
        my @dos = (0, 4, 2, 6, 1, 5, 3, 7);    # ANSI and DOS orders, each the other inverted
        my ($fg, $bg, $bold, $rev) = (-1, -1, 0, 0);
        my $r = 0;
        while (my $line = <STDIN>) {
            chomp $line;
            $r++;
            my $c = 0;
            while (length $line) {
                if ($line =~ s/^\e\[([0-9;]*)m//) {
                    my @p = split /;/, ($1 eq "" ? "0" : $1);
                    while (@p) {
                        my $n = shift @p;
                        if ($n == 0) { ($fg, $bg, $bold, $rev) = (-1, -1, 0, 0) }
                        elsif ($n == 1) { $bold = 1 }
                        elsif ($n == 22) { $bold = 0 }
                        elsif ($n == 7) { $rev = 1 }
                        elsif ($n == 27) { $rev = 0 }
                        elsif ($n >= 30 && $n <= 37) { $fg = $n - 30 }
                        elsif ($n >= 90 && $n <= 97) { $fg = $n - 82 }
                        elsif ($n == 39) { $fg = -1 }
                        elsif ($n >= 40 && $n <= 47) { $bg = $n - 40 }
                        elsif ($n >= 100 && $n <= 107) { $bg = $n - 92 }
                        elsif ($n == 49) { $bg = -1 }
                        elsif ($n == 38 || $n == 48) {
                            my $kind = shift @p;
                            my $v = $kind == 5 ? shift @p : -1;
                            splice @p, 0, 3 if $kind == 2;
                            if ($n == 38) { $fg = $v } else { $bg = $v }
                        }
                    }
                    next;
                }
                $line =~ s/^\e[^a-zA-Z]*[a-zA-Z]// and next;
                $line =~ s/^.//s;
                $c++;
                if ($r == $row && $c == $col) {
                    my $f = $fg < 0 ? "d" : $dos[$fg & 7] + ($fg & 8);
                    $f = $dos[$fg & 7] + 8 if $eight && $bold && $fg >= 0;
                    my $b = $bg < 0 ? "d" : $dos[$bg & 7] + ($bg & 8);
                    print "$f/$b", ($rev ? "r" : ""), "\n";
                    exit 0;
                }
            }
        }
        print "none\n";
    ' "$1" "$2" "$([ "$E2E_COLOURS" = 8 ] && echo 1 || echo 0)"
}
# check_cell WHAT ROW COLUMN FG BG: the cell shows DOS colour FG on BG.
check_cell() {
    local got
    got=$(cell_colour "$2" "$3")
    [ "$got" = "$4/$5" ] ||
        fail "[$E2E_TERM $E2E_LOCALE] $1: cell ($2, $3) \"$(screen_cut "$2" "$3" "$3")\" is $got, wanted $4/$5"
}

# ---- Files ----

# expect_bytes WHAT FILE FORMAT [ARGS...]: FILE holds exactly what printf FORMAT ARGS gives.
expect_bytes() {
    local what=$1 file=$2
    shift 2
    # shellcheck disable=SC2059
    printf -- "$@" >"$E2E_WORK/expected"
    expect_same "$what" "$file" "$E2E_WORK/expected"
}
# expect_same WHAT FILE REFERENCE: FILE holds exactly the bytes of REFERENCE.
expect_same() {
    [ -f "$2" ] || fail "$1: $2 does not exist"
    cmp -s "$3" "$2" && return 0
    {
        echo "FAIL: $1: $2 differs from what was expected"
        echo "---- expected ($(wc -c <"$3") bytes) ----"
        od -An -c "$3"
        echo "---- found ($(wc -c <"$2") bytes) ----"
        od -An -c "$2"
    } >&2
    exit 1
}

# ---- Terminal state ----

# The pane's terminal flags: alternate screen, cursor shown, keypad modes.
# What a shell's terminal shows of the modes terminal_flags reads.
shell_flags="alt=0 cursor=1 keypad=0/0"
# expect_restored WHAT STATUS: the program ended with STATUS and left the
# terminal as it found it ($tag names the configuration in the message).
expect_restored() {
    local status
    status=$(wait_for_exit 3)
    [ "$status" = "$2" ] || fail "[${tag:-}] $1: exit status $status, wanted $2"
    modes_restored || fail "[${tag:-}] $1: stty -g differs: $(cat "$E2E_WORK/stty.before") before, $(cat "$E2E_WORK/stty.after") after"
    [ "$(terminal_flags)" = "$shell_flags" ] || fail "[${tag:-}] $1: terminal left as $(terminal_flags)"
}
terminal_flags() {
    e2e_tmux display-message -p -t "$E2E_PANE" \
        'alt=#{alternate_on} cursor=#{cursor_flag} keypad=#{keypad_flag}/#{keypad_cursor_flag}'
}
# cut_is ROW FROM TO TEXT: columns FROM..TO of ROW hold TEXT.
cut_is() { [ "$(screen_cut "$1" "$2" "$3")" = "$4" ]; }
# resize_to ROWS: the pane becomes 80 x ROWS, as when the user resizes the terminal.
resize_to() {
    e2e_tmux resize-window -t "$E2E_PANE" -x 80 -y "$1" || fail "tmux could not resize the window"
}
