# shellcheck shell=bash
# Shared by the Windows stages (scripts/stages/20-windows.sh and
# 25-windows32.sh), which source this file: GoogleTest cross-built for the
# target, a Japanese locale for wine, and a throwaway wine prefix.

# shellcheck source=scripts/stages/lib/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/on_exit.sh"

wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# Debian ships GoogleTest as sources; build and install them once per build
# folder with the target's cross compiler.
# Usage: build_googletest TOOLCHAIN-FILE BUILD-DIR INSTALL-PREFIX JOBS
build_googletest() {
  local toolchain=$1 build_dir=$2 prefix=$3 jobs=$4
  if [[ -f $prefix/lib/cmake/GTest/GTestConfig.cmake ]]; then
    return
  fi
  echo "GoogleTest from /usr/src/googletest into $prefix"
  cmake -S /usr/src/googletest -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$build_dir" -j"$jobs" >/dev/null
  cmake --install "$build_dir" >/dev/null
}

# Test programs run through cmake/toolchains/wine-run.sh in a Japanese
# locale, which gives them code page 932; wine maps Shift-JIS file names to
# Linux ones only when that locale exists. It is made from the locales
# package's sources into the build folder on every run, so that the tests do
# not depend on the system's locales (nor on one going away mid-run).
# Usage: make_japanese_locale DIR   (exports DISTLINE_WINE_LOCPATH=DIR)
make_japanese_locale() {
  local dir=$1
  rm -rf "$dir"
  mkdir -p "$dir"
  # localedef exits with 1 for warnings about the locale's sources; the
  # locale is made all the same.
  localedef -i ja_JP -f UTF-8 "$dir/ja_JP.UTF-8" || (($? == 1))
  if [[ ! -f $dir/ja_JP.UTF-8/LC_CTYPE ]]; then
    echo "localedef made no ja_JP.UTF-8 locale in $dir" >&2
    return 1
  fi
  export DISTLINE_WINE_LOCPATH=$dir
}

# A throwaway wine prefix with one persistent wineserver, so that each test
# program starts quickly. wine64 boots it also for 32-bit programs (a pure
# 32-bit prefix does not boot under qemu-user). Booting it here, with its
# output going to a log, starts wine's background services now: started
# later by the first test program, they would inherit CTest's output pipe
# and CTest would wait for them forever.
# Usage: start_wine BUILD-DIR   (test programs find distance.dll there)
start_wine() {
  local build_dir=$1
  WINEPREFIX=$(mktemp -d /tmp/distline-wine.XXXXXX)
  export WINEPREFIX WINEDEBUG=-all
  export WINEPATH="Z:${build_dir//\//\\}"
  on_exit stop_wine
  "$wineserver" -p >/dev/null 2>&1
  env LC_ALL=ja_JP.UTF-8 ${DISTLINE_WINE_LOCPATH:+"LOCPATH=$DISTLINE_WINE_LOCPATH"} \
    "$wine64" wineboot --init >"$build_dir/wineboot.log" 2>&1
}

stop_wine() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
