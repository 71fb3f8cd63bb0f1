#!/usr/bin/env bash
# Fuzzes the library: builds the libFuzzer fuzzers with clang into
# build-fuzz/ and runs each, side by side, for a bounded time from its seed
# corpus and the inputs of past findings. Fails on any finding.
#
#   FUZZ_SECONDS    how long each fuzzer runs (default 60)
#   FUZZ_BUILD_DIR  the build folder (default build-fuzz)
#   DISTLINE_JOBS   parallel build jobs (default the number of processors)
#
# A finding's input is kept in <build>/findings/<fuzzer>/; replay it with
# <build>/fuzz/<fuzzer>_fuzzer <input>, and once the fault is fixed keep it
# in fuzz/regressions/<fuzzer>/ so that every test run replays it.
# Each fuzzer's figures go to <build>/stats/<fuzzer>.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
seconds=${FUZZ_SECONDS:-60}
# Absolute paths: the harnesses that use the store work in a directory of their own.
build=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")
jobs=${DISTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Lines starting with "== " say where the stage is (scripts/test.sh shows them).
step() { printf '== fuzz: %s\n' "$*"; }

step "building the fuzzers in $build"
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISTLINE_BUILD_FUZZERS=ON \
  -DDISTLINE_BUILD_TESTS=OFF -DDISTLINE_BUILD_HOST=OFF >/dev/null
cmake --build "$build" --target fuzzers -j"$jobs"

fuzzers=()
for program in "$build"/fuzz/*_fuzzer; do fuzzers+=("$(basename "$program" _fuzzer)"); done
[[ ${#fuzzers[@]} -gt 0 ]] || { echo "no fuzzers were built" >&2; exit 1; }

run_fuzzer() {
  local name=$1 corpus=$build/corpus/$1 findings=$build/findings/$1/
  local kept=()
  for folder in "$root/fuzz/corpus/$name" "$root/fuzz/regressions/$name"; do
    [[ -d $folder ]] && kept+=("$folder")
  done
  mkdir -p "$corpus" "$findings" "$build/logs" "$build/stats"
  # New inputs go to the first folder, the build's own corpus; the kept
  # ones are only read.
  "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings" "$corpus" "${kept[@]}" \
    >"$build/logs/$name.log" 2>&1
}

write_stats() {
  local name=$1 status=$2 log=$build/logs/$1.log
  {
    echo "seconds $seconds"
    echo "executions $(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    echo "corpus $(find "$build/corpus/$name" -type f | wc -l)"
    echo "status $status"
  } >"$build/stats/$name.txt"
}

# Every 10 s while a fuzzer runs: how long the run has still to go. Ends
# within a second of the last fuzzer.
count_down() {
  local elapsed pid running
  for ((elapsed = 1; elapsed < seconds; elapsed++)); do
    sleep 1
    running=0
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && running=1; done
    ((running)) || return 0
    ((elapsed % 10 == 0)) && step "$((seconds - elapsed))s left"
  done
  return 0
}

step "running ${fuzzers[*]} side by side for ${seconds}s"
pids=()
for name in "${fuzzers[@]}"; do
  run_fuzzer "$name" &
  pids+=($!)
done
count_down "${pids[@]}" &
counter=$!
failed=()
for i in "${!fuzzers[@]}"; do
  name=${fuzzers[$i]}
  if wait "${pids[$i]}"; then status=passed; else status=failed; failed+=("$name"); fi
  write_stats "$name" "$status"
  echo "  $name: $status, $(sed -n 's/^executions //p' "$build/stats/$name.txt") executions"
done
wait "$counter" || true
step "done: ${#fuzzers[@]} fuzzers, ${#failed[@]} with a finding"

if [[ ${#failed[@]} -gt 0 ]]; then
  for name in "${failed[@]}"; do
    echo "== $name found a fault:" >&2
    grep -E 'property violated|ERROR|runtime error|SUMMARY' "$build/logs/$name.log" | head -5 >&2 || true
    find "$build/findings/$name" -type f | sed 's/^/   input: /' >&2
  done
  exit 1
fi
