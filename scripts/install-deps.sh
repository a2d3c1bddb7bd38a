#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Does nothing when they are all present already.
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    libsdl2-dev libx11-dev libxext-dev libxrandr-dev libfreetype-dev libpixman-1-dev
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    xvfb x11-apps x11-utils x11-xserver-utils xdotool openbox xserver-xorg-video-dummy
    xfonts-base fonts-arphic-uming
    libpng-dev desktop-file-utils dpkg-dev file man-db
    nlohmann-json3-dev
    lintian appstream python3-debian
    gnuplot-nox jq
    libwayland-dev wayland-protocols sway grim wtype xwayland
    mutter kwin-wayland weston cage dbus
    libdrm-dev libseat-dev seatd qemu-system-x86 busybox-static kmod cpio socat xz-utils
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=120 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=120 install -y -qq --no-install-recommends "${missing[@]}"
