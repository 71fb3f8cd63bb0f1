#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console host on
# ./distance.ini in the directory it is started from. Options are passed on
# to `distline play` (for instance --nick NAME --channel '#room').
set -euo pipefail
here=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/install-deps.sh build host irc
cmake -S "$root" -B "$root"/build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root"/build --target distline -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
cd "$here"
exec "$root"/build/distline play "$@"
