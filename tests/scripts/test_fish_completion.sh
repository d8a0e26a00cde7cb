#!/usr/bin/env bash
# The fish script the program prints: fish reads it, and `complete -C` gives
# every subcommand of `quorvant help` with its summary, the options of each,
# the choices of an option, nothing for another option's value and file names
# only where the subcommand takes them.
#   tests/scripts/test_fish_completion.sh path/to/quorvant
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v fish >/dev/null || { echo "FAIL: fish is needed (apt-get install fish)" >&2; exit 1; }
source "$top/tests/scripts/completion_lib.sh"

script=$(completion_script fish)
# fish keeps its variables and history under these; none of the user's are read or written.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
fish --no-config -n "$script" || fail "fish does not read the script"
cd "$tree"
# completes LINE WANT...: the candidates, each "WORD" or "WORD<tab>DESCRIPTION", in any order.
completes() {
    local line=$1 got want
    shift
    got=$(fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$script" "$line" | LC_ALL=C sort)
    want=$(printf '%s\n' "$@" | sed '/^$/d' | LC_ALL=C sort)
    [ "$got" = "$want" ] || fail "\"$line\" completed to:
$got
wanted:
$want"
}
mapfile -t first <<<"$SUBCOMMANDS"
completes "quorvant " "${first[@]}" $'C\tcolour screen' $'M\tmonochrome screen' $'B\tmonochrome screen'
completes "quorvant --" $'--help\tshow the usage' $'--version\tshow the version'
completes "quorvant rep" "$(grep '^report	' <<<"$SUBCOMMANDS")"
completes "quorvant report --" --by --columns $'--from\tYYYY-MM-DD' $'--to\tYYYY-MM-DD' --period --open \
    --chart --csv --decimal --calendar
# shellcheck disable=SC2046 # one candidate a word
completes "quorvant report --by " $(choices_of report --by)
completes "quorvant report --by=mo" --by=module --by=month
completes "quorvant report --by project,mo" project,module project,month
completes "quorvant report --by=project,mo" --by=project,module --by=project,month
completes "quorvant report --from "
completes "quorvant report --by week A" ALPHA.LOG
completes "quorvant export --" --csv --json $'--from\tYYYY-MM-DD' $'--to\tYYYY-MM-DD' --period
completes "quorvant status --format "
completes "quorvant status " ALPHA.LOG BETA.LOG logs/
completes "quorvant begin ."
completes "quorvant status logs/."
completes "quorvant begin B" BETA.LOG
completes "quorvant end "
completes "quorvant M "
completes "quorvant merge --" --dry-run
completes "quorvant merge --dry-run A" ALPHA.LOG
completes "quorvant help --" --bash-completion --zsh-completion --fish-completion
completes "quorvant help st" start status
completes "quorvant help report AL"
echo "fish completion: ok"
