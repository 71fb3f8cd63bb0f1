#!/usr/bin/env bash
# The benchmark stage: builds the benchmarks (natively, and the export timer
# for 64-bit Windows) and calls each of them once, the Windows build under
# wine64, and writes the performance page from those results into the
# build folder, so that none of it can rot. Timings are not looked at.
# Needs the packages of scripts/packages/bench.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec "$root/scripts/bench.sh" --smoke
