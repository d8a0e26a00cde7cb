#!/usr/bin/env bash
# Fails when a call, flag, file or signal that POSIX lacks (docs/PORTING.md)
# is used outside src/platform/host, where each has its POSIX fallback, or
# when the build's findings (host_config.h) are read outside src/platform.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}/src"

# Each a word as the code spells it; /proc/ stands for every file of /proc.
beyond_posix=(
    F_OFD_SETLK O_TMPFILE /proc/ renameat2 RENAME_NOREPLACE memfd_create close_range statx
    AT_STATX_FORCE_SYNC O_DIRECT F_NOCACHE statfs f_fstypename pipe2 clock_nanosleep
    POSIX_SPAWN_SETSID SIGSTKFLT SIGPWR SIGIO SIGRTMIN SIGRTMAX st_mtim st_mtimespec
    __SSE2__ emmintrin.h _mm_
)
pattern=$(printf '%s\n' "${beyond_posix[@]}" | sed 's/[./]/\\&/g' | paste -sd'|')
bad=0
while IFS= read -r hit; do
    echo "src/$hit: beyond POSIX; call it through src/platform/host" >&2
    bad=1
done < <(grep -rnE "(^|[^A-Za-z0-9_])($pattern)([^A-Za-z0-9_]|$)" --include='*.cpp' --include='*.h' . |
    sed 's|^\./||' | grep -v '^platform/host/' | grep -vE '^[^:]+:[0-9]+:\s*//' || true)
while IFS= read -r hit; do
    echo "src/$hit: host_config.h is for src/platform only" >&2
    bad=1
done < <(grep -rn 'platform/host/host_config.h' --include='*.cpp' --include='*.h' . |
    sed 's|^\./||' | grep -v '^platform/' || true)

if [ $bad -ne 0 ]; then exit 1; fi
echo "host calls: every call beyond POSIX is made in src/platform/host"
