#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite: the program's
# tests (window tests start their own X server), then the core's tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTAPWICK_CORE_ONLY=ON -DTAPWICK_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"

status=0
echo "== Sanitized core tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" || status=1
echo "== Full suite"
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
exit $status
