#!/usr/bin/env bash
# scripts/check-format.sh passes a tree laid out as .clang-format says, and
# on one that is not names exactly the files at fault (not those in a build
# folder or a hidden one) and a command that fixes them.
#   check_format_test.sh path/to/source/tree
set -uo pipefail
source=${1:?usage: check_format_test.sh path/to/source/tree}
work=$(mktemp -d /tmp/quorvel-format-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

mkdir -p "$work/scripts" "$work/app" "$work/build/gen" "$work/.hidden"
cp "$source/scripts/check-format.sh" "$work/scripts/"
cp "$source/.clang-format" "$work/"
printf 'int Good() { return 1; }\n' >"$work/app/good.cpp"
printf 'int  Bad( ){return 1;}\n' >"$work/app/bad.cpp"
printf '#pragma once\nint  Bad2( );\n' >"$work/app/bad.h"
printf 'int  Generated( ){return 1;}\n' >"$work/build/gen/made.cpp"
printf 'int  Hidden( ){return 1;}\n' >"$work/.hidden/kept.cpp"

err=$("$work/scripts/check-format.sh" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "an unformatted tree passed (status $status)"
fix=$(printf '%s\n' "$err" | sed -n 's/^  \(clang-format -i .*\)/\1/p')
[ "$fix" = "clang-format -i ./app/bad.cpp ./app/bad.h" ] || fail "the fix is not for exactly the files at fault: $err"

(cd "$work" && eval "$fix") || fail "the fix did not run: $fix"
err=$("$work/scripts/check-format.sh" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the tree fails after the fix it was given (status $status): $err"
[ -z "$err" ] || fail "a formatted tree is not passed in silence: $err"
exit $failed
