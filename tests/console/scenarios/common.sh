# What every scenario uses, then the scenario itself ($1). Lines starting
# with "@@" are for the host's driver: "@@SHOT name" asks for a screendump,
# "@@KEY k" for a key (QEMU's names), "@@FAIL why" marks a failed check; the
# driver answers a request with one line once it is done.
QUORVEL=/opt/quorvel/bin/quorvel
export PATH=/usr/local/bin:/bin:/sbin
# As the asan preset runs the host's tests (used by a sanitized build only).
export ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=/etc/lsan.supp:print_suppressions=0
export HOME=/tmp

shot() { echo "@@SHOT $1"; read -r _; }
key() { echo "@@KEY $1"; read -r _; }
fail() { echo "@@FAIL $*"; }
say() { echo "@@SAY $*"; }

# Starts the program on the first VT, in the background, its output kept
# (its input from $QUORVEL_STDIN, else none);
# as the ordinary user "user" where AS_USER=1, with a runtime folder of its
# own (the arguments are plain words).
start_quorvel() {
    rm -f /tmp/out /tmp/err /tmp/status /tmp/pid
    if [ "${AS_USER:-0}" = 1 ]; then
        mkdir -p /tmp/runtime-user
        chown user:user /tmp/runtime-user
        chmod 700 /tmp/runtime-user
        printf 'export XDG_RUNTIME_DIR=/tmp/runtime-user\necho $$ >/tmp/pid\nexec %s %s\n' "$QUORVEL" "$*" >/tmp/as_user
        set -- su -s /bin/sh user /tmp/as_user
    else
        set -- sh -c 'echo $$ >/tmp/pid; exec "$0" "$@"' "$QUORVEL" "$@"
    fi
    (
        "$@" >/tmp/out 2>/tmp/err <"${QUORVEL_STDIN:-/dev/null}"
        echo $? >/tmp/status
    ) &
    i=0
    while [ ! -s /tmp/pid ] && [ $i -lt 100 ]; do
        sleep 0.05
        i=$((i + 1))
    done
    [ -s /tmp/pid ] || fail "the program did not start: $(cat /tmp/err)"
}


# The program's own process (the seat's process beside it has its name too).
quorvel_pid() { cat /tmp/pid; }

# Waits (at most $1 seconds) for the program to end; its status, or 124.
wait_quorvel() {
    i=0
    while [ ! -f /tmp/status ] && [ $i -lt $(($1 * 10)) ]; do
        sleep 0.1
        i=$((i + 1))
    done
    [ -f /tmp/status ] && cat /tmp/status || echo 124
}

running() { [ ! -f /tmp/status ]; }

# Waits until the program has taken the console (its VT in graphics mode).
wait_taken() {
    i=0
    while [ $i -lt 100 ]; do
        [ "$(vt_state /dev/tty1)" = "graphics off" ] && return 0
        running || return 1
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# The VT as the shell had it: text mode, its keyboard translating. The
# seat puts it back as the program's end closes it; a moment is allowed.
expect_text_mode() {
    i=0
    while [ $i -lt 30 ]; do
        state=$(vt_state /dev/tty1)
        case $state in "text "*) [ "$state" != "text off" ] && return 0 ;; esac
        sleep 0.1
        i=$((i + 1))
    done
    fail "the console was left as \"$state\" $*"
}

expect_status() {
    got=$(wait_quorvel "$2")
    [ "$got" = "$1" ] || fail "exit status $got, not $1 ($3); stderr: $(cat /tmp/err)"
}

dump_output() {
    sed 's/^/@@OUT /' /tmp/out
    sed 's/^/@@ERR /' /tmp/err
}

. "/scenarios/$1.sh"
