#!/usr/bin/env bash
# The manual page's form: its sections in the order man-pages(7) gives (other
# headings may not stand among them), no source line longer than 80 bytes,
# and no warning from groff or mandoc.
#   tests/docs/test_man_page.sh
set -u
page=$(cd "$(dirname "$0")/../.." && pwd)/docs/quorvant.1
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v groff >/dev/null || fail "groff is needed (apt-get install groff-base)"
command -v mandoc >/dev/null || fail "mandoc is needed (apt-get install mandoc)"

order=(NAME LIBRARY SYNOPSIS CONFIGURATION DESCRIPTION OPTIONS "EXIT STATUS" "RETURN VALUE"
    ERRORS ENVIRONMENT FILES ATTRIBUTES VERSIONS STANDARDS HISTORY NOTES CAVEATS BUGS EXAMPLES
    AUTHORS "REPORTING BUGS" COPYRIGHT "SEE ALSO")
last=-1
while IFS= read -r section; do
    at=-1
    for i in "${!order[@]}"; do [ "${order[i]}" = "$section" ] && at=$i; done
    [ "$at" -ge 0 ] || fail "section \"$section\" is none of man-pages(7)'s: make it a .SS"
    [ "$at" -gt "$last" ] || fail "section \"$section\" stands after one it should precede"
    last=$at
done < <(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$page")
for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    grep -qx "\.SH \"\{0,1\}$section\"\{0,1\}" "$page" || fail "the manual page has no $section"
done

long=$(LC_ALL=C awk 'length > 80 { print FILENAME ":" FNR ": " length " bytes" }' "$page")
[ -z "$long" ] || fail "lines longer than 80 bytes:
$long"

warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
warnings=$(mandoc -Tlint "$page" 2>&1)
[ -z "$warnings" ] || fail "mandoc warns: $warnings"
echo "ok: docs/quorvant.1: $(grep -c '^\.SH' "$page") sections in order, lines of 80 bytes or fewer, no warning"
