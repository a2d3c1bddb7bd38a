# Sourced by scripts that need a private Wayland compositor: a headless sway
# (pixman renderer, no input devices) with its own runtime folder (0700).
# sway refuses to run as root: run as root, it runs as `nobody`, and so must
# its clients (SWAY_AS is the command prefix for that, empty otherwise;
# their programs must lie where that user may read them).
#   start_sway 1024x768   # sets SWAY_PID, SWAY_RUNTIME, SWAY_AS
#   sway_env              # the client environment, for env(1)
#   stop_sway

start_sway() {
    local mode=$1 waited=0
    command -v sway >/dev/null || { echo "sway: sway is not installed (Debian package sway)" >&2; return 1; }
    SWAY_RUNTIME=$(mktemp -d /tmp/quorvel-sway-XXXXXX)
    SWAY_AS=()
    if [ "$(id -u)" -eq 0 ]; then
        SWAY_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        chown nobody:nogroup "$SWAY_RUNTIME"
    fi
    chmod 700 "$SWAY_RUNTIME"
    printf 'output HEADLESS-1 mode %s\ndefault_border none\nxwayland disable\n' "$mode" >"$SWAY_RUNTIME.conf"
    chmod 644 "$SWAY_RUNTIME.conf"
    "${SWAY_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$SWAY_RUNTIME" XDG_RUNTIME_DIR="$SWAY_RUNTIME" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$SWAY_RUNTIME.conf" >/dev/null 2>&1 &
    SWAY_PID=$!
    # A generous bound that only guards against a hang.
    until [ -S "$SWAY_RUNTIME/wayland-1" ]; do
        if ! kill -0 "$SWAY_PID" 2>/dev/null || ((waited >= 300)); then
            echo "sway: no compositor came up (output $mode)" >&2
            stop_sway
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

sway_env() { echo "XDG_RUNTIME_DIR=$SWAY_RUNTIME WAYLAND_DISPLAY=wayland-1 HOME=$SWAY_RUNTIME"; }

stop_sway() {
    if [ -n "${SWAY_PID:-}" ]; then
        kill "$SWAY_PID" 2>/dev/null || true
        wait "$SWAY_PID" 2>/dev/null || true
        SWAY_PID=""
    fi
    [ -n "${SWAY_RUNTIME:-}" ] && rm -rf "$SWAY_RUNTIME" "$SWAY_RUNTIME.conf"
    SWAY_RUNTIME=""
}
