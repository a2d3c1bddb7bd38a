#!/usr/bin/env bash
# Fails when a C++ file of the tree is not laid out as .clang-format says,
# naming the files and the command that fixes them. The builds' folders and
# hidden ones are not the tree's own.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find . \( -path ./build -o -name '.*' -a ! -name . \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    exit 0
fi
mapfile -t unformatted < <(printf '%s\n' "$report" | sed -n 's/^\(\.\/[^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -eq 0 ]; then # clang-format itself failed
    printf '%s\n' "$report" >&2
    exit 1
fi
echo "Not formatted as .clang-format says:" >&2
printf '  %s\n' "${unformatted[@]}" >&2
echo "Fix with:" >&2
echo "  clang-format -i ${unformatted[*]}" >&2
exit 1
