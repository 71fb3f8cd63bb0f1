#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console host on
# ./distance.ini in the directory it is started from.
set -euo pipefail
here=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/install-deps.sh
cmake -S "$root" -B "$root"/build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root"/build -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
cd "$here"
exec "$root"/build/distline play "$@"
