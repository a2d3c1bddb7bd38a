#!/usr/bin/env bash
# Builds the program alone (CMakePresets.json, preset "run": build/run) and
# starts it on the current display, in the folder that holds it and its two
# font files. Any key ends it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset run
cmake --build --preset run -j "$(nproc)"
cd build/run/bin
exec ./quorvel
