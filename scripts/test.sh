#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite in a
# normal build with GCC and in a build with clang under AddressSanitizer +
# UndefinedBehaviorSanitizer, then each stage in scripts/stages/ (Windows
# build, fuzzers, ...). Both builds treat warnings as errors. It builds in
# build-test/ and build-sanitize/, so build/ stays scripts/build.sh's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh

# --fresh: a build folder first configured with another compiler starts
# over instead of silently keeping its old settings.
run_suite() {
  local build=$1
  shift
  cmake --fresh -S . -B "$build" -DDISTLINE_BUILD_TESTS=ON -DDISTLINE_WERROR=ON "$@"
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" -j"$jobs" --output-on-failure --timeout 600
}

# Configured for /usr, where Debian packages install, so that the package
# tests run too.
echo "== normal build (GCC)"
run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
echo "== sanitizer build (clang, ASan + UBSan)"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDISTLINE_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

for stage in scripts/stages/*.sh; do
  [[ -x $stage ]] || continue
  echo "== stage $(basename "$stage")"
  "$stage"
done
echo "All tests passed."
