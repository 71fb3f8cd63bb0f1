#!/usr/bin/env bash
# Runs session.script through `distline script` with no --lib, so that the
# program has to find its library by itself, and compares what it prints
# with session.out.
#
# Usage: run_session.sh DISTLINE WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
distline=$1
work=$2

rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$distline" script --echo --store "$work/store" "$here/session.script" >actual.out
if ! diff -u "$here/session.out" actual.out; then
  echo "$distline played the session differently (diff above)" >&2
  exit 1
fi
echo "$distline played the session with the library it found"
