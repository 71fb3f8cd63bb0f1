#!/usr/bin/env bash
# The Windows stage:
#   1. cross-builds the 32-bit distance.dll that Windows hosts load into
#      build-win32/, checks its export and import tables, and packs it into
#      the zip for Windows hosts;
#   2. cross-builds the library and its GoogleTest suite for 64-bit Windows
#      into build-win64/ and runs every test under wine64, so the store runs
#      on the real Windows profile functions; CTest checks each test's
#      result. (25-windows32.sh runs the 32-bit build's suite, where the
#      machine can be made to start 32-bit programs.)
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
# shellcheck source=scripts/stages/lib/wine.sh
source "$root/scripts/stages/lib/wine.sh"

step() { printf '\n== windows: %s\n' "$*"; }

require_tools() {
  local tool missing=0
  for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-objdump \
    x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump "$wine64" "$wineserver" localedef; do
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
  build_googletest "$toolchains/x86_64-w64-mingw32.cmake" "$gtest_build_dir" \
    "$gtest_prefix" "$jobs"
  make_japanese_locale "$win64_dir/locale"
  step "wine64 prefix"
  start_wine "$win64_dir"
  build_win64_suite
  run_win64_suite
  step "passed in ${SECONDS}s"
}

main "$@"
