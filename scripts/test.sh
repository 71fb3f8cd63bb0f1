#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite in a
# normal build and under AddressSanitizer + UndefinedBehaviorSanitizer, then
# each stage in scripts/stages/ (Windows build, fuzzers, ...). It builds in
# build-test/ and build-sanitize/, so build/ stays scripts/build.sh's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh

run_suite() {
  local build=$1
  shift
  cmake -S . -B "$build" "$@"
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" -j"$jobs" --output-on-failure --timeout 600
}

echo "== normal build"
run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISTLINE_BUILD_TESTS=ON
echo "== sanitizer build (ASan + UBSan)"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDISTLINE_BUILD_TESTS=ON -DDISTLINE_SANITIZE=ON

for stage in scripts/stages/*.sh; do
  [[ -x $stage ]] || continue
  echo "== stage $(basename "$stage")"
  "$stage"
done
echo "All tests passed."
