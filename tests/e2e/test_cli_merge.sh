#!/usr/bin/env bash
# merge as git's merge driver, set up with docs/sharing.md's own lines in two
# clones of one repository, and merge of a sync tool's conflict copy, with
# check naming the double entries a merge brings.
set -u
program=$(realpath "${1:?usage: test_cli_merge.sh path/to/quorvant}")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cli_lib.sh"
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v git >/dev/null || fail "git is needed (apt-get install git)"

drive=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-drive.XXXXXX")
drive=$(realpath "$drive")
trap 'e2e_cleanup; rm -rf "$drive"' EXIT
export QUORVANT_DRIVE_C=$drive
# git finds the driver by its name on the PATH, as a user's shell does.
mkdir -p "$drive/bin" "$drive/home"
printf '#!/bin/sh\nexec %q "$@"\n' "$program" >"$drive/bin/quorvant"
chmod +x "$drive/bin/quorvant"
export PATH="$drive/bin:$PATH" HOME="$drive/home" GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=tester GIT_AUTHOR_EMAIL=t@example.org
export GIT_COMMITTER_NAME=tester GIT_COMMITTER_EMAIL=t@example.org

# docs/sharing.md's setup, after its git init: the lines that follow it in its block.
setup=$(awk '
    /^    \$ git init -q -b main team/ { inblock = 1; next }
    inblock && /^    \$ / { print substr($0, 7); next }
    inblock { exit }
' "$top/docs/sharing.md")
grep -q 'merge.quorvant.driver' <<<"$setup" || fail "no setup found in docs/sharing.md: $setup"

# line MODULE DATE START [FINISH ELAPSED]: a session line as the program writes it, open without a finish.
line() {
    printf '%-15s%s%14s' "$1" "$2" "$3"
    [ $# -lt 5 ] || printf '%14s%17s' "$4" "$5"
}
DESIGN=$(line DESIGN 'MAR 7, 1988' 09:00:00 10:00:00 01:00:00)
CODE=$(line CODE 'MAR 7, 1988' 13:00:00 14:30:00 01:30:00)
TEST=$(line TEST 'MAR 8, 1988' 08:00:00 08:30:00 00:30:00)
REVIEW=$(line REVIEW 'MAR 8, 1988' 10:00:00 12:00:00 02:00:00)
# log TOTAL LINE...: ALPHA.LOG holding those lines, the last left open when it has no finish.
log() {
    local total=$1
    shift
    head_lines ALPHA "$total"
    local l
    for l in "$@"; do
        if [ ${#l} -gt 40 ]; then printf '%s\r\n' "$l"; else printf '%s' "$l"; fi
    done
}

# clones NAME TOTAL LINE...: a bare origin holding ALPHA.LOG and two clones a and b of it.
clones() {
    local at=$drive/$1
    rm -rf "$at" && mkdir -p "$at"
    git init -q -b main --bare "$at/origin.git"
    git clone -q "$at/origin.git" "$at/a" 2>/dev/null
    (cd "$at/a" && eval "$setup") || fail "the setup of docs/sharing.md failed: $setup"
    shift
    log "$@" >"$at/a/ALPHA.LOG"
    git -C "$at/a" add -A && git -C "$at/a" commit -qm start && git -C "$at/a" push -q origin main
    git clone -q "$at/origin.git" "$at/b"
    (cd "$at/b" && git config merge.quorvant.driver "quorvant merge %O %A %B")
}
# commit CLONE: commits what the clone changed and pushes it when it can.
commit() { git -C "$1" commit -qam "$(basename "$1")" && { git -C "$1" push -q 2>/dev/null || true; }; }
# pull CLONE: git pull there, its output in E2E_WORK/pull and its status in E2E_WORK/rc.
pull() {
    (cd "$1" && git pull -q --no-rebase --no-edit) >"$E2E_WORK/pull" 2>&1
    echo $? >"$E2E_WORK/rc"
}

# ---- A pull that merges, the repository on no drive ----
clones pulls 001:00:00 "$DESIGN"
log 003:00:00 "$DESIGN" "$REVIEW" >"$drive/pulls/b/ALPHA.LOG" && commit "$drive/pulls/b"
log 002:30:00 "$DESIGN" "$CODE" >"$drive/pulls/a/ALPHA.LOG" && commit "$drive/pulls/a"
elsewhere=$(mktemp -d "$drive/../quorvant-elsewhere.XXXXXX")
QUORVANT_DRIVE_C=$elsewhere pull "$drive/pulls/a"
rmdir "$elsewhere"
[ "$(cat "$E2E_WORK/rc")" = 0 ] || fail "the pull did not merge: $(cat "$E2E_WORK/pull")"
log 004:30:00 "$DESIGN" "$CODE" "$REVIEW" >"$E2E_WORK/wanted"
expect_same "a pull of two sessions" "$drive/pulls/a/ALPHA.LOG" "$E2E_WORK/wanted"
[ -z "$(git -C "$drive/pulls/a" status --porcelain)" ] || fail "the merge left: $(git -C "$drive/pulls/a" status --porcelain)"
left=$(find "$drive/pulls/a" -mindepth 1 -maxdepth 1 ! -name .git -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = ".gitattributes .gitignore ALPHA.LOG " ] || fail "the merge left files: $left"
(cd "$drive/pulls/a" && run '1988-03-09 12:00:00' check ALPHA.LOG)
expect_run "check after the pull" 0 'C:\PULLS\A\ALPHA.LOG: time used so far 004:30:00, as its sessions add up' ""

# ---- Each row: what, the base's lines, ours, theirs (total|lines), what the pull leaves ----
while IFS='~' read -r what base ours theirs want; do
    IFS='|' read -r -a b <<<"$base"
    IFS='|' read -r -a o <<<"$ours"
    IFS='|' read -r -a t <<<"$theirs"
    IFS='|' read -r -a w <<<"$want"
    clones rows "${b[@]}"
    log "${o[@]}" >"$drive/rows/a/ALPHA.LOG"
    log "${t[@]}" >"$drive/rows/b/ALPHA.LOG"
    commit "$drive/rows/b" && commit "$drive/rows/a"
    pull "$drive/rows/a"
    [ "$(cat "$E2E_WORK/rc")" = 0 ] || fail "$what: the pull did not merge: $(cat "$E2E_WORK/pull")"
    log "${w[@]}" >"$E2E_WORK/wanted"
    expect_same "$what" "$drive/rows/a/ALPHA.LOG" "$E2E_WORK/wanted"
done <<ROWS
a session deleted on one side stays deleted~002:30:00|$DESIGN|$CODE~001:00:00|$DESIGN~003:00:00|$DESIGN|$CODE|$TEST~001:30:00|$DESIGN|$TEST
the same session on both sides once~001:00:00|$DESIGN~003:00:00|$DESIGN|$REVIEW~003:00:00|$DESIGN|$REVIEW~003:00:00|$DESIGN|$REVIEW
a total carried by hand~001:00:00|$DESIGN~011:00:00|$DESIGN~002:30:00|$DESIGN|$CODE~012:30:00|$DESIGN|$CODE
ROWS

# ---- Two open sessions: git's conflict, and ours left a log ----
clones opens 001:00:00 "$DESIGN"
for clone in b a; do
    (cd "$drive/opens/$clone" &&
        q '1988-03-09 09:00:00' begin ALPHA.LOG "$([ $clone = a ] && echo design || echo code)" >/dev/null) ||
        fail "begin in $clone failed"
    commit "$drive/opens/$clone"
done
cp "$drive/opens/a/ALPHA.LOG" "$E2E_WORK/ours"
pull "$drive/opens/a"
[ "$(cat "$E2E_WORK/rc")" != 0 ] || fail "two open sessions were merged: $(cat "$E2E_WORK/pull")"
grep -q 'CONFLICT (content): Merge conflict in ALPHA.LOG' "$E2E_WORK/pull" ||
    fail "git did not report the conflict: $(cat "$E2E_WORK/pull")"
grep -q 'quorvant: Cannot merge: each side has an open session of its own, DESIGN begun 1988-03-09 09:00:00 and CODE begun 1988-03-09 09:00:00' "$E2E_WORK/pull" ||
    fail "the driver did not say why: $(cat "$E2E_WORK/pull")"
expect_same "the log git leaves" "$drive/opens/a/ALPHA.LOG" "$E2E_WORK/ours"
(cd "$drive/opens/a" && q '1988-03-09 10:00:00' end >/dev/null) || fail "the session cannot be ended"

# ---- Files that are no logs: exit 1, ours untouched ----
cd "$drive" || exit 1
printf 'not\r\na log\r\n' >base.txt && printf 'ours\r\n' >ours.txt && printf 'theirs\r\n' >theirs.txt
cp ours.txt "$E2E_WORK/ours"
run '1988-03-09 12:00:00' merge base.txt ours.txt theirs.txt
expect_run "three files that are no logs" 1 "" 'quorvant: Cannot merge: the base "base.txt" is no project log'
expect_same "ours after a refusal" ours.txt "$E2E_WORK/ours"

# A log both sides added: git's base is empty, and the two are merged as two copies.
: >empty.txt
log 001:00:00 "$DESIGN" >ours.log && log 001:30:00 "$CODE" >theirs.log
run '1988-03-09 12:00:00' merge empty.txt ours.log theirs.log
expect_run "a log both sides added" 0 "" ""
log 002:30:00 "$DESIGN" "$CODE" >"$E2E_WORK/wanted"
expect_same "the log both sides added" ours.log "$E2E_WORK/wanted"
log 001:00:00 "$DESIGN" >ours.log && { head_lines BETA 001:30:00 && printf '%s\r\n' "$CODE"; } >theirs.log
cp ours.log "$E2E_WORK/ours"
run '1988-03-09 12:00:00' merge empty.txt ours.log theirs.log
expect_run "a log both sides added under two titles" 1 "" \
    'quorvant: Cannot merge: both sides changed the title, to "ALPHA" and to "BETA"'
expect_same "ours after two titles" ours.log "$E2E_WORK/ours"

# ---- A sync tool's conflict copy ----
COPY=ALPHA.sync-conflict-19880309-150000-XYZ.LOG
AMENDED=$(line DESIGN 'MAR 7, 1988' 09:00:00 10:30:00 01:30:00)
log 002:30:00 "$DESIGN" "$CODE" >ALPHA.LOG
log 003:30:00 "$AMENDED" "$CODE" "$TEST" >"$COPY"
cp "$COPY" "$E2E_WORK/copy"
run '1988-03-09 12:00:00' merge --dry-run alpha.log "$COPY"
expect_run "a dry run" 0 "Would merge 2 sessions from \"$COPY\" into C:\\ALPHA.LOG; time used so far 004:30:00" ""
log 002:30:00 "$DESIGN" "$CODE" >"$E2E_WORK/wanted"
expect_same "the log after a dry run" ALPHA.LOG "$E2E_WORK/wanted"
run '1988-03-09 12:00:00' merge alpha.log "$COPY"
expect_run "a conflict copy merged" 0 "Merged 2 sessions from \"$COPY\" into C:\\ALPHA.LOG; time used so far 004:30:00" ""
log 004:30:00 "$DESIGN" "$AMENDED" "$CODE" "$TEST" >"$E2E_WORK/wanted"
expect_same "the merged log" ALPHA.LOG "$E2E_WORK/wanted"
expect_same "the copy" "$COPY" "$E2E_WORK/copy"
run '1988-03-09 12:00:00' check alpha.log
expect_first "check names the double entry" 3 'C:\ALPHA.LOG: time used so far 004:30:00, as its sessions add up' \
    'quorvant: C:\ALPHA.LOG:5: overlaps line 4'

# The copy's open session is named, not taken.
log 001:00:00 "$DESIGN" >ALPHA.LOG
log 002:30:00 "$DESIGN" "$CODE" "$(line REVIEW 'MAR 9, 1988' 09:00:00)" >"$COPY"
run '1988-03-09 12:00:00' merge alpha.log "$COPY"
expect_run "a copy with its open session" 3 "Merged 1 session from \"$COPY\" into C:\\ALPHA.LOG; time used so far 002:30:00" \
    "quorvant: Not merged: the open session REVIEW begun 1988-03-09 09:00:00 of \"$COPY\"; add it with 'quorvant add' once it has ended"
log 002:30:00 "$DESIGN" "$CODE" >"$E2E_WORK/wanted"
expect_same "the log without the copy's open line" ALPHA.LOG "$E2E_WORK/wanted"

# A log that is a link is refused; what it leads to stays.
mkdir -p real && log 001:00:00 "$DESIGN" >real/ALPHA.LOG && ln -sf real/ALPHA.LOG LINKED.LOG
cp real/ALPHA.LOG "$E2E_WORK/wanted"
run '1988-03-09 12:00:00' merge LINKED.LOG "$COPY"
expect_run "a log that is a link" 1 "" 'quorvant: Cannot merge into C:\LINKED.LOG: it is a symbolic link; name the file it leads to'
expect_same "the link's file" real/ALPHA.LOG "$E2E_WORK/wanted"
run '1988-03-09 12:00:00' merge gone.log "$COPY"
expect_run "a log that is not there" 1 "" 'quorvant: Cannot find file "C:\GONE.LOG" !'
run '1988-03-09 12:00:00' merge alpha.log
expect_first "one file" 2 "" 'quorvant: merge takes OURS and THEIRS, or BASE, OURS and THEIRS'

echo "PASS"
