#!/usr/bin/env bash
# Builds a program that calls Set against the staged installation, once
# with the flags of distance.pc and once with find_package(distance), and
# runs both.
#
# Usage: check_consumers.sh STAGE PREFIX LIBDIR C_COMPILER WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$1 prefix=$2 libdir=$3 compiler=$4 work=$5
expected="TOPIC #room A-5m-B"

rm -rf "$work"
mkdir -p "$work"

run_consumer() {
  local program=$1 how=$2 reply
  # The store goes to the current folder; keep it in the work folder.
  reply=$(cd "$work" && LD_LIBRARY_PATH=$stage$libdir "$program")
  if [[ $reply != "$expected" ]]; then
    echo "the $how consumer printed '$reply', expected '$expected'" >&2
    exit 1
  fi
  echo "the $how consumer called Set: $reply"
}

# pkg-config: the sysroot puts the staging folder before the paths of
# distance.pc.
flags=$(PKG_CONFIG_SYSROOT_DIR=$stage PKG_CONFIG_LIBDIR=$stage$libdir/pkgconfig \
  pkg-config --cflags --libs distance)
"$compiler" -o "$work/pkg-config-consumer" "$here/consumer/consumer.c" $flags
run_consumer "$work/pkg-config-consumer" pkg-config

# The CMake package, found below the staged prefix like any installation.
cmake -S "$here/consumer" -B "$work/cmake-consumer" -DCMAKE_C_COMPILER="$compiler" \
  -DCMAKE_PREFIX_PATH="$stage$prefix" >"$work/cmake-consumer.log" 2>&1 ||
  { cat "$work/cmake-consumer.log" >&2; exit 1; }
found=$(sed -n 's/^distance_DIR:PATH=//p' "$work/cmake-consumer/CMakeCache.txt")
if [[ $found != "$stage$libdir/cmake/distance" ]]; then
  echo "find_package(distance) used $found, not the staged package" >&2
  exit 1
fi
cmake --build "$work/cmake-consumer" >>"$work/cmake-consumer.log" 2>&1 ||
  { cat "$work/cmake-consumer.log" >&2; exit 1; }
run_consumer "$work/cmake-consumer/consumer" find_package
