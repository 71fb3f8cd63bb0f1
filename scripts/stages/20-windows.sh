#!/usr/bin/env bash
# The Windows stage:
#   1. cross-builds the 32-bit distance.dll that Windows hosts load into
#      build-win32/, checks its export and import tables, and packs it into
#      the zip for Windows hosts;
#   2. cross-builds the library and its GoogleTest suite for 64-bit Windows
#      into build-win64/ (this machine runs no 32-bit Windows programs) and
#      runs every test under wine64, so the store runs on the real Windows
#      profile functions; CTest checks each test's result.
# Needs the packages of scripts/packages/windows.txt.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${DISTLINE_JOBS:-$(nproc)}
toolchains=$root/cmake/toolchains
# The build folders sit in the checkout unless DISTLINE_WINDOWS_BUILDS names
# another place for them.
builds=${DISTLINE_WINDOWS_BUILDS:-$root}
win32_dir=$builds/build-win32
win64_dir=$builds/build-win64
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
  cmake -S "$root" -B "$win32_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchains/i686-w64-mingw32.cmake" \
    -DDISTLINE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$win32_dir" -j"$jobs"
  bash "$root/tests/windows/check_dll_tables.sh" i686-w64-mingw32-objdump \
    "$win32_dir/distance.dll" pei-i386
}

# The zip Windows hosts get: the DLL, its header and a short README, in one
# folder named after the version.
package_win32_zip() {
  step "distance-*-win32.zip in build-win32/packages/"
  rm -rf "$win32_dir/packages"
  cpack -G ZIP --config "$win32_dir/CPackConfig.cmake" -B "$win32_dir/packages" >/dev/null
  local zip folder listing expected
  zip=$(echo "$win32_dir"/packages/distance-*-win32.zip)
  folder=$(basename "$zip" .zip)
  listing=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
  expected=$(printf '%s\n' "$folder/README.txt" "$folder/distance.dll" "$folder/include/distance.h")
  if [[ $listing != "$expected" ]]; then
    printf 'the zip holds:\n%s\nexpected:\n%s\n' "$listing" "$expected" >&2
    return 1
  fi
  echo "$(basename "$zip"): distance.dll, include/distance.h, README.txt"
}

# Debian ships GoogleTest as sources; build and install them once per
# build-win64/ with the 64-bit cross compiler.
build_googletest() {
  if [[ -f $gtest_prefix/lib/cmake/GTest/GTestConfig.cmake ]]; then
    return
  fi
  step "GoogleTest for 64-bit Windows from /usr/src/googletest"
  cmake -S /usr/src/googletest -B "$gtest_build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchains/x86_64-w64-mingw32.cmake" \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
  cmake --build "$gtest_build_dir" -j"$jobs" >/dev/null
  cmake --install "$gtest_build_dir" >/dev/null
}

# Test programs run through cmake/toolchains/wine-run.sh in a Japanese
# locale, which gives them code page 932. Without that locale installed, wine
# still picks the code page but cannot map Shift-JIS file names to Linux
# ones; make it from the locales package's sources in the build folder then.
provide_japanese_locale() {
  if locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    return
  fi
  if [[ ! -d $win64_dir/locale/ja_JP.UTF-8 ]]; then
    mkdir -p "$win64_dir/locale"
    localedef -i ja_JP -f UTF-8 "$win64_dir/locale/ja_JP.UTF-8"
  fi
  export DISTLINE_WINE_LOCPATH=$win64_dir/locale
}

# A throwaway wine prefix with one persistent wineserver, so that each test
# program starts quickly. Booting the prefix here, with its output going to a
# log, starts wine's background services now: started later by the first
# test program, they would inherit CTest's output pipe and CTest would wait
# for them forever.
start_wine() {
  step "wine64 prefix"
  WINEPREFIX=$(mktemp -d /tmp/distline-wine.XXXXXX)
  export WINEPREFIX WINEDEBUG=-all
  # Test programs that load distance.dll find it in the build's root.
  export WINEPATH="Z:${win64_dir//\//\\}"
  trap stop_wine EXIT
  trap 'exit 130' INT TERM
  "$wineserver" -p >/dev/null 2>&1
  env LC_ALL=ja_JP.UTF-8 ${DISTLINE_WINE_LOCPATH:+"LOCPATH=$DISTLINE_WINE_LOCPATH"} \
    "$wine" wineboot --init >"$win64_dir/wineboot.log" 2>&1
}

stop_wine() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}

build_win64_suite() {
  step "library and tests for 64-bit Windows in build-win64/"
  cmake -S "$root" -B "$win64_dir" \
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
  package_win32_zip
  mkdir -p "$win64_dir"
  build_googletest
  provide_japanese_locale
  start_wine
  build_win64_suite
  run_win64_suite
  step "passed in ${SECONDS}s"
}

main "$@"
