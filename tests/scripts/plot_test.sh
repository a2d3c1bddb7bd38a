#!/usr/bin/env bash
# scripts/plot.sh draws one line per run, labelled, from the summaries'
# per_second lists, and beside them the frame times of the runs that have
# them; it refuses what is not a summary with per_second.
#   plot_test.sh path/to/scripts/plot.sh
set -uo pipefail
plot=${1:?usage: plot_test.sh path/to/plot.sh}
work=$(mktemp -d /tmp/quorvel-plot-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

printf '%s\n' \
    '{"frames":290,"seconds":3.2,"fps_mean":90.63,"per_second":[80,100,110],"frame_time_us":{"p50":61.03,"p90":64.26,"p99":102.0,"p99_9":1830.52,"max":2404.25},"screen":"640x480x16","presenter":"direct"}' \
    '{"frames":30,"seconds":2.0,"fps_mean":15,"per_second":[10,20],"screen":"1024x768x24","presenter":"scaled"}' \
    >"$work/two.json"
echo '{"frames":0,"seconds":0.5,"fps_mean":0,"per_second":[],"screen":"640x480x16","presenter":"none"}' >"$work/short.json"
echo '{"frames":5}' >"$work/old.json"
echo 'not json' >"$work/garbage.json"
: >"$work/empty.json"

# name | files | exit status | labels the SVG must hold
cases=(
    "two runs in one file|two.json|0|two.json run 1: 640x480x16 direct, 90.63 fps;two.json run 2: 1024x768x24 scaled, 15 fps"
    "runs from two files, one too short to draw|two.json short.json|0|two.json run 1: 640x480x16;two.json run 2"
    "only a run too short to draw|short.json|1|"
    "a summary without per_second|old.json|1|"
    "not JSON|garbage.json|1|"
    "no run at all|empty.json|1|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name files status labels <<<"$entry"
    args=()
    for f in $files; do args+=("$work/$f"); done
    rm -f "$work/out.svg"
    (cd "$work" && "$plot" "$work/out.svg" "${args[@]}") >"$work/log" 2>&1
    got=$?
    [ "$got" -eq "$status" ] || { fail "$name: exit $got, not $status: $(cat "$work/log")"; continue; }
    [ "$status" -eq 0 ] || continue
    IFS=';' read -ra wanted <<<"$labels"
    for label in "${wanted[@]}"; do
        grep -qF "$label" "$work/out.svg" || fail "$name: no line labelled '$label'"
    done
done
# The frame times are drawn beside the rates only where a run has them: the
# run with them is labelled in both plots, the other in one.
tail -n1 "$work/two.json" >"$work/rates.json"
(cd "$work" && "$plot" "$work/out.svg" "$work/rates.json") >/dev/null 2>&1
grep -qF "Frame times" "$work/out.svg" && fail "frame times drawn for a run without them"
(cd "$work" && "$plot" "$work/out.svg" "$work/two.json") >/dev/null 2>&1
grep -qF "Frame times" "$work/out.svg" || fail "no frame times drawn for a run with them"
withTimes=$(grep -cF "two.json run 1: 640x480x16" "$work/out.svg")
without=$(grep -cF "two.json run 2: 1024x768x24" "$work/out.svg")
[ "$withTimes" -eq $((2 * without)) ] || fail "labels: $withTimes for the run with frame times, $without without"
# Each of two runs is one line of its points: the three and the two points.
(cd "$work" && "$plot" "$work/out.svg" "$work/two.json") >/dev/null 2>&1
lines=$(grep -c "<path stroke='rgb([^']*)'[^>]*d='M" "$work/out.svg" || true)
[ "$lines" -ge 2 ] || fail "two runs drew $lines lines"
exit $failed
