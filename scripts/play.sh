#!/usr/bin/env bash
# Installs what is missing, builds (scripts/build.sh, showing its progress),
# and starts the console host on ./distance.ini in the directory it is
# started from. Options are passed on to `distline play` (for instance
# --nick NAME --channel '#room').
set -euo pipefail
here=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/build.sh
cd "$here"
exec "$root"/build/distline play "$@"
