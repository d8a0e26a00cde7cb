#!/usr/bin/env bash
# The shell examples of README.md, docs/quorvant.1 and the guides in docs/
# print what they show.
#
# An example is a block whose first line starts with "$ ": in the README an
# indented block (a blank line ends it) or a fenced one, in the manual page an
# .EX block, its roff escapes read as man shows them (a line that ends in \c
# goes on in the next, so that no source line need pass 80 bytes). Other blocks (screens,
# install steps, commands without "$ ") are not run. Each "$ " line is run by
# bash, and what it writes on stdout and stderr together must be the lines
# under it, up to the next "$ " line or the end of the block (a CR that ends a
# line, as CSV's do, is not shown).
#
# Each document runs its examples in order in a scratch drive of its own, each
# example in a new shell started in ~/work, with HOME shown as /home/u, drive
# C: mapped to ~/work (the README's quick start) and the program's clock
# stopped at the moment in the table below, which the document states.
# A difference fails with a unified diff against the document's lines.
set -u
program=$(realpath "${1:?usage: test_doc_examples.sh path/to/quorvant}")
top=$(cd "$(dirname "$0")/../.." && pwd)
faketime_lib=${E2E_FAKETIME_LIB:-/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1}

# document|format|clock
documents=(
    "README.md|markdown|2026-12-22 10:45:30"
    "docs/quorvant.1|roff|2026-12-22 10:45:30"
    "docs/dos-names.md|markdown|2026-12-22 10:45:30"
    "docs/sharing.md|markdown|2026-12-22 10:45:30"
)

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-doc-test.XXXXXX")
work=$(realpath "$work")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$faketime_lib" ] || fail "libfaketime is needed (apt-get install faketime)"

# extract FORMAT FILE DECODED: prints the examples' lines, one record a line:
#   X<TAB>LINE                      an example begins at LINE
#   C<TAB>LINE<TAB>INDENT<TAB>TEXT  a command, without its "$ "
#   O<TAB>LINE                      a line of output shown
#   E<TAB>LINE<TAB>TEXT             a line the test cannot read
# and writes the document to DECODED, line for line but for the lines a \c
# joins, with the examples' lines as the reader sees them. LINE is DECODED's
# line, but an error's LINE is the document's.
extract() {
    awk -v format="$1" -v decoded="$3" '
        BEGIN {
            split("ti ~ aq \047 dq \" ha ^ ga ` rs \\ em \342\200\224 en \342\200\223", t, " ")
            for (i = 1; i < 16; i += 2) glyph[t[i]] = t[i + 1]
            # Glyphs named in brackets: the shades of report --calendar.
            split("u2591 \342\226\221 u2592 \342\226\222 u2593 \342\226\223 u2588 \342\226\210", t, " ")
            for (i = 1; i < 8; i += 2) named[t[i]] = t[i + 1]
        }
        # A roff text line as man shows it; unknown escapes are reported.
        function unroff(s, n,   out, c, i) {
            out = ""
            for (i = 1; i <= length(s); i++) {
                c = substr(s, i, 1)
                if (c != "\\") { out = out c; continue }
                c = substr(s, ++i, 1)
                if (c == "-" || c == "e" || c == "\\") out = out (c == "-" ? "-" : "\\")
                else if (c == "&" || c == "%") continue
                else if (c == " ") out = out " "
                else if (c == "(" && (substr(s, i + 1, 2) in glyph)) { out = out glyph[substr(s, i + 1, 2)]; i += 2 }
                else if (c == "[" && (substr(s, i + 1, 5) in named) && substr(s, i + 6, 1) == "]") { out = out named[substr(s, i + 1, 5)]; i += 6 }
                else if (c == "f" && substr(s, i + 1, 1) ~ /[BIRP]/) i++
                else { bad[n] = "unknown escape \\" c; return out }
            }
            return out
        }
        function emit(s) { print s > decoded; written++ }
        function begin_block() { count = 0; inblock = 1; request = 0; base = written }
        function add(n, raw, shown) { ++count; num[count] = n; rawline[count] = raw; text[count] = shown }
        function end_block(indent,   i, session) {
            session = count > 0 && substr(text[1], 1, 2) == "$ "
            if (session) {
                print "X\t" base + 1
                if (request) print "E\t" request "\ta request inside an example"
                for (i = 1; i <= count; i++) {
                    if (num[i] in bad) print "E\t" num[i] "\t" bad[num[i]]
                    if (substr(text[i], 1, 2) == "$ ") print "C\t" base + i "\t" indent "\t" substr(text[i], 3)
                    else print "O\t" base + i
                }
            }
            for (i = 1; i <= count; i++) emit(session ? indent text[i] : rawline[i])
            inblock = 0
        }
        # True when the roff line s ends in the escape \c, not in an escaped backslash and c.
        function continues(s,   n) {
            if (substr(s, length(s), 1) != "c") return 0
            for (n = 0; substr(s, length(s) - 1 - n, 1) == "\\"; n++) {}
            return n % 2 == 1
        }
        format == "markdown" {
            if (fence != "") {
                if ($0 ~ ("^ *" fence)) { end_block(""); emit($0); fence = ""; blank = 0; next }
                add(NR, $0, $0)
                next
            }
            if (match($0, /^ ? ? ?(```|~~~)/)) {
                if (inblock) end_block("    ")
                emit($0)
                fence = substr($0, RLENGTH - 2, 3)
                begin_block()
                next
            }
            if ($0 ~ /^    / && (inblock || blank)) {
                if (!inblock) begin_block()
                add(NR, $0, substr($0, 5))
                next
            }
            if (inblock) end_block("    ")
            blank = $0 ~ /^[ \t]*$/
            emit($0)
            next
        }
        format == "roff" {
            if (!inblock) {
                emit($0)
                if ($0 ~ /^\.EX/) begin_block()
                next
            }
            if (joined == "" && $0 ~ /^\.EE/) { end_block(""); emit($0); next }
            if (joined == "" && $0 ~ /^[.\047]/) { if (!request) request = NR; add(NR, $0, $0); next }
            if (joined == "") first = NR
            joined = joined $0
            if (continues(joined)) { joined = substr(joined, 1, length(joined) - 2); next }
            add(first, joined, unroff(joined, first))
            joined = ""
            next
        }
        END { if (inblock) end_block(fence == "" ? "    " : "") }
    ' "$2"
}

# run_example DIR HOME N: runs the commands of example N (DIR/example.N,
# one a line) in a new shell; their outputs go to DIR/out.N.K, K from 1.
run_example() {
    local dir=$1 home=$2 n=$3 marker="@@doc-example-$$-$RANDOM@@"
    {
        printf 'cd %q || exit 1\n' "$home/work"
        local cmd
        while IFS= read -r cmd; do
            printf 'printf "%%s\\n" %q\n' "$marker"
            printf 'eval %q\n' "$cmd"
        done <"$dir/example.$n"
        printf 'printf "%%s\\n" %q\n' "$marker"
    } >"$dir/script.$n"
    env -i PATH="$dir/bin:/usr/local/bin:/usr/bin:/bin" HOME="$home" LC_ALL=C.UTF-8 TZ=UTC \
        QUORVANT_DRIVE_C="$home/work" QUORVANT_PRINTER="$dir/lpt1.txt" \
        bash --noprofile --norc -c "$(cat "$dir/script.$n")" bash </dev/null >"$dir/raw.$n" 2>&1
    # Split at the markers; the scratch directory's path shows as the host's /home/u.
    awk -v marker="$marker" -v scratch="$dir" -v out="$dir/out.$n." '
        function shown(s,   at) {
            while ((at = index(s, scratch)) > 0) s = substr(s, 1, at - 1) substr(s, at + length(scratch))
            sub(/\r$/, "", s)
            return s
        }
        {
            at = index($0, marker)
            if (at == 0) { print shown($0) > (out k); next }
            if (at > 1) print shown(substr($0, 1, at - 1)) > (out k)
            if (k) close(out k)
            k++
            printf "" > (out k)
        }
    ' "$dir/raw.$n"
}

# check_document DOC FORMAT CLOCK: true when every example prints what DOC shows.
check_document() {
    local doc=$1 format=$2 clock=$3
    local dir=$work/${doc//\//_}
    local home=$dir/home/u
    mkdir -p "$home/work" "$dir/bin"
    {
        echo '#!/bin/sh'
        printf 'export LD_PRELOAD=%q FAKETIME=%q FAKETIME_DONT_FAKE_MONOTONIC=1\n' "$faketime_lib" "$clock"
        # A sanitizer build must be told that a preloaded library before its runtime is wanted.
        # shellcheck disable=SC2016 # expanded by the wrapper
        echo 'export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"'
        printf 'exec %q "$@"\n' "$program"
    } >"$dir/bin/quorvant"
    chmod +x "$dir/bin/quorvant"

    extract "$format" "$top/$doc" "$dir/expected" >"$dir/records"
    if grep -q '^E' "$dir/records"; then
        awk -F '\t' -v doc="$doc" '$1 == "E" { print "FAIL: " doc ":" $2 ": " $3 }' "$dir/records" >&2
        return 1
    fi
    local examples
    examples=$(grep -c '^X' "$dir/records")
    if [ "$examples" = 0 ]; then
        echo "FAIL: $doc: no example found (a block whose first line starts with \"\$ \")" >&2
        return 1
    fi
    awk -F '\t' -v dir="$dir" '
        $1 == "X" { n++ }
        $1 == "C" { print $4 > (dir "/example." n) }
    ' "$dir/records"
    local n
    for n in $(seq "$examples"); do run_example "$dir" "$home" "$n"; done

    # The document again, each command followed by what it printed.
    awk -F '\t' -v dir="$dir" '
        NR == FNR {
            if ($1 == "X") { n++; k = 0 }
            else if ($1 == "C") { command[$2] = dir "/out." n "." ++k; indent[$2] = $3 }
            else if ($1 == "O") shown[$2] = 1
            next
        }
        FNR in shown { next }
        { print }
        FNR in command {
            while ((getline line < command[FNR]) > 0) print (line == "" ? "" : indent[FNR] line)
            close(command[FNR])
        }
    ' "$dir/records" "$dir/expected" >"$dir/actual"
    if ! diff -u --label "$doc" --label "$doc, as the program prints it" \
        "$dir/expected" "$dir/actual" >"$dir/diff"; then
        echo "FAIL: $doc: what the examples print differs from what the document shows (- shown, + printed):" >&2
        cat "$dir/diff" >&2
        return 1
    fi
    echo "ok: $doc: $examples examples, $(grep -c '^C' "$dir/records") commands"
}

status=0
for entry in "${documents[@]}"; do
    IFS='|' read -r doc format clock <<<"$entry"
    check_document "$doc" "$format" "$clock" || status=1
done
exit "$status"
