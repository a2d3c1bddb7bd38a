#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UBSan) and
# runs one of them, or each in turn, for a bounded time on a copy of its seed
# corpus; the seeds in the repository are left as they are.
#   scripts/fuzz.sh bitmap|text|pixels|all [seconds=600]
# The build is CMakePresets.json's "fuzz", in build/fuzz. A finding stops the
# run with a non-zero status; the input that caused it is kept in
# build/fuzz/artifacts/<target>/ and can be replayed by passing that file to
# build/fuzz/fuzz/fuzz_<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh bitmap|text|pixels|all [seconds]}
seconds=${2:-600}
# libFuzzer takes 0 for no limit at all.
[[ $seconds =~ ^[0-9]+$ && $seconds -ge 1 ]] || { echo "fuzz: needs a second or more, not '$seconds'" >&2; exit 2; }
build=build/fuzz
targets=(bitmap text pixels)
[ "$target" = all ] || targets=("$target")
for t in "${targets[@]}"; do
    [ -d "fuzz/corpus/$t" ] || { echo "fuzz: no target '$t' (bitmap, text, pixels, all)" >&2; exit 2; }
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    artifacts="$build/artifacts/$t"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$artifacts"
    cp "fuzz/corpus/$t"/* "$corpus/"
    echo "fuzz: $t for ${seconds} s"
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" 2>"$build/fuzz-$t.log" || {
        tail -n 60 "$build/fuzz-$t.log" >&2
        echo "fuzz: $t found a fault; the input is in $artifacts/" >&2
        exit 1
    }
    grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz-$t.log" || true
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$t.log")
    [ "${units:-0}" -gt 0 ] || { echo "fuzz: $t ran no input (see $build/fuzz-$t.log)" >&2; exit 1; }
done
