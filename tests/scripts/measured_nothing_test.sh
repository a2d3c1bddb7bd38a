#!/usr/bin/env bash
# The measuring scripts end with a failure and say why when they measured or
# ran nothing: no X server came up, a screen or a compositor the ceiling
# does not list, no pair of runs complete, no run or no time asked for. Each
# runs from a copy of scripts/ whose builds and installs are stand-ins
# (cmake, install-deps.sh, the built programs, Xvfb), so nothing here builds
# or needs a display.
#   measured_nothing_test.sh path/to/scripts
set -uo pipefail
scripts=${1:?usage: measured_nothing_test.sh path/to/scripts}
work=$(mktemp -d /tmp/quorvel-scripts-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

stub() { # path, body: an executable shell script
    mkdir -p "$(dirname "$1")"
    printf '#!/bin/sh\n%s\n' "$2" >"$1"
    chmod +x "$1"
}

repo=$work/repo
mkdir -p "$repo"
cp -r "$scripts" "$repo/scripts"
stub "$repo/scripts/install-deps.sh" 'exit 0'
stub "$work/path/cmake" 'exit 0'
# Xvfb as the case wants it: one that fails at once, or one that gives a
# display number and stays up until it is stopped.
stub "$work/xvfb-fails/Xvfb" 'exit 1'
stub "$work/xvfb-up/Xvfb" 'echo 99 >&3; exec sleep 100'
built=$repo/build/bench
stub "$built/bench/quorvel_bench" 'echo "benchmarks ran"'
stub "$built/bench/quorvel_layer_bench" 'echo "layer benchmark ran"'
stub "$built/bench/readout/readout_probe" 'exit 1'
stub "$built/bench/bare/quorvel_wayland_bare_presenter" 'exit 1'
stub "$built/bench/bare/quorvel_bare_presenter" 'echo "${STUB_BARE_JSON:-}"'
stub "$built/bin/quorvel" 'case "$*" in
*--help*) echo "usage: quorvel [--seconds N] [--json]" ;;
*) echo "{\"frames\":4000,\"fps_mean\":1000,\"cpu_ms_per_frame\":0.06}" ;;
esac'
mkdir -p "$repo/fuzz/corpus/bitmap"
complete='{"puts_per_second": 1250.5, "cpu_us_per_put": 50, "all_puts": 5000}'

# name | Xvfb | bare presenter's JSON | command | exit status | what stderr says
cases=(
    "bench, no X server|fails||scripts/bench.sh|1|no X server came up"
    "ceiling, a screen it does not list|up|$complete|scripts/bench.sh --ceiling 1 --screen 800x600x16|2|no such screen in the list: 800x600x16"
    "ceiling, no pair complete|up|{}|scripts/bench.sh --ceiling 2 --seconds 1 --screen 640x480x16|1|no pair gave a figure on: 640x480x16"
    "ceiling, a compositor it does not know|up|$complete|scripts/bench.sh --ceiling 1 --compositor labwc|2|no such compositor: labwc"
    "ceiling, no pairs asked for|up|$complete|scripts/bench.sh --ceiling 0 --screen 640x480x16|2|at least one pair"
    "ceiling, no X server|fails|$complete|scripts/bench.sh --ceiling 1 --screen 640x480x16|1|Xvfb gave no display number"
    "readout, no runs asked for|up||scripts/readout.sh 640x480x16 --runs 0|2|--runs needs a run or more"
    "readout, no X server|fails||scripts/readout.sh 640x480x16 --runs 1|1|Xvfb gave no display number"
    "soak, shorter than a sample|up||scripts/soak.sh 5 build/bench|2|needs 10 s or more"
    "soak, no X server|fails||scripts/soak.sh 10 build/bench|2|Xvfb gave no display number"
    "fuzz, no time asked for|up||scripts/fuzz.sh bitmap 0|2|needs a second or more"
    # The stand-ins are enough for a figure: the cases above fail for their reason.
    "ceiling, one complete pair|up|$complete|scripts/bench.sh --ceiling 1 --seconds 1 --screen 640x480x16|0|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name xvfb bare command status reason <<<"$entry"
    # A bound against a hang only.
    (cd "$repo" && PATH="$work/path:$work/xvfb-$xvfb:$PATH" STUB_BARE_JSON=$bare timeout 120 $command) \
        >"$work/out" 2>"$work/err"
    got=$?
    [ "$got" -eq "$status" ] || { fail "$name: exit $got, not $status: $(cat "$work/err")"; continue; }
    if [ -n "$reason" ]; then
        grep -qF -- "$reason" "$work/err" || fail "$name: stderr does not say '$reason': $(cat "$work/err")"
    fi
done
grep -qF "program 1000 fps, ratio 0.800" "$work/out" || fail "the complete pair gave no ratio: $(cat "$work/out")"
exit $failed
