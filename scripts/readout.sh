#!/usr/bin/env bash
# Runs the built program on a private Xvfb of the given shape with vsync
# lifted, for a set time (--seconds, 3 by default), and prints per run the
# program's own summary (frames, mean rate, the per-second rates, CPU time
# per frame, screen, layout and back end), the time from start to the first
# frame on the screen, and the program's resident memory halfway through.
#   scripts/readout.sh 1920x1080x24 [--wm] [--runs N] [--seconds S]
# Builds what it runs in the benchmarks' build (CMakePresets.json's "bench",
# in build/bench): the program, and bench/readout's readout_probe, which tells
# when the first frame is on the screen.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/xserver.sh
screen=${1:?usage: scripts/readout.sh WxHxD [--wm] [--runs N] [--seconds S]}
shift
wm=0 runs=3 seconds=3
while [ $# -gt 0 ]; do
    case $1 in
    --wm) wm=1 ;;
    --runs) runs=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    *) echo "readout: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done
[[ $runs =~ ^[0-9]+$ && $runs -ge 1 ]] || { echo "readout: --runs needs a run or more, not '$runs'" >&2; exit 2; }
cmake --preset bench >/dev/null
cmake --build --preset bench -j 2 --target quorvel quorvel_fonts readout_probe >/dev/null
bin=$PWD/build/bench/bin
probe=$PWD/build/bench/bench/readout/readout_probe

start_xserver "$screen"
runtime=$(mktemp -d /tmp/quorvel-readout-XXXXXX)
cleanup() {
    [ -n "${OPENBOX_PID:-}" ] && kill "$OPENBOX_PID" 2>/dev/null || true
    stop_xserver
    rm -rf "$runtime"
}
trap cleanup EXIT
export DISPLAY=$XSERVER_DISPLAY
if ((wm)); then
    start_openbox
fi

for run in $(seq "$runs"); do
    started=$(date +%s%N)
    (cd "$bin" && XDG_RUNTIME_DIR=$runtime SDL_RENDER_VSYNC=0 exec ./quorvel --seconds "$seconds") >"$runtime/summary" &
    pid=$!
    "$probe" --wait-frame "$DISPLAY" || { echo "readout: no frame on the screen" >&2; exit 1; }
    first=$((($(date +%s%N) - started) / 1000000))
    sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
    rss=$(awk '/VmRSS/ {print $2 / 1024 " MB"}' "/proc/$pid/status" 2>/dev/null || echo "?")
    wait "$pid" || { echo "readout: the program ended with $?" >&2; exit 1; }
    [ -s "$runtime/summary" ] || { echo "readout: the program printed no summary" >&2; exit 1; }
    echo "$screen$( ((wm)) && echo ' openbox') run $run: $(cat "$runtime/summary"); first frame by ${first} ms, resident $rss"
done
