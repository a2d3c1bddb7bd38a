#!/usr/bin/env bash
# The program's own code is in rooms, each of which may use only the rooms
# below it and the platform layer: no include between folders runs upwards,
# so no two folders need each other. The platform layer uses none of them.
#   rooms_test.sh SOURCE_DIR
set -uo pipefail
cd "${1:?usage: rooms_test.sh SOURCE_DIR}" || exit 2

# room | the folders its files may include from (its own first)
rooms=(
    "pixels|pixels platform"
    "text|text pixels platform"
    "display|display text pixels platform"
    "frame|frame display text pixels platform"
    "app|app frame display text pixels platform"
    "platform|platform"
)
system="app frame display text pixels"
failed=0
for entry in "${rooms[@]}"; do
    IFS='|' read -r room allowed <<<"$entry"
    [ -d "$room" ] || { echo "FAILED: no folder $room" >&2; failed=1; continue; }
    while IFS=: read -r file _ line; do
        [[ $line =~ \#include\ \"([a-z_]+)/ ]] || continue
        folder=${BASH_REMATCH[1]}
        # Only the rooms and the layer are ruled here (not the standard
        # library or tests/ in the layer's own helpers).
        [[ " $system platform " == *" $folder "* ]] || continue
        [[ " $allowed " == *" $folder "* ]] && continue
        echo "FAILED: $file includes $folder/, above or beside $room: $line" >&2
        failed=1
    done < <(grep -rnE '^#include "[a-z_]+/' "$room" --include='*.h' --include='*.cpp')
done
exit $failed
