#!/bin/bash
# The console's ceiling beside the program, in the VM: for each emulated
# display, the bare presenter's flips per second (bench/bare) and the
# program's timed run, one JSON line each. The figures show the emulator's
# processor, not a display's: they set the program against a process that
# only presents, on the same emulated device.
#
#   scripts/console_vm/ceiling.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
work=$build/console-vm-ceiling
scripts/console_vm/build_image.sh "$build/bin" "$work/image" build/vm-cache \
    "$build/tests/console/vt_state" "$build/bench/bare/quorvel_kms_bare_presenter" >/dev/null
for display in VGA,xres=1024,yres=768 VGA,xres=640,yres=480 virtio-gpu-pci,xres=640,yres=480; do
    echo "# -device $display"
    scripts/console_vm/run_vm.sh "$work/image" "$work/runs" ceiling -vga none -device "$display"
    sed -n 's/^@@OUT //p' "$work/runs/serial.log"
done
