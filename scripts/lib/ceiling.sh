# Sourced by scripts/bench.sh: the program's rate against the X server's own
# ceiling on the same server. For each screen a private Xvfb (under openbox
# where the window is normally managed) on which, in turn and several times,
# the bare presenter (bench/bare) and the program itself run for the same
# time; each pair gives a ratio, and the screen's figure is the median of the
# pairs' ratios (a shared machine moves both rates, alternating moves them
# alike). The load average is printed with every pair.
#   scripts/bench.sh --ceiling [runs=5] [--seconds S=4] [--screen WxHxD]... [--nice N] [--against DIR]
# --nice runs the servers and the clients at that niceness (a negative one
# needs root): on a machine busy with other work it lets them have the cores
# first, so that the figures say more about our code than about the load.
# --against runs the program of another build (its bin folder, e.g. of the
# main branch) in turn with ours in every pair, against the same ceiling.
# The program's rate is its own summary (--seconds N --json, fps_mean) where
# it has one, else the read-out read off the screen once a second after the
# first (tests/e2e/readout_probe), the median of those.

# The screens measured, and whether openbox manages the window there.
ceiling_screens=("640x480x16 nowm" "1024x768x24 openbox" "1920x1080x24 openbox")

ceiling_median() { # numbers on stdin, one a line
    sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "?"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

ceiling_range() { # "lowest to highest" of numbers on stdin
    sort -g | awk 'NR == 1 {low = $1} {high = $1} END {print low " to " high}'
}

ceiling_load() { cut -d' ' -f1 /proc/loadavg; }

# Until openbox manages windows (a bound that only guards against a hang).
ceiling_start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    ceiling_wm_pid=$!
    for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done
    sleep 0.5 # openbox announces itself a moment before it manages windows
}

ceiling_stop() {
    [ -n "${ceiling_wm_pid:-}" ] && kill "$ceiling_wm_pid" 2>/dev/null && wait "$ceiling_wm_pid" 2>/dev/null
    ceiling_wm_pid=""
    stop_xserver
}

# Whether the program in folder $1 prints its own summary (asked without a
# display, so that one without it only says it has none).
ceiling_has_json() {
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$1/quorvel" --help 2>/dev/null | grep -q -- --json
}

# The frames per second over $2 seconds of the program in folder $1, on $DISPLAY.
ceiling_program_rate() {
    local bin=$1 seconds=$2 pid samples=()
    if ceiling_has_json "$bin"; then
        (cd "$bin" && XDG_RUNTIME_DIR=$ceiling_runtime SDL_RENDER_VSYNC=0 \
            timeout $((${seconds%.*} + 60)) ./quorvel --seconds "$seconds" --json) |
            sed -n 's/.*"fps_mean": *\([0-9.e+-]*\).*/\1/p'
        return
    fi
    (cd "$bin" && XDG_RUNTIME_DIR=$ceiling_runtime SDL_RENDER_VSYNC=0 exec ./quorvel) &
    pid=$!
    if "$ceiling_probe" --wait-frame "$DISPLAY"; then
        sleep 1 # the read-out counts the last whole second
        for _ in $(seq "${seconds%.*}"); do
            sleep 1
            samples+=("$("$ceiling_probe" "$DISPLAY" "$bin/Em.T" || true)")
        done
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    printf '%s\n' "${samples[@]}" | grep -E '^[0-9]+$' | ceiling_median
}

ceiling_ceiling_rate() {
    "$ceiling_presenter" --seconds "$1" | sed -n 's/.*"puts_per_second": *\([0-9.e+-]*\).*/\1/p'
}

ceiling_number() { [[ $1 =~ ^[0-9]+(\.[0-9]+)?$ ]]; }

ceiling_ratio() { awk -v p="$1" -v c="$2" 'BEGIN {printf "%.3f", p / c}'; }

ceiling_main() {
    local runs=5 seconds=4 niceness="" against="" chosen=() entry screen wm bin
    if [[ ${1:-} =~ ^[0-9]+$ ]]; then runs=$1; shift; fi
    while [ $# -gt 0 ]; do
        case $1 in
        --seconds) seconds=$2; shift ;;
        --screen) chosen+=("$2"); shift ;;
        --nice) niceness=$2; shift ;;
        --against) against=$(cd "$2" && pwd); shift ;;
        *) echo "bench: unknown argument $1 (--ceiling [runs] [--seconds S] [--screen WxHxD]... [--nice N] [--against DIR])" >&2
           return 2 ;;
        esac
        shift
    done

    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=ON >/dev/null
    cmake --build build-bench -j 2 --target quorvel quorvel_fonts quorvel_bare_presenter >/dev/null
    ceiling_presenter=$PWD/build-bench/bench/bare/quorvel_bare_presenter
    local bins=("$PWD/build-bench/bin") names=("program")
    [ -n "$against" ] && bins+=("$against") names+=("against")
    for bin in "${bins[@]}"; do
        if ceiling_has_json "$bin"; then
            echo "$bin/quorvel: its rate from its own summary (--json, fps_mean)"
        else
            echo "$bin/quorvel: its rate from the read-out read off the screen (it prints no summary)"
            if [ -z "${ceiling_probe:-}" ]; then
                cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
                cmake --build build -j 2 --target readout_probe >/dev/null
                ceiling_probe=$PWD/build/tests/e2e/readout_probe
            fi
        fi
    done
    # Built at the usual niceness; everything started from here on inherits this one.
    [ -n "$niceness" ] && renice -n "$niceness" -p $$ >/dev/null
    ceiling_runtime=$(mktemp -d /tmp/quorvel-ceiling-XXXXXX)
    trap 'ceiling_stop; rm -rf "$ceiling_runtime"' EXIT
    echo "$runs pairs of $seconds s per screen at niceness $(nice); $(nproc) cores; load average with each pair"

    local summary=()
    for entry in "${ceiling_screens[@]}"; do
        read -r screen wm <<<"$entry"
        if [ ${#chosen[@]} -gt 0 ] && ! printf '%s\n' "${chosen[@]}" | grep -qx "$screen"; then continue; fi
        local label=$screen run ceiling load i line rate ratio
        # Per program: its rates and ratios, one a line.
        local ceilings=() loads=() rateLists=() ratioLists=()
        [ "$wm" = openbox ] && label="$screen openbox"
        start_xserver "$screen" || return 1
        export DISPLAY=$XSERVER_DISPLAY
        [ "$wm" = openbox ] && ceiling_start_openbox
        for run in $(seq "$runs"); do
            load=$(ceiling_load)
            ceiling=$(ceiling_ceiling_rate "$seconds")
            line="$label pair $run: ceiling $ceiling puts/s"
            local pairRates=()
            for i in "${!bins[@]}"; do pairRates+=("$(ceiling_program_rate "${bins[$i]}" "$seconds")"); done
            local complete=1
            ceiling_number "$ceiling" || complete=0
            for rate in "${pairRates[@]}"; do ceiling_number "$rate" || complete=0; done
            if ((!complete)); then
                echo "$line, programs '${pairRates[*]}': no figure (load $load)"
                continue
            fi
            ceilings+=("$ceiling") loads+=("$load")
            for i in "${!bins[@]}"; do
                ratio=$(ceiling_ratio "${pairRates[$i]}" "$ceiling")
                line+=", ${names[$i]} ${pairRates[$i]} fps (ratio $ratio)"
                rateLists[i]+="${pairRates[$i]}"$'\n'
                ratioLists[i]+="$ratio"$'\n'
            done
            echo "$line (load $load)"
        done
        ceiling_stop
        unset DISPLAY
        if [ ${#ceilings[@]} -eq 0 ]; then
            summary+=("$label: no figure")
            continue
        fi
        line="$label: ceiling $(printf '%s\n' "${ceilings[@]}" | ceiling_median) puts/s"
        for i in "${!bins[@]}"; do
            line+="; ${names[$i]} $(printf '%s' "${rateLists[$i]}" | ceiling_median) fps, ratio"
            line+=" $(printf '%s' "${ratioLists[$i]}" | ceiling_median) ($(printf '%s' "${ratioLists[$i]}" | ceiling_range))"
        done
        summary+=("$line; medians of ${#ceilings[@]} pairs, load $(printf '%s\n' "${loads[@]}" | ceiling_range)")
    done
    echo
    echo "== The program against the X server's ceiling"
    printf '%s\n' "${summary[@]}"
}
