#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them: every figure of the pixel
# and presenter benchmark is the median of five runs, followed by the ratios
# against the memory floor and the peers (extra arguments go to it, e.g.
# --benchmark_filter=Fill). Then the whole frame over the real layer, on a
# 640x480x16 Xvfb that this script starts (the direct path) and on SDL's
# dummy video driver (a 32-bit framebuffer: the converting path, at 640x480
# and at its own 1024x768).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=ON
cmake --build build-bench -j 2 --target quorvel_bench quorvel_layer_bench
build-bench/bench/quorvel_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 "$@"

layer=build-bench/bench/quorvel_layer_bench
echo
echo "== The real layer on a 640x480x16 Xvfb (the direct path)"
if command -v Xvfb >/dev/null; then
    numberFile=$(mktemp)
    # -displayfd: the server picks a free display number and writes it once
    # it takes clients; -noreset: it stays up between clients.
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 640x480x16 3>"$numberFile" >/dev/null 2>&1 &
    server=$!
    trap 'kill $server 2>/dev/null || true; rm -f "$numberFile"' EXIT
    for _ in $(seq 200); do [ -s "$numberFile" ] && break; sleep 0.05; done
    if [ -s "$numberFile" ]; then
        DISPLAY=":$(cat "$numberFile")" "$layer"
    else
        echo "Xvfb did not start"
    fi
    kill $server 2>/dev/null || true
else
    echo "Xvfb is not installed"
fi
echo
echo "== The real layer on SDL's dummy driver at 640x480 (the converting path)"
SDL_VIDEODRIVER=dummy "$layer" --window 640x480
echo
echo "== The real layer on SDL's dummy driver at 1024x768 (the scaling path)"
SDL_VIDEODRIVER=dummy "$layer"
