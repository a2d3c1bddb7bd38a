# Sourced by scripts/bench.sh: the program's rate against the X server's own
# ceiling on the same server. For each screen a private Xvfb (under openbox
# where the window is normally managed) on which, in turn and several times,
# the bare presenter (bench/bare) and the program itself run for the same
# time; each pair gives a ratio, and the screen's figure is the median of the
# pairs' ratios (a shared machine moves both rates, alternating moves them
# alike). The load average is printed with every pair.
#   scripts/bench.sh --ceiling [runs=5] [--seconds S=4] [--screen WxHxD]... [--nice N] [--against DIR]
#       [--same-work] [--compositor sway|mutter|kwin|cage|weston]...
# --nice runs the servers and the clients at that niceness (a negative one
# needs root): on a machine busy with other work it lets them have the cores
# first, so that the figures say more about our code than about the load.
# --same-work makes the ceiling the bare presenter that first does the
# frame's own work (the background's copy and one read-modify-write pass at
# 640x480x16) before it writes each image: the rate the server allows a
# client that composes as the program does.
# --against runs the program of another build (its bin folder, e.g. of the
# main branch) in turn with ours in every pair, against the same ceiling.
# The program's rate is its own summary (--seconds N --json, fps_mean) where
# it has one, else the read-out read off the screen once a second after the
# first (bench/readout's readout_probe), the median of those.
# Beside each rate: the CPU time per frame of the client and of the X server,
# and the ratio that those promise (the larger of the two sides bounds each
# rate): on a busy machine the rates follow the scheduler, the CPU times far
# less.

# On Wayland the screens "WxH" run on each compositor given with
# --compositor (scripts/lib/compositor.sh: headless, or weston nested in an
# Xvfb; sway where none is given; with one given and no --screen, only the
# Wayland screens run; cage's output is always 1280x720, measured once). The ceiling there is the bare
# Wayland presenter doing what the program's back end does on that
# compositor (--mode match): the frame's composition work into 640x480
# RGB565 buffers that the compositor scales ("wayland"), or the same
# converted into 640x480 XRGB8888 ones where RGB565 is not offered
# ("wayland-xrgb8888", KWin), or scaled into buffers of the output's size
# where the compositor scales nothing ("wayland-scaled", cage). Each pair's
# line says where the program took another back end than the one matched.
# Beside the program's rate, the frames the compositor said it presented
# (its summary's presented_fps; "not said" where the compositor never says,
# as sway's headless output). The compositor's CPU time is its whole
# session's (its bus, XWayland).

# The screens measured, and whether openbox manages the window there (or
# the output of a Wayland compositor).
ceiling_screens=("640x480x16 nowm" "1024x768x24 openbox" "1366x768x24 openbox" "1280x800x24 openbox"
    "1920x1080x24 openbox" "2560x1440x24 openbox" "640x480 wayland" "1024x768 wayland")
ceiling_compositors=(sway mutter kwin cage weston)

ceiling_median() { # numbers on stdin, one a line
    sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "?"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

ceiling_range() { # "lowest to highest" of numbers on stdin
    sort -g | awk 'NR == 1 {low = $1} {high = $1} END {print low " to " high}'
}

ceiling_load() { cut -d' ' -f1 /proc/loadavg; }

ceiling_stop() {
    [ -n "${OPENBOX_PID:-}" ] && kill "$OPENBOX_PID" 2>/dev/null && wait "$OPENBOX_PID" 2>/dev/null
    OPENBOX_PID=""
    stop_xserver
    stop_compositor
}

# Whether the program in folder $1 prints its own summary (asked without a
# display, so that one without it only says it has none).
ceiling_has_json() {
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$1/quorvel" --help 2>/dev/null | grep -q -- --json
}

# A process's CPU time so far, in clock ticks (user + system).
ceiling_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# The display server's: the X server's, or the compositor's whole session.
ceiling_server_ticks() {
    if [ -n "${COMPOSITOR_PID:-}" ]; then compositor_ticks; else ceiling_ticks "$ceiling_server"; fi
}

# Microseconds of CPU time per frame: ticks over frames.
ceiling_per_frame() { awk -v t="$1" -v n="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN {if (n > 0) printf "%.1f", t * 1e6 / hz / n; else print "?"}'; }

ceiling_field() { sed -n "s/.*\"$1\": *\([0-9.e+-]*\).*/\1/p" <<<"$2"; }

# The bare presenter for $1 seconds: sets bare_rate (puts per second),
# bare_client and bare_server (CPU time per put, µs, of it and of the server);
# on Wayland also bare_whole, its rate over the first $1 seconds from its
# first commit (as the program's summary counts $1 seconds from its first
# frame; bare_rate leaves out a warm-up, and with it a compositor's hold of
# the buffers at the start).
ceiling_bare() {
    local before json
    before=$(ceiling_server_ticks)
    if [ -n "${COMPOSITOR_PID:-}" ]; then
        json=$("${COMPOSITOR_AS[@]}" env $(compositor_env) "$ceiling_copies/quorvel_wayland_bare_presenter" \
            --seconds "$1" --mode match)
        bare_rate=$(ceiling_field commits_per_second "$json")
        bare_client=$(ceiling_field cpu_us_per_commit "$json")
        bare_server=$(ceiling_per_frame $(($(ceiling_server_ticks) - before)) "$(ceiling_field all_commits "$json")")
        bare_beside=$(sed -n 's/.*"beside": *"\([^"]*\)".*/\1/p' <<<"$json")
        bare_whole=$(ceiling_field commits_per_second_from_first_commit "$json")
        return
    fi
    bare_whole=""
    json=$("$ceiling_presenter" --seconds "$1" ${ceiling_same_work:+--same-work})
    bare_rate=$(ceiling_field puts_per_second "$json")
    bare_client=$(ceiling_field cpu_us_per_put "$json")
    bare_server=$(ceiling_per_frame $(($(ceiling_server_ticks) - before)) "$(ceiling_field all_puts "$json")")
}

# The program in folder $1 for $2 seconds: sets program_rate (frames per
# second), program_client and program_server (CPU time per frame, µs, of it
# and of the server).
ceiling_program() {
    local bin=$1 seconds=$2 pid frames=0 ticks0 serverTicks0 samples=() number json
    program_rate="" program_client="?" program_server="?" program_presented="" program_presenter="" program_median=""
    if [ -n "${COMPOSITOR_PID:-}" ]; then
        # Run as the compositor's user, from a copy that user may read.
        bin=$ceiling_copies/$(basename "$(dirname "$bin")")-$(basename "$bin")
    fi
    if ceiling_has_json "$bin"; then
        serverTicks0=$(ceiling_server_ticks)
        if [ -n "${COMPOSITOR_PID:-}" ]; then
            json=$(cd "$bin" && "${COMPOSITOR_AS[@]}" env $(compositor_env) SDL_RENDER_VSYNC=0 \
                timeout $((${seconds%.*} + 60)) ./quorvel --seconds "$seconds" --json)
        else
            json=$(cd "$bin" && XDG_RUNTIME_DIR=$ceiling_runtime SDL_RENDER_VSYNC=0 \
                timeout $((${seconds%.*} + 60)) ./quorvel --seconds "$seconds" --json)
        fi
        program_rate=$(ceiling_field fps_mean "$json")
        program_presented=$(ceiling_field presented_fps "$json")
        program_median=$(ceiling_field fps_median "$json")
        program_presenter=$(sed -n 's/.*"presenter": *"\([^"]*\)".*/\1/p' <<<"$json")
        program_client=$(awk -v ms="$(ceiling_field cpu_ms_per_frame "$json")" 'BEGIN {printf "%.1f", ms * 1000}')
        program_server=$(ceiling_per_frame $(($(ceiling_server_ticks) - serverTicks0)) \
            "$(ceiling_field frames "$json")")
        return
    fi
    [ -n "${COMPOSITOR_PID:-}" ] && return # no read-out probe on Wayland
    (cd "$bin" && XDG_RUNTIME_DIR=$ceiling_runtime SDL_RENDER_VSYNC=0 exec ./quorvel) &
    pid=$!
    if "$ceiling_probe" --wait-frame "$DISPLAY"; then
        sleep 1 # the read-out counts the last whole second
        ticks0=$(ceiling_ticks "$pid") serverTicks0=$(ceiling_ticks "$ceiling_server")
        for _ in $(seq "${seconds%.*}"); do
            sleep 1
            number=$("$ceiling_probe" "$DISPLAY" "$bin/Em.T" || true)
            [[ $number =~ ^[0-9]+$ ]] || continue
            samples+=("$number")
            frames=$((frames + number))
        done
        program_client=$(ceiling_per_frame $(($(ceiling_ticks "$pid") - ticks0)) "$frames")
        program_server=$(ceiling_per_frame $(($(ceiling_ticks "$ceiling_server") - serverTicks0)) "$frames")
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ ${#samples[@]} -gt 0 ] && program_rate=$(printf '%s\n' "${samples[@]}" | ceiling_median)
}

ceiling_number() { [[ $1 =~ ^[0-9]+(\.[0-9]+)?$ ]]; }

ceiling_ratio() { awk -v p="$1" -v c="$2" 'BEGIN {printf "%.3f", p / c}'; }

# The ratio that the CPU times per frame promise where neither process waits
# for a core: client and server work side by side, so each side's rate is
# bound by the larger of the two.
ceiling_cpu_ratio() {
    awk -v bc="$1" -v bs="$2" -v pc="$3" -v ps="$4" \
        'BEGIN {b = bc > bs ? bc : bs; p = pc > ps ? pc : ps; if (b > 0 && p > 0) printf "%.3f", b / p; else print "?"}'
}

ceiling_main() {
    local runs=5 seconds=4 niceness="" against="" chosen=() compositors=() entry screen wm compositor bin
    ceiling_same_work=""
    if [[ ${1:-} =~ ^[0-9]+$ ]]; then runs=$1; shift; fi
    while [ $# -gt 0 ]; do
        case $1 in
        --seconds) seconds=$2; shift ;;
        --screen) chosen+=("$2"); shift ;;
        --nice) niceness=$2; shift ;;
        --against) against=$(cd "$2" && pwd); shift ;;
        --same-work) ceiling_same_work=1 ;;
        --compositor) compositors+=("$2"); shift ;;
        *) echo "bench: unknown argument $1 (--ceiling [runs] [--seconds S] [--screen WxHxD]... [--nice N]" \
                "[--against DIR] [--same-work] [--compositor NAME]...)" >&2
           return 2 ;;
        esac
        shift
    done

    [[ $runs -ge 1 ]] || { echo "bench: --ceiling needs at least one pair per screen, not $runs" >&2; return 2; }
    local listed=() unknown=()
    for entry in "${ceiling_screens[@]}"; do listed+=("${entry%% *}"); done
    for screen in "${chosen[@]}"; do
        printf '%s\n' "${listed[@]}" | grep -qx -- "$screen" || unknown+=("$screen")
    done
    if [ ${#unknown[@]} -gt 0 ]; then
        echo "bench: no such screen in the list: ${unknown[*]} (the screens: ${listed[*]})" >&2
        return 2
    fi
    for compositor in "${compositors[@]}"; do
        printf '%s\n' "${ceiling_compositors[@]}" | grep -qx -- "$compositor" || unknown+=("$compositor")
    done
    if [ ${#unknown[@]} -gt 0 ]; then
        echo "bench: no such compositor: ${unknown[*]} (the compositors: ${ceiling_compositors[*]})" >&2
        return 2
    fi
    # What is measured: screen, window manager or "wayland", compositor.
    local measured=() seen=""
    for entry in "${ceiling_screens[@]}"; do
        read -r screen wm <<<"$entry"
        if [ ${#chosen[@]} -gt 0 ] && ! printf '%s\n' "${chosen[@]}" | grep -qx "$screen"; then continue; fi
        if [ "$wm" != wayland ]; then
            # Given compositors alone ask for the Wayland screens alone.
            [ ${#chosen[@]} -eq 0 ] && [ ${#compositors[@]} -gt 0 ] && continue
            measured+=("$screen $wm -")
            continue
        fi
        for compositor in "${compositors[@]:-sway}"; do
            # cage's output is always 1280x720: measured once.
            if [ "$compositor" = cage ]; then
                [[ $seen == *cage* ]] && continue
                seen+=" cage"
                screen=1280x720
            fi
            measured+=("$screen $wm $compositor")
        done
    done

    # Everything measured is built here, in the benchmarks' own build.
    cmake --preset bench >/dev/null
    cmake --build --preset bench -j 2 --target quorvel quorvel_fonts quorvel_bare_presenter \
        quorvel_wayland_bare_presenter readout_probe >/dev/null
    ceiling_presenter=$PWD/build/bench/bench/bare/quorvel_bare_presenter
    ceiling_probe=$PWD/build/bench/bench/readout/readout_probe
    local bins=("$PWD/build/bench/bin") names=("program")
    [ -n "$against" ] && bins+=("$against") names+=("against")
    for bin in "${bins[@]}"; do
        if ceiling_has_json "$bin"; then
            echo "$bin/quorvel: its rate from its own summary (--json, fps_mean)"
        else
            echo "$bin/quorvel: its rate from the read-out read off the screen (it prints no summary)"
        fi
    done
    # Built at the usual niceness; everything started from here on inherits this one.
    [ -n "$niceness" ] && renice -n "$niceness" -p $$ >/dev/null
    ceiling_runtime=$(mktemp -d /tmp/quorvel-ceiling-XXXXXX)
    # Copies of the programs that a compositor's user (nobody, under root)
    # may read, wherever the build trees lie.
    ceiling_copies=$(mktemp -d /tmp/quorvel-ceiling-bin-XXXXXX)
    cp build/bench/bench/bare/quorvel_wayland_bare_presenter "$ceiling_copies/"
    for bin in "${bins[@]}"; do
        cp -r "$bin" "$ceiling_copies/$(basename "$(dirname "$bin")")-$(basename "$bin")"
    done
    chmod -R a+rX "$ceiling_copies"
    trap 'ceiling_stop; rm -rf "$ceiling_runtime" "$ceiling_copies"' EXIT
    echo "$runs pairs of $seconds s per screen at niceness $(nice); $(nproc) cores; load average with each pair"
    [ -n "$ceiling_same_work" ] && echo "the ceiling does the frame's own work before each image (--same-work)"

    local summary=() unmeasured=()
    for entry in "${measured[@]}"; do
        read -r screen wm compositor <<<"$entry"
        local label=$screen run load i line ratio cpuRatio complete
        # Per program: its rates, ratios, CPU ratios and CPU times per
        # frame, one a line.
        local ceilings=() loads=() rateLists=() ratioLists=() cpuLists=() rates=() clients=() servers=() presented=()
        local medians=() medianRatioLists=() wholeRatioLists=()
        local bareClients=() clientLists=()
        [ "$wm" = openbox ] && label="$screen openbox"
        if [ "$wm" = wayland ]; then
            label="$screen $compositor"
            if ! start_compositor "$compositor" "$screen"; then
                summary+=("$label: no figure (the compositor did not come up)")
                unmeasured+=("$label")
                continue
            fi
            ceiling_server=$COMPOSITOR_PID
        else
            start_xserver "$screen" || return 1
            ceiling_server=$XSERVER_PID
            export DISPLAY=$XSERVER_DISPLAY
        fi
        [ "$wm" = openbox ] && start_openbox
        for run in $(seq "$runs"); do
            load=$(ceiling_load)
            ceiling_bare "$seconds"
            line="$label pair $run: ceiling $bare_rate puts/s (CPU per put: client $bare_client µs, server $bare_server µs)"
            [ -n "$bare_whole" ] && line+=" ($bare_whole from its first commit)"
            rates=() clients=() servers=()
            complete=1
            ceiling_number "$bare_rate" || complete=0
            for i in "${!bins[@]}"; do
                ceiling_program "${bins[$i]}" "$seconds"
                rates+=("$program_rate") clients+=("$program_client") servers+=("$program_server")
                medians[i]=$program_median
                presented[i]=${program_presented:+$program_presented fps}
                presented[i]=${presented[i]:-not said}
                # Its median second beside the mean: a compositor that holds
                # the buffers at the window's start (mutter) moves the mean.
                [ -n "$program_median" ] && presented[i]+=", median second $program_median fps"
                # The back end the bare presenter matched, where the program took another.
                if [ "$wm" = wayland ] && [ -n "$program_presenter" ] && [ "$program_presenter" != "${bare_beside:-}" ]; then
                    presented[i]+=", took $program_presenter where the ceiling matched ${bare_beside:-nothing}"
                fi
                ceiling_number "$program_rate" || complete=0
            done
            if ((!complete)); then
                echo "$line; programs '${rates[*]}': no figure (load $load)"
                continue
            fi
            ceilings+=("$bare_rate") loads+=("$load") bareClients+=("$bare_client")
            for i in "${!bins[@]}"; do
                ratio=$(ceiling_ratio "${rates[$i]}" "$bare_rate")
                cpuRatio=$(ceiling_cpu_ratio "$bare_client" "$bare_server" "${clients[$i]}" "${servers[$i]}")
                line+="; ${names[$i]} ${rates[$i]} fps, ratio $ratio (CPU per frame: ${clients[$i]} µs,"
                line+=" server ${servers[$i]} µs; CPU ratio $cpuRatio)"
                [ "$wm" = wayland ] && line+=", presented ${presented[$i]}"
                rateLists[i]+="${rates[$i]}"$'\n'
                ratioLists[i]+="$ratio"$'\n'
                # The median second against the ceiling: the rate once the
                # window is up, without a compositor's slow start.
                # Both from their first frame, starts included.
                if ceiling_number "${bare_whole:-}"; then
                    wholeRatioLists[i]+="$(ceiling_ratio "${rates[$i]}" "$bare_whole")"$'\n'
                fi
                if ceiling_number "${medians[$i]}"; then
                    medianRatioLists[i]+="$(ceiling_ratio "${medians[$i]}" "$bare_rate")"$'\n'
                fi
                cpuLists[i]+="$cpuRatio"$'\n'
                clientLists[i]+="${clients[$i]}"$'\n'
            done
            echo "$line (load $load)"
        done
        ceiling_stop
        unset DISPLAY
        if [ ${#ceilings[@]} -eq 0 ]; then
            summary+=("$label: no figure")
            unmeasured+=("$label")
            continue
        fi
        line="$label: ceiling $(printf '%s\n' "${ceilings[@]}" | ceiling_median) puts/s"
        line+=" ($(printf '%s\n' "${bareClients[@]}" | grep -v '?' | ceiling_median) µs CPU each)"
        for i in "${!bins[@]}"; do
            line+="; ${names[$i]} $(printf '%s' "${rateLists[$i]}" | ceiling_median) fps"
            line+=" ($(printf '%s' "${clientLists[$i]}" | grep -v '?' | ceiling_median) µs CPU each), ratio"
            line+=" $(printf '%s' "${ratioLists[$i]}" | ceiling_median) ($(printf '%s' "${ratioLists[$i]}" | ceiling_range)),"
            line+=" CPU ratio $(printf '%s' "${cpuLists[$i]}" | grep -v '?' | ceiling_median)"
            if [ -n "${wholeRatioLists[$i]:-}" ]; then
                line+=", ratio from each one's first frame $(printf '%s' "${wholeRatioLists[$i]}" | ceiling_median)"
                line+=" ($(printf '%s' "${wholeRatioLists[$i]}" | ceiling_range))"
            fi
            if [ -n "${medianRatioLists[$i]:-}" ]; then
                line+=", median second's ratio $(printf '%s' "${medianRatioLists[$i]}" | ceiling_median)"
                line+=" ($(printf '%s' "${medianRatioLists[$i]}" | ceiling_range))"
            fi
        done
        summary+=("$line; medians of ${#ceilings[@]} pairs, load $(printf '%s\n' "${loads[@]}" | ceiling_range)")
    done
    echo
    echo "== The program against the display server's ceiling (ratio: of the rates; CPU ratio: of the CPU time per frame)"
    printf '%s\n' "${summary[@]}"
    if [ ${#unmeasured[@]} -gt 0 ]; then
        echo "bench: no pair gave a figure on: $(IFS=,; echo "${unmeasured[*]}" | sed 's/,/, /g')" >&2
        return 1
    fi
}
