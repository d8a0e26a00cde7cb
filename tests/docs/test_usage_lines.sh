#!/usr/bin/env bash
# The usage lines of `quorvant help`, the manual page's SYNOPSIS and the
# README's list of subcommands say the same, so that none drifts from the
# program:
# - the SYNOPSIS as man shows it is `quorvant --help`'s usage (its first two
#   lines), then every line `quorvant help` prints for a subcommand's usage,
#   word for word and in the same order;
# - the README's section "The command line" has one item for each subcommand,
#   in help's order, "- `quorvant NAME USAGE`: what it does", where USAGE is
#   one of the subcommand's usage lines in which "[OPTION...]" may stand for a
#   run of optional options ("[--at TIME] [--overlap]").
#   tests/docs/test_usage_lines.sh path/to/quorvant
set -u
program=$(realpath "${1:?usage: test_usage_lines.sh path/to/quorvant}")
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-usage-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v groff >/dev/null || fail "groff is needed (apt-get install groff-base)"

"$program" help >"$work/help" || fail "quorvant help failed"
sed -n 's/^  \(quorvant [a-z].*\)/\1/p' "$work/help" >"$work/usage"
[ -s "$work/usage" ] || fail "quorvant help shows no usage line: $(cat "$work/help")"
"$program" --help | head -n 1 >"$work/program" || fail "quorvant --help failed"

# ---- The manual page's SYNOPSIS, one line for each .SY ----
groff -man -Tutf8 -P-cbou -rLL=2000n "$top/docs/quorvant.1" 2>"$work/groff.err" |
    awk '/^SYNOPSIS$/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF { sub(/^ +/, ""); gsub(/ +/, " "); print }' \
        >"$work/synopsis"
[ -s "$work/synopsis" ] || fail "the manual page shows no SYNOPSIS: $(cat "$work/groff.err")"
{
    head -n 2 "$work/synopsis" | sed '2s/^quorvant //' | paste -sd '\t' | sed 's/\t/ | /; s/^/Usage: /'
} >"$work/synopsis.program"
diff -u --label "quorvant --help" --label "docs/quorvant.1, SYNOPSIS" \
    "$work/program" "$work/synopsis.program" >"$work/diff" ||
    fail "the SYNOPSIS's first two lines are not the program's usage:
$(cat "$work/diff")"
tail -n +3 "$work/synopsis" >"$work/synopsis.subcommands"
diff -u --label "quorvant help" --label "docs/quorvant.1, SYNOPSIS" \
    "$work/usage" "$work/synopsis.subcommands" >"$work/diff" ||
    fail "the SYNOPSIS and quorvant help differ (- help, + manual page):
$(cat "$work/diff")"

# ---- The README's list ----
awk '/^## / { on = ($0 == "## The command line"); next }
     on && /^- `quorvant / { line = $0; sub(/^- `/, "", line); sub(/`.*/, "", line); print FNR "\t" line }' \
    "$top/README.md" >"$work/readme"
[ -s "$work/readme" ] || fail "README.md has no list of subcommands under \"## The command line\""
awk -F '\t' '
    # The words of a usage, a bracketed or parenthesized group as one.
    function groups(s, g,   n, depth, i, c, cur) {
        n = 0; depth = 0; cur = ""
        for (i = 1; i <= length(s); i++) {
            c = substr(s, i, 1)
            if (c == " " && depth == 0) { if (cur != "") g[++n] = cur; cur = ""; continue }
            if (c == "[" || c == "(") depth++
            if (c == "]" || c == ")") depth--
            cur = cur c
        }
        if (cur != "") g[++n] = cur
        return n
    }
    # True when the README line r shows the usage line u.
    function shows(r, u,   R, U, nr, nu, i, j) {
        nr = groups(r, R); nu = groups(u, U)
        for (i = j = 1; j <= nr; j++) {
            if (i <= nu && R[j] == U[i]) { i++; continue }
            if (R[j] != "[OPTION...]" || i > nu || U[i] !~ /^\[-/) return 0
            while (i <= nu && U[i] ~ /^\[-/) i++
        }
        return i > nu
    }
    FILENAME == ARGV[1] {
        split($0, w, " ")
        if (!(w[2] in forms)) order[++names] = w[2]
        forms[w[2]] = forms[w[2]] "\n" $0
        next
    }
    {
        split($2, w, " ")
        name = w[2]; n++
        if (name != order[n]) {
            printf "README.md:%s: \"%s\" stands where help has %s\n", $1, $2, (n <= names ? "\"" order[n] "\"" : "no more"); bad = 1
            exit
        }
        k = split(substr(forms[name], 2), list, "\n"); ok = 0
        for (i = 1; i <= k; i++) if (shows($2, list[i])) ok = 1
        if (!ok) {
            printf "README.md:%s: \"%s\" is none of help'"'"'s usage lines for %s:%s\n", $1, $2, name, forms[name]
            bad = 1
        }
    }
    END {
        if (!bad && n < names) { printf "README.md: the list lacks \"%s\"\n", order[n + 1]; bad = 1 }
        exit bad
    }
' "$work/usage" "$work/readme" >"$work/readme.diff" ||
    fail "the README's subcommands and quorvant help differ:
$(cat "$work/readme.diff")"
echo "ok: the SYNOPSIS has $(wc -l <"$work/synopsis") lines, the README $(wc -l <"$work/readme") subcommands, as quorvant help"
