#!/bin/bash
# Boots the console VM (build_image.sh's files) on QEMU's software
# emulation and runs one scenario in it, answering its requests on the
# serial line: "@@SHOT name" with a screendump of the emulated display
# (OUT_DIR/name.ppm, the scanned-out pixels exactly), "@@KEY k" with a key
# press through the emulated keyboard; "@@TYPE text" is answered by the text
# itself, typed on the serial line (no line after it). The guest's lines go to
# OUT_DIR/serial.log.
#
#   run_vm.sh IMAGE_DIR OUT_DIR SCENARIO [QEMU display options...]
#
# Exits 0 when the scenario ran to its end with no "@@FAIL" line, 1 when a
# check failed, 2 when the VM did not finish within its time.
set -uo pipefail

image=$(realpath "$1")
out=$(realpath -m "$2")
scenario=$3
shift 3
[ $# -gt 0 ] || set -- -vga std
limit=${QUORVEL_VM_SECONDS:-240}
mkdir -p "$out"
rm -f "$out"/*.ppm "$out/serial.log" "$out/serial.sock" "$out/monitor.sock"

qemu-system-x86_64 -accel tcg -m 512 -smp 1 -nic none -display none -no-reboot \
    -kernel "$image/vmlinux" -initrd "$image/initrd.gz" \
    -append "console=ttyS0 quiet panic=-1 quorvel.scenario=$scenario" \
    -chardev "socket,id=serial,path=$out/serial.sock,server=on,wait=on" -serial chardev:serial \
    -monitor "unix:$out/monitor.sock,server=on,wait=off" "$@" >"$out/qemu.log" 2>&1 &
qemu=$!
trap 'kill $qemu 2>/dev/null; wait $qemu 2>/dev/null' EXIT

for _ in $(seq 100); do [ -S "$out/serial.sock" ] && break; sleep 0.1; done
coproc SERIAL { socat - "UNIX-CONNECT:$out/serial.sock"; }

monitor() { (echo "$1"; sleep 0.3) | socat - "UNIX-CONNECT:$out/monitor.sock" >/dev/null 2>&1; }

failed=0
ended=0
deadline=$((SECONDS + limit))
while [ $SECONDS -lt $deadline ]; do
    IFS= read -r -t 5 line <&"${SERIAL[0]}" || {
        kill -0 $qemu 2>/dev/null || break
        continue
    }
    line=${line%$'\r'}
    printf '%s\n' "$line" >>"$out/serial.log"
    case $line in
    "@@SHOT "*)
        name=${line#@@SHOT }
        monitor "screendump $out/$name.ppm"
        for _ in $(seq 50); do [ -s "$out/$name.ppm" ] && break; sleep 0.1; done
        echo ok >&"${SERIAL[1]}"
        ;;
    "@@KEY "*)
        monitor "sendkey ${line#@@KEY }"
        echo ok >&"${SERIAL[1]}"
        ;;
    "@@TYPE "*) printf '%s' "${line#@@TYPE }" >&"${SERIAL[1]}" ;;
    "@@FAIL"*) failed=1 ;;
    "@@END"*)
        ended=1
        break
        ;;
    esac
done
if [ $ended = 0 ]; then
    echo "run_vm: the VM did not finish the scenario \"$scenario\" within ${limit} s" >&2
    exit 2
fi
grep '^@@FAIL' "$out/serial.log" >&2
exit $failed
