#!/usr/bin/env bash
# Fails when a source file includes a folder above its own. Every folder shares
# one include root, so the compiler cannot catch it. Each folder may include
# itself and the folders listed for it; tests/, bench/ and fuzz/ may include all.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

declare -A allowed=(
    [core]="core"
    [services]="core services"
    [canvas]="core services canvas"
    [link]="core services canvas link"
    [documents]="core services canvas link documents"
    [instrument]="core services link instrument"
    [monitor]="core services canvas link documents monitor"
    [graph]="core services canvas link documents graph"
    [settings]="core services canvas link documents settings"
    [app]="core services canvas link documents instrument monitor graph settings app"
)

status=0
for folder in "${!allowed[@]}"; do
    [[ -d $folder ]] || continue
    while IFS=: read -r file line included; do
        target=${included%%/*}
        [[ -n ${allowed[$target]+set} ]] || continue  # not one of our folders
        if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "$file:$line: $folder/ may not include $included" >&2
            status=1
        fi
    done < <(grep -rnoE --include='*.h' --include='*.cpp' '^#include "[a-z_]+/[^"]+"' "$folder" |
        sed -E 's/#include "([^"]+)"/\1/')
done
if ((status == 0)); then
    echo "Every folder includes only the folders below it."
fi
exit $status
