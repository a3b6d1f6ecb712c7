#!/bin/sh
# Fails when a C++ source differs from the project's .clang-format.
set -u
top=$1
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
bad=$(find "$top/src" "$top/tests" "$top/tools" -name '*.cpp' -o -name '*.h' | sort | while read -r f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
[ -z "$bad" ] && exit 0
echo "Not formatted (run clang-format -i on them):"
echo "$bad"
exit 1
