#!/usr/bin/env bash
# Installs what is missing for playing (scripts/packages/play.txt) and
# builds the library, the host program and its manual pages into build/:
# build/distline, build/libdistance.so, build/man/. Everything
# `cmake --install build` installs is built. Tests are not built here
# (scripts/test.sh builds them in folders of its own).
#
# A first build compiles 106 files, about 11 minutes of processor time:
# some 4 minutes with 8 jobs on 8 idle cores, and 9.7 minutes measured with
# 8 jobs on 8 cores that other builds kept busy (load average 19); later
# builds compile only what changed. CMake's own progress (per cent done,
# the file being compiled) is shown.
#
# Environment: DISTLINE_BUILD_DIR (default build/ in the checkout),
# DISTLINE_JOBS (parallel build jobs; default the number of processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DISTLINE_BUILD_DIR:-$root/build}
jobs=${DISTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
"$root"/scripts/install-deps.sh play
SECONDS=0
mkdir -p "$build"
echo "== configuring $build (its log: $build/configure.log)"
if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISTLINE_BUILD_TESTS=OFF \
       >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "build.sh: configuring $build failed (the log is above)" >&2
  exit 1
fi
if [[ -x $build/distline ]]; then
  echo "== building $build with $jobs jobs (only what changed)"
else
  echo "== building $build with $jobs jobs: a first build needs about 11 minutes of processor" \
    "time, some 4 minutes on 8 idle cores (up to 10 on busy ones)"
fi
cmake --build "$build" -j"$jobs"
echo "== built $build/distline in ${SECONDS}s"
