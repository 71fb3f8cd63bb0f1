#!/usr/bin/env bash
# Installs what is missing and builds the library and the host program into
# build/: build/distline and build/libdistance.so. Tests are not built here
# (scripts/test.sh builds them in folders of its own).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/install-deps.sh build host irc
echo "== configuring build/"
cmake -S "$root" -B "$root"/build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "== building build/distline (the first build takes a minute or two)"
cmake --build "$root"/build --target distline -j"$(nproc 2>/dev/null || echo 2)"
