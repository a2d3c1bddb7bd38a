# Sourced by scripts that need a private X server.
#   start_xserver 640x480x16   # sets XSERVER_DISPLAY (":N") and XSERVER_PID
#   stop_xserver
#   start_openbox              # on $DISPLAY; sets OPENBOX_PID
# Xvfb picks a free display number itself (-displayfd: only one server can
# bind a number's socket) and writes it once it accepts clients; -noreset
# keeps it from resetting, and refusing clients meanwhile, whenever its last
# client leaves.

start_xserver() {
    local screen=$1 numberFile waited=0
    command -v Xvfb >/dev/null || { echo "xserver: Xvfb is not installed (Debian package xvfb)" >&2; return 1; }
    numberFile=$(mktemp /tmp/quorvel-xserver-XXXXXX)
    Xvfb -displayfd 3 -noreset -nolisten tcp -nolisten unix -screen 0 "$screen" 3>"$numberFile" >/dev/null 2>&1 &
    XSERVER_PID=$!
    # A generous bound that only guards against a hang.
    until grep -q . "$numberFile"; do
        if ! kill -0 "$XSERVER_PID" 2>/dev/null || ((waited >= 300)); then
            echo "xserver: Xvfb gave no display number (screen $screen)" >&2
            rm -f "$numberFile"
            stop_xserver
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    XSERVER_DISPLAY=":$(head -n1 "$numberFile")"
    rm -f "$numberFile"
}

stop_xserver() {
    if [ -n "${XSERVER_PID:-}" ]; then
        kill "$XSERVER_PID" 2>/dev/null || true
        wait "$XSERVER_PID" 2>/dev/null || true
        XSERVER_PID=""
    fi
}

# Openbox on $DISPLAY, returning once it manages windows (a bound that only
# guards against a hang).
start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    OPENBOX_PID=$!
    for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done
    sleep 0.5 # openbox announces itself a moment before it manages windows
}
