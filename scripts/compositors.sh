#!/usr/bin/env bash
# The program on each Wayland desktop, headless: sway, mutter, KWin and cage,
# and weston nested in an Xvfb (scripts/lib/compositor.sh). For each,
# `quorvel --seconds S --json` at the output size given: the presenter it
# took, the frames composed (and presented, where the compositor says so) per
# second, and the CPU time per composed frame of the program and of the
# compositor (with its bus and XWayland, and weston's Xvfb).
#   scripts/compositors.sh [bin folder=build/release] [seconds=5] [output=1024x768]
set -euo pipefail
trap 'echo "compositors.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
. scripts/lib/compositor.sh
bin=$(realpath "${1:-build/release}")
seconds=${2:-5}
mode=${3:-1024x768}
[ -x "$bin/quorvel" ] || { echo "no program in $bin: build it first (cmake --build --preset release)" >&2; exit 1; }
# The compositor's user may not enter the build tree: a copy it may read.
copy=$(mktemp -d /tmp/quorvel-compositors-bin-XXXXXX)
chmod 755 "$copy"
cp "$bin/quorvel" "$bin/Em.T" "$bin/Cm.T" "$copy/"
trap 'stop_compositor; rm -rf "$copy"' EXIT
hz=$(getconf CLK_TCK)

printf '%-8s %-18s %10s %10s %12s %15s\n' desktop presenter "composed/s" "shown/s" "program us/f" "compositor us/f"
for name in ${COMPOSITORS:-sway mutter kwin cage weston}; do
    if ! start_compositor "$name" "$mode"; then
        printf '%-8s did not start\n' "$name"
        continue
    fi
    before=$(compositor_ticks)
    TIMEFORMAT='%U %S'
    # shellcheck disable=SC2046 # compositor_env is a list of words
    used=$( { time (cd "$copy" && "${COMPOSITOR_AS[@]}" env $(compositor_env) SDL_RENDER_VSYNC=0 \
        ./quorvel --seconds "$seconds" --json >"$copy/run.json" 2>"$copy/run.err"); } 2>&1) || {
        echo "$name: the program failed: $(cat "$copy/run.err")" >&2
        stop_compositor
        continue
    }
    after=$(compositor_ticks)
    stop_compositor
    jq -r --arg name "$name" --arg used "$used" --argjson ticks "$((after - before))" --argjson hz "$hz" '
        ($used | split(" ") | map(tonumber) | add) as $cpu
        | (.frames // 0) as $f
        | [$name, .presenter, (.fps_mean // 0), (.presented_fps // "-"),
           (if $f > 0 then ($cpu * 1e6 / $f | floor) else "-" end),
           (if $f > 0 then ($ticks / $hz * 1e6 / $f | floor) else "-" end)]
        | @tsv' "$copy/run.json" |
        awk -F'\t' '{ printf "%-8s %-18s %10s %10s %12s %15s\n", $1, $2, $3, $4, $5, $6 }'
done
