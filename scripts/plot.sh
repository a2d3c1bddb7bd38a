#!/usr/bin/env bash
# Draws the frames of each whole second of one or more runs, from the JSON
# summaries the program prints (quorvel --seconds N --json), into an SVG with
# gnuplot: one line per run, labelled with its file, screen and back end.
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
series=()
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
        series+=("'$table' using 1:2 with linespoints title \"${title//\"/}\"")
    done <"$file"
done
[ ${#series[@]} -gt 0 ] || { echo "plot: no run of a whole second in $*" >&2; exit 1; }

plots=$(IFS=,; echo "${series[*]}")
gnuplot <<GNUPLOT
set terminal svg size 960,540 dynamic background rgb 'white'
set output '$out'
set title 'Frames in each whole second (the first is warm-up)'
set xlabel 'second of the run'
set ylabel 'frames'
set yrange [0:*]
set key below
set grid
set xtics 1
plot $plots
GNUPLOT
echo "plot: ${#series[@]} run(s) in $out"
