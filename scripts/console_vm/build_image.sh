#!/bin/bash
# Builds the console VM's boot files from a built program: the uncompressed
# kernel (booted through QEMU's PVH entry, twice as fast as the compressed
# one) and an initramfs with busybox, the program, its fonts and the
# libraries it loads, the display and keyboard modules, and the test
# scenarios. Nothing of a GL stack goes in: the console path loads none.
#
#   build_image.sh BIN_DIR OUT_DIR [CACHE_DIR] [EXTRA_FILE...]
#
# BIN_DIR holds quorvel, Cm.T and Em.T. The kernel package is downloaded
# once into CACHE_DIR (default: OUT_DIR/../vm-cache) with apt-get download,
# never installed. EXTRA_FILEs (test helpers) go to /usr/local/bin.
set -euo pipefail

bin_dir=$(realpath "$1")
out=$(realpath -m "$2")
cache=$(realpath -m "${3:-$out/../vm-cache}")
shift $(($# < 3 ? $# : 3))
here=$(dirname "$(realpath "$0")")
scenarios=$(realpath "$here/../../tests/console/scenarios")
mkdir -p "$out" "$cache"

# The kernel: the newest one in the cache, else the one Debian's
# linux-image-amd64 names now.
kernel_root=$cache/kernel
version=$(ls "$kernel_root/lib/modules" 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$version" ]; then
    package=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-[0-9].*-amd64\)$/\1/p' | head -n 1)
    [ -n "$package" ] || { echo "build_image: apt-cache names no linux-image for linux-image-amd64" >&2; exit 1; }
    (cd "$cache" && apt-get download "$package" >/dev/null 2>&1 || apt-get download "$package")
    rm -rf "$kernel_root"
    dpkg-deb -x "$cache"/"$package"_*.deb "$kernel_root"
    rm -f "$cache"/"$package"_*.deb
    version=$(ls "$kernel_root/lib/modules" | sort -V | tail -n 1)
    depmod -b "$kernel_root" "$version"
fi
if [ ! -s "$cache/vmlinux-$version" ]; then
    # The compressed kernel holds an xz stream after its set-up code.
    vmlinuz=$kernel_root/boot/vmlinuz-$version
    offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$vmlinuz" | head -n 1 | cut -d: -f1)
    # Through a file, not a pipe: xz stops reading at the stream's end, and
    # tail, cut off mid-write, would end the script by SIGPIPE under pipefail.
    tail -c +$((offset + 1)) "$vmlinuz" >"$cache/vmlinuz-$version.xz"
    xz -dc --single-stream "$cache/vmlinuz-$version.xz" >"$cache/vmlinux-$version.part"
    rm -f "$cache/vmlinuz-$version.xz"
    mv "$cache/vmlinux-$version.part" "$cache/vmlinux-$version"
fi
cp "$cache/vmlinux-$version" "$out/vmlinux"

root=$(mktemp -d)
chmod 755 "$root" # the guest's /, which an ordinary user must be able to enter
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{bin,sbin,dev,proc,sys,tmp,run,etc,lib/modules,opt/quorvel/bin,usr/local/bin,scenarios}
cp /bin/busybox "$root/bin/busybox"

# The modules, in the order modprobe would load them.
: >"$root/lib/modules/order"
for module in bochs cirrus virtio-gpu virtio_pci evdev; do
    modprobe -d "$kernel_root" -S "$version" --show-depends "$module" | while read -r kind path _; do
        [ "$kind" = insmod ] || continue
        name=$(basename "$path")
        grep -qx "$name" "$root/lib/modules/order" && continue
        case $name in
        *.ko.xz) xz -dc "$path" >"$root/lib/modules/${name%.xz}"; name=${name%.xz} ;;
        *) cp "$path" "$root/lib/modules/$name" ;;
        esac
        echo "$name" >>"$root/lib/modules/order"
    done
done

# The program, its fonts, and every library it and the helpers load.
cp "$bin_dir/quorvel" "$bin_dir/Cm.T" "$bin_dir/Em.T" "$root/opt/quorvel/bin/"
for extra in "$@"; do cp "$extra" "$root/usr/local/bin/"; done
for binary in "$root/opt/quorvel/bin/quorvel" "$root"/usr/local/bin/*; do
    [ -e "$binary" ] || continue
    ldd "$binary" | awk '/=>/ { print $3 } /^\t\/.*ld-linux/ { print $1 }' | while read -r lib; do
        [ -n "$lib" ] && [ -e "$lib" ] || continue
        mkdir -p "$root$(dirname "$lib")"
        cp -L "$lib" "$root$lib"
    done
done
# Where the libraries are looked for on Debian, and a user for seatd.
[ -e "$root/lib64" ] || ln -s lib "$root/lib64" 2>/dev/null || true
echo 'root:x:0:0:root:/:/bin/sh' >"$root/etc/passwd"
echo 'user:x:1000:1000:user:/tmp:/bin/sh' >>"$root/etc/passwd"
printf 'root:x:0:\nvideo:x:44:\ninput:x:101:\nuser:x:1000:\n' >"$root/etc/group"

cp "$scenarios"/*.sh "$root/scenarios/"
# A program built with the sanitizers reads the same leak suppressions as on
# the host.
cp "$here/../../tests/sanitizers/lsan.supp" "$root/etc/lsan.supp"
cp "$here/init" "$root/init"
chmod +x "$root/init"

(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$out/initrd.gz.tmp"
mv "$out/initrd.gz.tmp" "$out/initrd.gz"
echo "build_image: $out/vmlinux ($version) and $out/initrd.gz ($(du -k "$out/initrd.gz" | cut -f1) KiB)"
