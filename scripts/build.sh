#!/usr/bin/env bash
# Installs what is missing for playing (scripts/packages/play.txt) and
# builds the library, the host program and its manual pages into build/:
# build/distline, build/libdistance.so, build/man/. Everything
# `cmake --install build` installs is built. Tests are not built here
# (scripts/test.sh builds them in folders of its own).
#
# Environment: DISTLINE_BUILD_DIR (default build/ in the checkout),
# DISTLINE_JOBS (parallel build jobs; default the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DISTLINE_BUILD_DIR:-$root/build}
jobs=${DISTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
"$root"/scripts/install-deps.sh play
echo "== configuring $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISTLINE_BUILD_TESTS=OFF >/dev/null
echo "== building $build (the first build takes a minute or two)"
cmake --build "$build" -j"$jobs"
