#!/usr/bin/env bash
# Draws the frames of each whole second of one or more runs, from the JSON
# summaries the program prints (quorvel --seconds N --json), into an SVG with
# gnuplot: one line per run, labelled with its file, screen and back end.
# Beside them, each run's frame times (frame_time_us): the time that 50%,
# 90%, 99% and 99.9% of its frames took at most, and its longest, on log
# scales, so that a stutter rate (one frame in a hundred at 2 ms) shows as a
# line that climbs at 99%. Runs from before frame times are only in the
# first.
#   scripts/plot.sh OUT.svg RUN.json...
# A file may hold several runs, one summary a line (`quorvel --json`
# appended in turn).
#   (cd build/run/bin && ./quorvel --seconds 10 --json) >run.json
#   scripts/plot.sh run.svg run.json
set -euo pipefail
out=${1:?usage: scripts/plot.sh OUT.svg RUN.json...}
shift
[ $# -gt 0 ] || { echo "plot: no run given (scripts/plot.sh OUT.svg RUN.json...)" >&2; exit 2; }
for tool in gnuplot jq; do
    command -v "$tool" >/dev/null || { echo "plot: $tool is not installed (scripts/install-deps.sh)" >&2; exit 2; }
done

data=$(mktemp -d /tmp/quorvel-plot-XXXXXX)
trap 'rm -rf "$data"' EXIT
series=() timeSeries=()
for file in "$@"; do
    run=0
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        run=$((run + 1))
        table="$data/${#series[@]}"
        # "second frames", the warm-up second as second 1.
        jq -r '.per_second | to_entries[] | "\(.key + 1) \(.value)"' <<<"$line" >"$table" || {
            echo "plot: $file, run $run: not a summary with per_second" >&2
            exit 1
        }
        if [ ! -s "$table" ]; then
            echo "plot: $file, run $run: shorter than a second, left out" >&2
            continue
        fi
        title="$(basename "$file") run $run: $(jq -r '"\(.screen) \(.presenter), \(.fps_mean) fps"' <<<"$line")"
        # One colour per run in both plots.
        style="with linespoints linecolor $((${#series[@]} + 1)) title \"${title//\"/}\""
        series+=("'$table' using 1:2 $style")
        # "nines time": 50% is 0.3 nines (1 - 0.5 = 10^-0.3), 99.9% three;
        # the longest frame at four.
        jq -r '.frame_time_us // empty | "0.30103 \(.p50)\n1 \(.p90)\n2 \(.p99)\n3 \(.p99_9)\n4 \(.max)"' \
            <<<"$line" | grep -v null >"$table.times" || true
        [ -s "$table.times" ] &&
            timeSeries+=("'$table.times' using 1:2 $style")
    done <"$file"
done
[ ${#series[@]} -gt 0 ] || { echo "plot: no run of a whole second in $*" >&2; exit 1; }

plots=$(IFS=,; echo "${series[*]}")
timePlots=$(IFS=,; echo "${timeSeries[*]}")
{
    if [ -n "$timePlots" ]; then
        echo "set terminal svg size 1440,540 dynamic background rgb 'white'"
    else
        echo "set terminal svg size 960,540 dynamic background rgb 'white'"
    fi
    echo "set output '$out'"
    [ -n "$timePlots" ] && echo "set multiplot layout 1,2"
    cat <<GNUPLOT
set title 'Frames in each whole second (the first is warm-up)'
set xlabel 'second of the run'
set ylabel 'frames'
set yrange [0:*]
set key below
set grid
set xtics 1
plot $plots
GNUPLOT
    [ -n "$timePlots" ] && cat <<GNUPLOT
set title 'Frame times: the share of frames that took at most'
set xlabel 'share of frames'
set ylabel 'frame time (µs)'
set logscale y
set yrange [*:*]
set xrange [0:4.2]
set xtics ("50%%" 0.30103, "90%%" 1, "99%%" 2, "99.9%%" 3, "max" 4)
plot $timePlots
unset multiplot
GNUPLOT
} | gnuplot
echo "plot: ${#series[@]} run(s) in $out"
