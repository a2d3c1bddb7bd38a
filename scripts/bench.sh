#!/usr/bin/env bash
# Builds the benchmarks in Release (CMakePresets.json's "bench", in
# build/bench) and runs them: every figure of the pixel
# and presenter benchmark is the median of five runs, followed by the ratios
# against the memory floor and the peers (extra arguments go to it, e.g.
# --benchmark_filter=Fill). Then the whole frame over the real layer, on a
# 640x480x16 Xvfb that this script starts (the direct path) and on SDL's
# dummy video driver (a 32-bit framebuffer: the converting path, at 640x480
# and at its own 1024x768).
#   scripts/bench.sh --ceiling [runs] [--seconds S] [--screen WxHxD]... [--compositor NAME]...
# instead sets the program's rate against the X server's own ceiling on
# each screen, and against a bare Wayland client doing the same work on a
# headless sway, mutter, KWin or cage, or weston nested in an Xvfb
# (scripts/lib/ceiling.sh).
#   scripts/bench.sh --ceiling --console
# sets it against a bare dumb-buffer presenter doing the same work on the
# console, in QEMU's emulated displays (scripts/console_vm/ceiling.sh).
# Ends with 1 and the reason where a part measured nothing (no X server came
# up, a screen gave no figure): a run that printed no figure did not pass.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/xserver.sh
. scripts/lib/compositor.sh
scripts/install-deps.sh
if [ "${1:-}" = --ceiling ] && [ "${2:-}" = --console ]; then
    cmake --preset bench >/dev/null
    cmake --build --preset bench -j 2 --target quorvel quorvel_fonts quorvel_kms_bare_presenter >/dev/null
    exec scripts/console_vm/ceiling.sh build/bench
fi
if [ "${1:-}" = --ceiling ]; then
    shift
    . scripts/lib/ceiling.sh
    ceiling_main "$@"
    exit
fi
cmake --preset bench
cmake --build --preset bench -j 2 --target quorvel_bench quorvel_layer_bench
build/bench/bench/quorvel_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 "$@"

layer=build/bench/bench/quorvel_layer_bench
echo
echo "== The real layer on a 640x480x16 Xvfb (the direct path)"
start_xserver 640x480x16 || { echo "bench: no X server came up: the direct path was not measured" >&2; exit 1; }
trap stop_xserver EXIT
DISPLAY=$XSERVER_DISPLAY "$layer"
stop_xserver
echo
echo "== The real layer on SDL's dummy driver at 640x480 (the converting path)"
SDL_VIDEODRIVER=dummy "$layer" --window 640x480
echo
echo "== The real layer on SDL's dummy driver at 1024x768 (the scaling path)"
SDL_VIDEODRIVER=dummy "$layer"
