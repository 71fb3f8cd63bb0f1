#!/usr/bin/env bash
# The Windows stage:
#   1. cross-builds the 32-bit distance.dll that Windows hosts load into
#      build-win32/ and checks its export and import tables;
#   2. cross-builds the library and its GoogleTest suite for 64-bit Windows
#      into build-win64/ (this machine runs no 32-bit Windows programs) and
#      runs every test under wine64, so the store runs on the real Windows
#      profile functions; CTest checks each test's result.
# Needs the packages of scripts/packages/windows.txt.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${DISTLINE_JOBS:-8}
toolchains=$root/cmake/toolchains
win32_dir=$root/build-win32
win64_dir=$root/build-win64
gtest_build_dir=$win64_dir/googletest-build
gtest_prefix=$win64_dir/googletest
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

step() { printf '\n== windows: %s\n' "$*"; }

require_tools() {
  local tool missing=0
  for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-objdump \
    x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump "$wine" "$wineserver"; do
    if ! command -v "$tool" >/dev/null; then
      echo "windows: $tool is missing (install scripts/packages/windows.txt)" >&2
      missing=1
    fi
  done
  return "$missing"
}

build_win32_dll() {
  step "32-bit distance.dll in build-win32/"
  cmake -S "$root" -B "$win32_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchains/i686-w64-mingw32.cmake" \
    -DDISTLINE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$win32_dir" -j"$jobs"
  bash "$root/tests/windows/check_dll_tables.sh" i686-w64-mingw32-objdump \
    "$win32_dir/distance.dll" pei-i386
}

# Debian ships GoogleTest as sources; build and install them once per
# build-win64/ with the 64-bit cross compiler.
build_googletest() {
  if [[ -f $gtest_prefix/lib/cmake/GTest/GTestConfig.cmake ]]; then
    return
  fi
  step "GoogleTest for 64-bit Windows from /usr/src/googletest"
  cmake -S /usr/src/googletest -B "$gtest_build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchains/x86_64-w64-mingw32.cmake" \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
  cmake --build "$gtest_build_dir" -j"$jobs" >/dev/null
  cmake --install "$gtest_build_dir" >/dev/null
}

# A throwaway wine prefix, set up once before anything runs in it (the
# build's test discovery may already start test programs), with one
# persistent wineserver so that each test program starts quickly. Test
# programs run through cmake/toolchains/wine-run.sh, which picks the
# Japanese code page.
start_wine() {
  step "wine64 prefix"
  WINEPREFIX=$(mktemp -d /tmp/distline-wine.XXXXXX)
  export WINEPREFIX WINEDEBUG=-all
  # Test programs that load distance.dll find it in the build's root.
  export WINEPATH="Z:${win64_dir//\//\\}"
  trap stop_wine EXIT
  LC_ALL=ja_JP.UTF-8 "$wine" wineboot --init >"$win64_dir/wineboot.log" 2>&1
  "$wineserver" -w
  "$wineserver" -p
}

stop_wine() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}

build_win64_suite() {
  step "library and tests for 64-bit Windows in build-win64/"
  cmake -S "$root" -B "$win64_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchains/x86_64-w64-mingw32.cmake" \
    -DDISTLINE_BUILD_TESTS=ON -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" >/dev/null
  cmake --build "$win64_dir" -j"$jobs"
}

run_win64_suite() {
  step "tests under wine64"
  ctest --test-dir "$win64_dir" --output-on-failure --no-tests=error \
    --timeout 120 -j"$jobs"
}

main() {
  require_tools
  SECONDS=0
  build_win32_dll
  mkdir -p "$win64_dir"
  build_googletest
  start_wine
  build_win64_suite
  run_win64_suite
  step "passed in ${SECONDS}s"
}

main "$@"
