# Sourced by scripts that need one of the Wayland desktops headless: sway,
# mutter, KWin, cage, and weston nested in a private Xvfb (its X11 back end:
# its headless one has no seat, so the program refuses it). Each runs with
# its own runtime folder (0700); run as root, it
# runs as `nobody`, and so must its clients (COMPOSITOR_AS is the command
# prefix for that, empty otherwise; their programs must lie where that user
# may read them). As in tests/support/compositor_server.cpp: KWin's file
# capability is left behind by a copy bound over its path in a mount
# namespace of its own, and cage (which always starts XWayland) gets its own
# mount and network namespaces with a private /tmp.
#   start_compositor kwin 1024x768   # sets COMPOSITOR_PID, COMPOSITOR_RUNTIME, COMPOSITOR_AS, COMPOSITOR_SOCKET
#   compositor_env                   # the client environment, for env(1)
#   stop_compositor
# COMPOSITOR_LOG, when set, is where the compositor's output goes.

# weston's Xvfb comes from the private X servers' script.
declare -F start_xserver >/dev/null || . "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"

# Root may make namespaces of its own, unless a container took that from it
# too: then the compositor runs in the machine's.
own_namespaces() { [ "$(id -u)" -eq 0 ] && unshare -mn true 2>/dev/null; }

start_compositor() {
    local name=$1 mode=$2 waited=0 wrap=() command=()
    local w=${mode%x*} h=${mode#*x}
    COMPOSITOR_RUNTIME=$(mktemp -d /tmp/quorvel-compositor-XXXXXX)
    COMPOSITOR_PRIVATE_TMP=""
    COMPOSITOR_XSERVER_PID=""
    COMPOSITOR_AS=()
    COMPOSITOR_SOCKET=wayland-1
    if [ "$(id -u)" -eq 0 ]; then
        COMPOSITOR_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        chown nobody:nogroup "$COMPOSITOR_RUNTIME"
    fi
    chmod 700 "$COMPOSITOR_RUNTIME"
    case $name in
    sway)
        printf 'output HEADLESS-1 mode %s\ndefault_border none\nxwayland disable\n' "$mode" >"$COMPOSITOR_RUNTIME/sway.conf"
        chmod 644 "$COMPOSITOR_RUNTIME/sway.conf"
        command=(sway -c "$COMPOSITOR_RUNTIME/sway.conf")
        ;;
    mutter)
        command=(dbus-run-session -- mutter --headless --wayland --no-x11 --virtual-monitor "$mode"
            --wayland-display wayland-1)
        ;;
    kwin)
        if own_namespaces; then
            cp /usr/bin/kwin_wayland "$COMPOSITOR_RUNTIME/kwin_wayland"
            # shellcheck disable=SC2016 # the inner shell expands them
            wrap=(unshare -m sh -c 'mount --bind "$0" /usr/bin/kwin_wayland && exec "$@"' "$COMPOSITOR_RUNTIME/kwin_wayland")
        fi
        command=(dbus-run-session -- kwin_wayland --virtual --width "$w" --height "$h" --socket wayland-1 --no-lockscreen)
        ;;
    cage)
        # Its headless output is always 1280x720.
        COMPOSITOR_SOCKET=wayland-0
        if own_namespaces; then
            COMPOSITOR_PRIVATE_TMP=$(mktemp -d /tmp/quorvel-cage-tmp-XXXXXX)
            chmod 1777 "$COMPOSITOR_PRIVATE_TMP"
            mkdir -m 1777 "$COMPOSITOR_PRIVATE_TMP/.X11-unix"
            mkdir -p "$COMPOSITOR_PRIVATE_TMP${COMPOSITOR_RUNTIME#/tmp}"
            # shellcheck disable=SC2016 # the inner shell expands them
            wrap=(unshare -mn sh -c 'mount --bind "$0" "$1" && mount --rbind "$2" /tmp && shift 2 && exec "$@"'
                "$COMPOSITOR_RUNTIME" "$COMPOSITOR_PRIVATE_TMP${COMPOSITOR_RUNTIME#/tmp}" "$COMPOSITOR_PRIVATE_TMP")
        fi
        command=(cage -- sleep infinity)
        ;;
    weston)
        # In a window of the output's size on an Xvfb of its own, which the
        # compositor's user may reach (local connections need no key there).
        command -v weston >/dev/null || { echo "compositor: weston is not installed" >&2; return 1; }
        local saved=${XSERVER_PID:-}
        start_xserver "${mode}x24" || return 1
        COMPOSITOR_XSERVER_PID=$XSERVER_PID
        XSERVER_PID=$saved
        command=(env DISPLAY="$XSERVER_DISPLAY" weston --backend=x11-backend.so --use-pixman --width="$w"
            --height="$h" --socket=wayland-1 --idle-time=0)
        ;;
    *)
        echo "compositor: $name is none of sway, mutter, kwin, cage, weston" >&2
        return 1
        ;;
    esac
    command -v "${command[0]}" >/dev/null || { echo "compositor: ${command[0]} is not installed" >&2; return 1; }
    setsid "${wrap[@]}" "${COMPOSITOR_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$COMPOSITOR_RUNTIME" \
        XDG_RUNTIME_DIR="$COMPOSITOR_RUNTIME" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        "${command[@]}" >"${COMPOSITOR_LOG:-/dev/null}" 2>&1 &
    COMPOSITOR_PID=$!
    # A generous bound that only guards against a hang.
    until [ -S "$COMPOSITOR_RUNTIME/$COMPOSITOR_SOCKET" ]; do
        if ! kill -0 "$COMPOSITOR_PID" 2>/dev/null || ((waited >= 300)); then
            echo "compositor: $name did not come up (output $mode)" >&2
            stop_compositor
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    # The socket comes before the compositor serves it (mutter's and KWin's
    # by seconds): a client's round trip says it does.
    # shellcheck disable=SC2046 # compositor_env is a list of words
    env -u WAYLAND_DISPLAY "${COMPOSITOR_AS[@]}" env $(compositor_env) timeout 30 weston-info >/dev/null 2>&1 || {
        echo "compositor: $name does not answer (output $mode)" >&2
        stop_compositor
        return 1
    }
}

compositor_env() {
    echo "XDG_RUNTIME_DIR=$COMPOSITOR_RUNTIME WAYLAND_DISPLAY=$COMPOSITOR_SOCKET HOME=$COMPOSITOR_RUNTIME"
}

# CPU time (user + system, clock ticks) of the compositor and everything in
# its session (the bus, XWayland), and of the Xvfb that weston draws into.
compositor_ticks() {
    local total=0 pid
    for pid in $(pgrep -s "$COMPOSITOR_PID") ${COMPOSITOR_XSERVER_PID:-}; do
        read -r -a stat <"/proc/$pid/stat" 2>/dev/null || continue
        total=$((total + stat[13] + stat[14]))
    done
    echo "$total"
}

stop_compositor() {
    if [ -n "${COMPOSITOR_PID:-}" ]; then
        # Its whole session: the bus and XWayland go with it.
        kill -- -"$COMPOSITOR_PID" 2>/dev/null || true
        wait "$COMPOSITOR_PID" 2>/dev/null || true
        COMPOSITOR_PID=""
    fi
    if [ -n "${COMPOSITOR_XSERVER_PID:-}" ]; then
        kill "$COMPOSITOR_XSERVER_PID" 2>/dev/null || true
        wait "$COMPOSITOR_XSERVER_PID" 2>/dev/null || true
        COMPOSITOR_XSERVER_PID=""
    fi
    [ -n "${COMPOSITOR_RUNTIME:-}" ] && rm -rf "$COMPOSITOR_RUNTIME"
    [ -n "${COMPOSITOR_PRIVATE_TMP:-}" ] && rm -rf "$COMPOSITOR_PRIVATE_TMP"
    COMPOSITOR_RUNTIME=""
    COMPOSITOR_PRIVATE_TMP=""
}
