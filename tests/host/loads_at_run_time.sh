#!/usr/bin/env bash
# distline must reach the library only through dlopen: it does not link
# libdistance.so, and a build that lacks exports is refused by name.
#
# Usage: loads_at_run_time.sh DISTLINE PARTIAL_LIBRARY
set -euo pipefail
distline=$1
partial=$2

if readelf -d "$distline" | grep NEEDED | grep -q distance; then
  echo "distline links the distance library; it must load it at run time" >&2
  exit 1
fi

set +e
message=$(echo "gm #room !set,A-5m-B" | "$distline" script --lib "$partial" 2>&1)
status=$?
set -e
expected="distline script: the distance library $partial lacks the exports Move, Add, Delete, Dist, Range, Melee, Release"
if [[ $status -ne 1 || $message != "$expected" ]]; then
  echo "expected status 1 and: $expected" >&2
  echo "got status $status and: $message" >&2
  exit 1
fi
echo "distline loads the library at run time and names missing exports"
