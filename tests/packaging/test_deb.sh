#!/usr/bin/env bash
# The Debian package made by `cpack -G DEB` in a build tree: its name, its
# declared dependencies, lintian without errors or missing hardening,
# installable by apt-get, and unpacked into a scratch root, a program that runs
# with its manual page and help file in place. Needs root (for lintian's and
# apt-get's view of the system as a real install would have it); otherwise it
# says SKIP.
#   tests/packaging/test_deb.sh BUILD-DIR
set -uo pipefail
build=$(realpath "${1:?usage: test_deb.sh BUILD-DIR}")
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the Debian package is tested only as root"
    exit 0
fi
source "$(dirname "$0")/../e2e/lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-deb-test.XXXXXX")
trap 'e2e_cleanup; rm -rf "$work"' EXIT

deb=$build/quorvant_1.00_amd64.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || fail "cpack failed: $(cat "$work/cpack.log")"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$build"/*.deb 2>/dev/null)"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libtinfo6 libc6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends does not name $lib: $depends"
done
# The C++ runtime is linked in: the package needs none installed.
if grep -q '\blibstdc++6\b' <<<"$depends"; then fail "Depends names libstdc++6: $depends"; fi
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q '\bbash-completion\b' <<<"$recommends" || fail "Recommends does not name bash-completion: $recommends"

# Info tags shown too: lintian reports a missing hardening feature (relro, bindnow, fortify, pie) as one.
lintian --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E:' "$work/lintian.log"; then fail "lintian reports errors: $(cat "$work/lintian.log")"; fi
if grep -q '^.: quorvant: hardening-' "$work/lintian.log"; then
    fail "the program lacks hardening: $(grep ': hardening-' "$work/lintian.log")"
fi
grep '^W:' "$work/lintian.log" || true

apt-get install --simulate -qq "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get would not install it: $(cat "$work/apt.log")"

root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
for file in usr/bin/quorvant usr/share/quorvant/Quorva.hlp usr/share/man/man1/quorvant.1.gz \
    usr/share/bash-completion/completions/quorvant usr/share/zsh/vendor-completions/_quorvant \
    usr/share/fish/vendor_completions.d/quorvant.fish usr/share/doc/quorvant/copyright \
    usr/share/doc/quorvant/changelog.gz; do
    [ -f "$root/$file" ] || fail "the package has no /$file"
done
# The licence in the copyright file is LICENSE's, word for word.
copyright=$root/usr/share/doc/quorvant/copyright
diff <(awk '/^License: Expat$/ { n++; next } n == 2' "$copyright" | sed 's/^ //; s/^\.$//') \
    <(sed '1,/^Copyright/d' "$(dirname "$0")/../../LICENSE" | sed '1{/^$/d}') >"$work/license.diff" ||
    fail "the copyright file's Expat text is not LICENSE's: $(cat "$work/license.diff")"
version=$("$root/usr/bin/quorvant" --version) || fail "the packaged program does not run"
[ "$version" = "$("$build/quorvant" --version)" ] || fail "the packaged program says $version"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/quorvant.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns about the packaged page: $warnings"

# Help from a directory without a help file finds the packaged one.
mkdir -p "$work/drive/WORK"
E2E_DIR=$work/drive/WORK start_menu QUORVANT_DRIVE_C="$work/drive" -- "$root/usr/bin/quorvant"
send_keys H
wait_until 3 cut_is 11 2 14 'QUORVANT HELP' || fail "the packaged program's Help did not show"
send_keys Escape Escape
[ "$(wait_for_exit 3)" = 0 ] || fail "the packaged program did not end with status 0"
echo "package: $(basename "$deb") ok (Depends: $depends)"
