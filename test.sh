#!/usr/bin/env bash
# Checks the C++ files' layout, then builds everything and runs the whole
# test suite: the Release build with the tests and a short smoke run of each
# benchmark, a short bounded run of each fuzz target, then the sanitizer
# build of the same tests (AddressSanitizer + UBSan). Installs what it needs
# on Debian 12. Each build has its own folder and preset (CMakePresets.json):
# `cmake --preset X`, `cmake --build --preset X`, `ctest --preset X` repeat
# any step by hand.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)

# The C++ files' layout, before anything is built: a file that .clang-format
# would change fails the run at once, with the command that fixes it.
scripts/check-format.sh

# The test presets set what the runs need: every X server and X tool the
# tests use must be there (QUORVEL_REQUIRE_X=1: a test that cannot have one
# fails with the reason instead of skipping), and a build that holds no test
# is an error, never a pass.
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# Each fuzz target for 20 s on a copy of its seeds (scripts/fuzz.sh runs
# them longer).
scripts/fuzz.sh all 20

# The same tests with AddressSanitizer and UBSan; any finding, a leak
# included, ends the run. Their options are in the preset: libdbus's own
# leaks are suppressed (and nothing of ours), and the one layer test that
# asks for SDL's renderer gets its software one, so that Mesa's GL, which
# keeps blocks of its own to the end, stays out of this run (the Release run
# covers that test on the GL renderer).
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
