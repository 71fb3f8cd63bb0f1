#!/usr/bin/env bash
# The 32-bit Windows stage: the distance.dll that hosts load is a 32-bit
# (i686) DLL, so its build and test suite run here on 32-bit wine:
#   1. makes sure this machine starts 32-bit Linux programs (wine's 32-bit
#      loader among them): its kernel may not, so qemu-i386 is registered
#      with binfmt_misc to start them instead, for this run only: at the
#      end, also after a failure or a signal, the stage removes the
#      registration it made (and unmounts binfmt_misc if it mounted it),
#      and nothing else, so the machine's 32-bit programs are again
#      started as before;
#   2. cross-builds the library, its GoogleTest suite and a 32-bit host test
#      program for 32-bit Windows into build-win32-tests/;
#   3. runs the suite under /usr/lib/wine/wine in a prefix booted by wine64,
#      leaving out only the tests qemu-user cannot run (named below), and
#      shows what the 32-bit host sees when it calls the DLL's exports.
# When binfmt_misc cannot be mounted or written (not root, a locked-down
# container), the stage says so and is skipped: it does not fail.
# Needs the packages of scripts/packages/windows.txt and windows32.txt.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${DISTLINE_JOBS:-$(nproc)}
toolchains=$root/cmake/toolchains
# The build folder sits in the checkout unless DISTLINE_WINDOWS_BUILDS names
# another place for it.
builds=${DISTLINE_WINDOWS_BUILDS:-$root}
build_dir=$builds/build-win32-tests
gtest_build_dir=$build_dir/googletest-build
gtest_prefix=$build_dir/googletest
wine32=/usr/lib/wine/wine
qemu_i386=/usr/bin/qemu-i386-static
binfmt=/proc/sys/fs/binfmt_misc
# shellcheck source=scripts/stages/lib/wine.sh
source "$root/scripts/stages/lib/wine.sh"

# Tests left out, each by its full name, with the reason:
#  - LineStore.ConcurrentSavesFromThreadsLoseNothing: qemu-user cannot run a
#    32-bit wine process with two busy threads: it crashes or hangs (a small
#    program of two threads without the library does the same). The wine64
#    stage runs it.
excluded_tests=(
  LineStore.ConcurrentSavesFromThreadsLoseNothing
)

step() { printf '\n== windows32: %s\n' "$*"; }

require_tools() {
  local tool missing=0
  for tool in i686-w64-mingw32-gcc-posix i686-w64-mingw32-g++-posix \
    "$wine32" "$wine64" "$wineserver" "$qemu_i386" localedef mountpoint; do
    if ! command -v "$tool" >/dev/null; then
      echo "windows32: $tool is missing (install scripts/packages/windows.txt and windows32.txt)" >&2
      missing=1
    fi
  done
  return "$missing"
}

i386_programs_start() {
  "$wine32" --version >/dev/null 2>&1
}

# binfmt_misc's line for qemu-i386: 32-bit little-endian x86 ELF executables
# and shared objects. The F flag opens qemu now, so that it also starts
# programs in other mount namespaces and chroots.
qemu_i386_registration() {
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':qemu-i386:M::%s:%s:%s:F' "$magic" "$mask" "$qemu_i386"
}

# Sets skip_reason and returns 1 when this machine cannot be made to start
# 32-bit programs; a registration that is there but does not work fails.
enable_i386_programs() {
  if i386_programs_start; then
    return 0
  fi
  if ! mountpoint -q "$binfmt"; then
    if ! mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null; then
      skip_reason="binfmt_misc cannot be mounted on $binfmt"
      return 1
    fi
    on_exit unmount_binfmt_misc
  fi
  if [[ ! -e $binfmt/qemu-i386 ]]; then
    if ! qemu_i386_registration 2>/dev/null >"$binfmt/register"; then
      skip_reason="qemu-i386 cannot be registered in $binfmt/register"
      return 1
    fi
    on_exit unregister_qemu_i386
    echo "registered $qemu_i386 for 32-bit programs in $binfmt/qemu-i386, for this run"
  fi
  if ! i386_programs_start; then
    echo "windows32: $wine32 does not start although $binfmt/qemu-i386 is registered:" >&2
    cat "$binfmt/qemu-i386" >&2
    exit 1
  fi
}

# The stage's own registration goes when the stage ends: left behind, the
# qemu-i386 opened by the F flag would start every 32-bit program of the
# machine (and of its chroots) until the next boot.
unregister_qemu_i386() {
  [[ -e $binfmt/qemu-i386 ]] || return 0
  if echo -1 >"$binfmt/qemu-i386"; then
    echo "unregistered $binfmt/qemu-i386, which this stage registered"
  else
    echo "windows32: could not unregister $binfmt/qemu-i386; remove it with: echo -1 >$binfmt/qemu-i386" >&2
  fi
}

unmount_binfmt_misc() {
  umount "$binfmt" || echo "windows32: could not unmount $binfmt, which this stage mounted" >&2
}

build_suite() {
  step "library, tests and 32-bit host for 32-bit Windows in $(basename "$build_dir")/"
  cmake -S "$root" -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchains/i686-w64-mingw32.cmake" \
    -DDISTLINE_BUILD_TESTS=ON -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" >/dev/null
  cmake --build "$build_dir" -j"$jobs"
}

run_suite() {
  step "tests under 32-bit wine, without: ${excluded_tests[*]}"
  local pattern
  pattern=$(printf '%s|' "${excluded_tests[@]//./\\.}")
  ctest --test-dir "$build_dir" --output-on-failure --no-tests=error \
    --timeout 120 -j"$jobs" -E "^(${pattern%|})\$"
}

# The host program again, with its output shown: what a 32-bit Windows host
# gets from each export of the distance.dll just built.
show_host_calls() {
  step "a 32-bit host calls distance.dll"
  local store=$build_dir/tests/windows/win32_host
  (cd "$store" && "$toolchains/wine32-run.sh" "$build_dir/win32_host_test.exe")
}

main() {
  require_tools
  SECONDS=0
  local skip_reason=""
  if ! enable_i386_programs; then
    step "skipped: $skip_reason, so this machine cannot start 32-bit wine (run as root, or where the kernel starts 32-bit programs)"
    return 0
  fi
  mkdir -p "$build_dir"
  step "GoogleTest for 32-bit Windows"
  build_googletest "$toolchains/i686-w64-mingw32.cmake" "$gtest_build_dir" \
    "$gtest_prefix" "$jobs"
  step "ja_JP.UTF-8 locale"
  make_japanese_locale "$build_dir/locale"
  step "wine prefix, booted by wine64"
  start_wine "$build_dir"
  build_suite
  run_suite
  show_host_calls
  step "passed in ${SECONDS}s"
}

main "$@"
