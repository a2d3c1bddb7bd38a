#!/bin/bash
# The console's ceiling beside the program, in the VM: for each emulated
# display, alternating pairs of timed runs of the bare presenter doing the
# frame's own work (bench/bare, --same-work) and of the program, then the
# program's frames per second against the bare presenter's, pair by pair,
# and the median of those ratios. The figures show the emulator's processor,
# not a display's: they set the program against a process that only
# composes and presents, on the same emulated device.
#
#   scripts/console_vm/ceiling.sh [BUILD_DIR]   (default build/release)
# (or scripts/bench.sh --ceiling --console, in the benchmarks' build)
# CEILING_DISPLAYS names the QEMU display devices (default: bochs at
# 1024x768 and 640x480, virtio-gpu at 640x480).
#
# Exits 1 when a display gave no complete pair (nothing was measured there).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
work=$build/console-vm-ceiling
scripts/console_vm/build_image.sh "$build/bin" "$work/image" build/vm-cache \
    "$build/bench/bare/quorvel_kms_bare_presenter" >/dev/null
measured_nothing=0
printf '%-34s %12s %12s %9s %12s %12s\n' display "bare f/s" "program f/s" ratio "bare us/f" "program us/f"
for display in ${CEILING_DISPLAYS:-VGA,xres=1024,yres=768 VGA,xres=640,yres=480 virtio-gpu-pci,xres=640,yres=480}; do
    scripts/console_vm/run_vm.sh "$work/image" "$work/runs" ceiling -vga none -device "$display" || true
    lines=$(sed -n 's/^@@OUT //p' "$work/runs/serial.log")
    bare=$(sed -n 's/^bare //p' <<<"$lines" | jq -s '.')
    program=$(sed -n 's/^program //p' <<<"$lines" | jq -s '.')
    # Pair by pair, in the order run; a pair missing a half is no pair.
    row=$(jq -rn --argjson b "$bare" --argjson p "$program" --arg d "$display" '
        [range(0; [($b | length), ($p | length)] | min)] as $i
        | if ($i | length) == 0 then empty else
          ([$i[] | $p[.].fps_mean / $b[.].frames_per_second] | sort) as $r
          | ($r | .[(length - 1) / 2 | floor]) as $median
          | "\($d) \([$b[].frames_per_second] | add / length | round) \([$p[].fps_mean] | add / length | round) \($median * 100 | round / 100) (\($r | first * 100 | round / 100)-\($r | last * 100 | round / 100)) \([$b[].cpu_ms_per_frame] | add / length * 1000 | round) \([$p[].cpu_ms_per_frame] | add / length * 1000 | round)"
          end')
    if [ -z "$row" ]; then
        echo "ceiling.sh: no complete pair on $display (see $work/runs/serial.log)" >&2
        measured_nothing=1
        continue
    fi
    read -r d b p r range bu pu <<<"$row"
    printf '%-34s %12s %12s %9s %12s %12s  %s\n' "$d" "$b" "$p" "$r" "$bu" "$pu" "$range"
done
exit $measured_nothing
