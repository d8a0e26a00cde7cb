#!/usr/bin/env bash
# `cmake --install` of the build that made the program, into a scratch prefix:
# the program, the help file, the manual page and the completion scripts land
# where they belong, the manual page shows without a warning, and the
# installed program finds its help file from a directory that has none.
set -u
program=$(realpath "${1:?usage: test_install.sh path/to/quorvant}")
build=$(dirname "$program")
top=$(dirname "$(realpath "$0")")/../..
source "$(dirname "$0")/lib.sh"

prefix=$E2E_WORK/prefix
cmake --install "$build" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"
for file in bin/quorvant share/quorvant/Quorva.hlp share/man/man1/quorvant.1; do
    [ -f "$prefix/$file" ] || fail "cmake --install left out $file"
done
[ -x "$prefix/bin/quorvant" ] || fail "the installed program is not executable"
expect_same "the installed help file" "$prefix/share/quorvant/Quorva.hlp" "$top/Quorva.hlp"
# Each completion where its shell looks, the very script the program prints for it.
for row in bash:bash-completion/completions/quorvant zsh:zsh/vendor-completions/_quorvant \
    fish:fish/vendor_completions.d/quorvant.fish; do
    shell=${row%%:*} file=$prefix/share/${row#*:}
    "$program" help "--$shell-completion" >"$E2E_WORK/completion.$shell"
    expect_same "the installed $shell completion" "$file" "$E2E_WORK/completion.$shell"
done
[ "$("$prefix/bin/quorvant" --version)" = "$("$program" --version)" ] ||
    fail "the installed program says $("$prefix/bin/quorvant" --version)"

# ---- The manual page: no warning from groff or man ----
page=$prefix/share/man/man1/quorvant.1
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | sed 's/.\x08//g')
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES NOTES \
    EXAMPLES "REPORTING BUGS" "SEE ALSO"; do
    grep -qx "$section" <<<"$shown" || fail "the manual page has no $section"
done
for name in QUORVANT_DRIVE_ QUORVANT_PRINTER NO_COLOR TERM ST_TIME.TMP Quorva.hlp \
    "quorvant status" "quorvant begin" "quorvant end" "quorvant report" "quorvant export" \
    "quorvant help"; do
    grep -qF "$name" <<<"$shown" || fail "the manual page does not name $name"
done

# ---- Help from a directory without Quorva.hlp ----
drive=$E2E_WORK/drive
mkdir -p "$drive/WORK"
E2E_DIR=$drive/WORK start_menu QUORVANT_DRIVE_C="$drive" -- "$prefix/bin/quorvant"
send_keys H
wait_until 3 cut_is 11 2 14 'QUORVANT HELP' || fail "the installed program's Help did not show"
send_keys Escape
wait_until 3 rows_empty 10 25 || fail "Help did not close"
send_keys Escape
[ "$(wait_for_exit 3)" = 0 ] || fail "ESC did not end the installed program with status 0"
[ -z "$(ls -A "$drive/WORK")" ] || fail "files were left in the working directory: $(ls -A "$drive/WORK")"
