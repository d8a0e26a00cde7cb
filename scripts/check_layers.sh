#!/usr/bin/env bash
# Fails when a file of src includes from a folder it may not reach: a lower
# floor never includes a higher one, and the two platform libraries never
# include each other; both stand on platform/host, the system's calls beyond
# POSIX, which includes nothing of the program's. Each row names a folder, then what its files may include
# besides their own folder: folders, or single headers. The first row whose
# folder holds the file is its row.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}/src"

rules=(
    "platform/host:"
    "platform/console:platform/host"
    "platform/dos:platform/host"
    "commands:"
    "screen:platform/console"
    "input:platform/console platform/dos screen commands"
    "picker:platform/console platform/dos screen input commands"
    "projectlog:platform/dos commands screen/text_format.h"
    "app/cli:platform/console/standard_output.h platform/console/cp437.h platform/console/terminal_text.h platform/dos projectlog commands picker/resolve_name.h input/messages.h app/outcome_messages.h screen/date_time_text.h screen/text_format.h"
    "app:platform/console platform/dos screen input picker projectlog commands"
)

allowed_for() {
    local file=$1 rule folder
    for rule in "${rules[@]}"; do
        folder=${rule%%:*}
        if [[ $file == "$folder"/* ]]; then
            echo "$folder ${rule#*:}"
            return 0
        fi
    done
    return 1
}

bad=0
while IFS= read -r file; do
    if ! allowed=$(allowed_for "$file"); then
        echo "$file: its folder has no row in scripts/check_layers.sh" >&2
        bad=1
        continue
    fi
    while IFS= read -r included; do
        ok=0
        for a in $allowed; do
            if [[ $included == "$a" || $included == "$a"/* ]]; then
                ok=1
                break
            fi
        done
        if [ $ok -eq 0 ]; then
            echo "src/$file includes \"$included\", which its folder may not reach" >&2
            bad=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)

if [ $bad -ne 0 ]; then exit 1; fi
echo "layers: every include stays within its floor"
