#!/usr/bin/env bash
# The benchmark command:
#   1. builds the benchmarks natively (build-bench/) and the plain export
#      timer for 64-bit Windows (build-bench-win/);
#   2. runs them, each figure in several repetitions: ParseLine/FormatLine
#      and every export with its floors under Google Benchmark, and the
#      export timer natively and under wine64 on the same stores;
#   3. writes docs/performance.md from the results (the raw results stay in
#      build-bench/results/).
#
#   scripts/bench.sh           the full run (a few minutes)
#   scripts/bench.sh --smoke   builds everything and calls each benchmark
#                              once, writing the page into the results
#                              folder only; what CI runs so the benchmarks
#                              cannot rot. Never fails on a timing.
#
# The bot's benchmarks run on their own, against a private ngIRCd, and their
# sections of docs/performance.md are kept by this command as they stand:
#   bench/bot_load.py          the bot's CPU time, latency, memory, start-up
#   bench/bot_vs_peer.py       the bot beside a peer bot (Limnoria), as ratios
#                              (--quick for a short run, --markdown for the page)
#
# Environment: DISTLINE_BENCH_REPETITIONS (default 5), DISTLINE_BENCH_BUILDS
# (the folder that holds the build trees; default the checkout),
# DISTLINE_JOBS (parallel build jobs), DISTLINE_BENCH_BASELINE (a commit:
# its library is built too and the export benchmark run again with it right
# after, for the page's before-and-after figures of Set and allocations).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mode=full
case ${1:-} in
  --smoke) mode=smoke ;;
  "") ;;
  *) echo "usage: scripts/bench.sh [--smoke]" >&2; exit 2 ;;
esac

jobs=${DISTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
builds=${DISTLINE_BENCH_BUILDS:-$root}
native_dir=$builds/build-bench
windows_dir=$builds/build-bench-win
results=$native_dir/results
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

if [[ $mode == smoke ]]; then
  repetitions=1
  gbench_time=0     # one iteration per benchmark
  timer_time_ms=0   # one call per workload
else
  repetitions=${DISTLINE_BENCH_REPETITIONS:-5}
  gbench_time=0.2
  timer_time_ms=200
fi

step() { printf '\n== bench: %s\n' "$*"; }

build_native() {
  step "native build in $native_dir"
  cmake -S "$root" -B "$native_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDISTLINE_BUILD_TESTS=OFF -DDISTLINE_BUILD_HOST=OFF \
    -DDISTLINE_BUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$native_dir" -j"$jobs" \
    --target distance_line_bench distance_export_bench export_timer
}

# The library of the baseline commit, built from that commit's sources.
build_baseline() {
  [[ -n ${DISTLINE_BENCH_BASELINE:-} ]] || return 0
  step "baseline library ($DISTLINE_BENCH_BASELINE) in $native_dir/baseline"
  rm -rf "$native_dir/baseline"
  mkdir -p "$native_dir/baseline/src"
  git -C "$root" archive "$DISTLINE_BENCH_BASELINE" | tar -x -C "$native_dir/baseline/src"
  cmake -S "$native_dir/baseline/src" -B "$native_dir/baseline/build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISTLINE_BUILD_TESTS=OFF -DDISTLINE_BUILD_HOST=OFF \
    >/dev/null
  cmake --build "$native_dir/baseline/build" -j"$jobs" --target distance
  # The benchmark asks for the library by its versioned name; an older
  # build may have made the plain name alone, and the loader would then
  # fall back to the current library without a word.
  local wanted
  wanted=$(readelf -d "$native_dir/distance_export_bench" |
           sed -n 's/.*(NEEDED).*\[\(libdistance[^]]*\)\].*/\1/p')
  if [[ ! -e $native_dir/baseline/build/$wanted ]]; then
    ln -s libdistance.so "$native_dir/baseline/build/$wanted"
  fi
}

# Stops unless the baseline run really loaded the baseline's library.
check_baseline_loaded() {
  local loaded
  loaded=$(LD_LIBRARY_PATH=$native_dir/baseline/build LD_TRACE_LOADED_OBJECTS=1 \
           "$native_dir/distance_export_bench" | awk '/libdistance/ {print $3}')
  if [[ $(readlink -f "$loaded") != "$(readlink -f "$native_dir/baseline/build/libdistance.so")" ]]; then
    echo "bench: the baseline run would load $loaded, not the baseline's library" >&2
    exit 1
  fi
}

build_windows() {
  step "64-bit Windows build in $windows_dir"
  cmake -S "$root" -B "$windows_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DDISTLINE_BUILD_TESTS=OFF -DDISTLINE_BUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$windows_dir" -j"$jobs" --target export_timer
}

# Google Benchmark flags shared by both suites.
gbench_flags() {
  local name=$1
  printf '%s\n' "--benchmark_min_time=$gbench_time" \
    "--benchmark_repetitions=$repetitions" \
    "--benchmark_enable_random_interleaving=$([[ $repetitions -gt 1 ]] && echo true || echo false)" \
    "--benchmark_display_aggregates_only=true" \
    "--benchmark_out=$results/$name.json" "--benchmark_out_format=json"
}

run_native() {
  step "ParseLine and FormatLine"
  mapfile -t flags < <(gbench_flags line)
  "$native_dir/distance_line_bench" "${flags[@]}"
  step "every export and its floors"
  mapfile -t flags < <(gbench_flags exports)
  "$native_dir/distance_export_bench" "${flags[@]}" "--store-root=$stores/gbench"
  if [[ -n ${DISTLINE_BENCH_BASELINE:-} ]]; then
    step "every export with the baseline library"
    check_baseline_loaded
    mapfile -t flags < <(gbench_flags baseline-exports)
    # The same benchmark program, the baseline's library found first.
    LD_LIBRARY_PATH=$native_dir/baseline/build "$native_dir/distance_export_bench" \
      "${flags[@]}" "--store-root=$stores/gbench-baseline" \
      '--benchmark_filter=^(FloorRead|Set|Move|Add|Delete|Dist|Range|Melee|Release|Save)/'
  fi
  step "export timer, native"
  "$native_dir/export_timer" --store-root "$stores/timer-native" \
    --repetitions "$repetitions" --min-time-ms "$timer_time_ms" \
    --out "$results/timer-native.tsv"
}

# A throwaway wine prefix with one persistent wineserver, removed on exit.
start_wine() {
  step "wine64 prefix"
  WINEPREFIX=$(mktemp -d /tmp/distline-bench-wine.XXXXXX)
  export WINEPREFIX WINEDEBUG=-all
  LC_ALL=ja_JP.UTF-8 "$wine" wineboot --init >"$results/wineboot.log" 2>&1
  "$wineserver" -w
  "$wineserver" -p
}

stop_wine() {
  [[ -n ${WINEPREFIX:-} ]] || return 0
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  unset WINEPREFIX
}

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

run_wine() {
  start_wine
  step "export timer, Windows build under wine64"
  mkdir -p "$stores/timer-wine"
  # wine-run.sh runs the program with code page 932, as Windows hosts do.
  "$root/cmake/toolchains/wine-run.sh" "$windows_dir/export_timer.exe" \
    --store-root "$(windows_path "$stores/timer-wine")" \
    --repetitions "$repetitions" --min-time-ms "$timer_time_ms" \
    --out "$(windows_path "$results/timer-wine.tsv")"
  stop_wine
}

write_report() {
  local page=$root/docs/performance.md
  [[ $mode == smoke ]] && page=$results/performance.md
  step "report: $page"
  mkdir -p "$(dirname "$page")"
  local baseline=()
  if [[ -n ${DISTLINE_BENCH_BASELINE:-} ]]; then
    baseline=(--baseline-exports "$results/baseline-exports.json"
              --baseline-name "$(git -C "$root" rev-parse --short "$DISTLINE_BENCH_BASELINE")")
  fi
  python3 "$root/scripts/performance-report.py" "${baseline[@]}" \
    --line "$results/line.json" --exports "$results/exports.json" \
    --native-timer "$results/timer-native.tsv" --wine-timer "$results/timer-wine.tsv" \
    --store-dir "$stores" --out "$page"
}

cleanup() {
  stop_wine
  [[ -n ${stores:-} ]] && rm -rf "$stores"
}

main() {
  SECONDS=0
  [[ $mode == smoke ]] || "$root/scripts/install-deps.sh"
  build_native
  build_baseline
  build_windows
  rm -rf "$results"
  mkdir -p "$results"
  # The stores of all runs sit side by side on one file system.
  stores=$(mktemp -d /tmp/distline-bench-stores.XXXXXX)
  trap cleanup EXIT
  run_native
  run_wine
  write_report
  step "done in ${SECONDS}s"
}

main "$@"
