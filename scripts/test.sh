#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite in a
# normal build with GCC and in a build with clang under AddressSanitizer +
# UndefinedBehaviorSanitizer, then each stage in scripts/stages/ (Windows
# build, fuzzers, ...). Both builds treat warnings as errors. It builds in
# build-test/ and build-sanitize/, so build/ stays scripts/build.sh's.
# The run ends with one short summary: each stage passed or failed, the
# test counts and times, and why each skipped test was skipped.
#
#   scripts/test.sh           everything (what CI runs)
#   scripts/test.sh --quick   builds build-test/ once with GCC and runs the
#                             tests labelled `unit` (well under a minute
#                             once built)
#
# Every stage runs even after another failed; the exit status is 1 when
# any failed. Environment: DISTLINE_JOBS (parallel jobs; default the
# number of processors).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
jobs=${DISTLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
mode=full
case ${1:-} in
  --quick) mode=quick ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

summary=()
failures=0
targets=""
skip_reasons=()

# One line of the summary: stage, verdict, details.
record() {
  summary+=("$(printf '  %-28s %-7s %s' "$1" "$2" "$3")")
  [[ $2 == passed ]] || failures=$((failures + 1))
}

print_summary() {
  echo
  echo "== summary ($mode run, ${SECONDS}s)"
  printf '%s\n' "${summary[@]}"
  if [[ ${#skip_reasons[@]} -gt 0 ]]; then
    echo "  skipped tests:"
    printf '    %s\n' "${skip_reasons[@]}"
  fi
  if [[ $failures -eq 0 ]]; then
    echo "All tests passed."
  else
    echo "$failures stage(s) failed; their output is above (or in the log named)."
  fi
}
trap print_summary EXIT

# The reason each skipped test gave: the line after gtest's "Skipped", or
# a script's "skipped: why", from ctest's log of the run.
skip_reasons_of() {
  local build=$1 log=$1/Testing/Temporary/LastTest.log
  [[ -f $log ]] || return 0
  local skipped
  skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$build/ctest.log")
  [[ -n $skipped ]] || return 0
  while IFS= read -r test; do
    local reason
    reason=$(awk -v test="$test" '
      /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); current = $0; next }
      current != test { next }
      after_skip { print; exit }
      /: Skipped$/ { after_skip = 1; next }
      /^skipped: / { sub(/^skipped: /, ""); print; exit }
    ' "$log")
    skip_reasons+=("$(basename "$build")/$test: ${reason:-no reason given}")
  done <<<"$skipped"
}

# Builds one suite (only the targets of $targets, when set) and runs its
# tests (those with the label, when given);
# --fresh: a build folder first configured with another compiler starts
# over instead of silently keeping its old settings.
run_suite() {
  local name=$1 build=$2 label=$3
  shift 3
  local started=$SECONDS
  echo "== $name: configuring and building $build"
  mkdir -p "$build"
  if ! cmake --fresh -S . -B "$build" -DDISTLINE_BUILD_TESTS=ON -DDISTLINE_WERROR=ON "$@" \
         >"$build/configure.log" 2>&1; then
    cat "$build/configure.log"
    record "$name" failed "configuring $build failed"
    return
  fi
  if ! cmake --build "$build" -j"$jobs" ${targets:+--target $targets}; then
    record "$name" failed "the build failed ($((SECONDS - started))s)"
    return
  fi
  local built=$SECONDS
  local select=()
  [[ -n $label ]] && select=(-L "$label")
  echo "== $name: tests${label:+ labelled $label}"
  ctest --test-dir "$build" -j"$jobs" --output-on-failure --timeout 600 "${select[@]}" |
    tee "$build/ctest.log"
  local status=${PIPESTATUS[0]}
  local counts total failed skipped
  counts=$(sed -n 's/.*tests passed, \([0-9]*\) tests* failed out of \([0-9]*\).*/\1 \2/p' "$build/ctest.log")
  failed=${counts% *}
  total=${counts#* }
  skipped=$(grep -c '(Skipped)$' "$build/ctest.log")
  skip_reasons_of "$build"
  local details="${total:-0} tests, ${failed:-?} failed, $skipped skipped;"
  details+=" build $((built - started))s, tests $((SECONDS - built))s"
  if [[ $status -eq 0 ]]; then record "$name" passed "$details"; else record "$name" failed "$details"; fi
}

# Shows the lines of a stage's log that say where it is ("== windows:
# tests under wine64", "== fuzz: 40s left") as they come: once a second
# the complete lines not yet looked at, until the file STOP appears (or
# this script is gone). It runs beside the stage, which stays in the
# foreground, so that Ctrl-C reaches the stage and its programs.
show_stage_steps() {
  local log=$1 stop=$2 shown=0 complete line
  while kill -0 $$ 2>/dev/null; do
    complete=$(wc -l <"$log" 2>/dev/null || echo "$shown")
    if ((complete > shown)); then
      sed -n "$((shown + 1)),${complete}s/^== //p" "$log" | while IFS= read -r line; do
        printf '   %s (%s)\n' "$line" "$(date +%H:%M:%S)"
      done
      shown=$complete
    fi
    [[ -e $stop ]] && break
    sleep 1
  done
}

# A stage's output goes to its log, of which the start of each part is
# shown; a failed stage shows the log's end.
run_stage() {
  local stage=$1 name log started=$SECONDS status=0
  name=$(basename "$stage" .sh)
  mkdir -p build-test/stages
  log=build-test/stages/$name.log
  echo "== stage $name (output in $log)"
  : >"$log"
  rm -f "$log.done"
  show_stage_steps "$log" "$log.done" &
  local shower=$!
  "$stage" >"$log" 2>&1 || status=$?
  touch "$log.done"
  wait "$shower"
  rm -f "$log.done"
  if [[ $status -eq 0 ]]; then
    record "stage $name" passed "$((SECONDS - started))s"
  else
    tail -n 40 "$log"
    record "stage $name" failed "$((SECONDS - started))s, see $log"
  fi
}

if [[ $mode == quick ]]; then
  scripts/install-deps.sh play build irc || { record dependencies failed "install-deps.sh"; exit 1; }
  # Configured as the full run's GCC build, so either run reuses the other's build.
  # What the unit tests run: the test programs, the library, distline and
  # its manual page; not the end-to-end, install and robustness programs.
  targets="distance_tests c_interface_test distance distline distline_partial_library
           host_core_tests host_console_tests irc_wire_tests irc_bot_tests irc_settings_tests
           irc_net_tests distline_man_pages"
  run_suite "unit tests (GCC)" build-test unit -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
  [[ $failures -eq 0 ]]
  exit
fi

scripts/install-deps.sh || { record dependencies failed "install-deps.sh"; exit 1; }

# Configured for /usr, where Debian packages install, so that the package
# tests run too.
run_suite "suite (GCC)" build-test "" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
run_suite "suite (clang, ASan+UBSan)" build-sanitize "" -DCMAKE_BUILD_TYPE=Debug \
  -DDISTLINE_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

for stage in scripts/stages/*.sh; do
  [[ -x $stage ]] || continue
  run_stage "$stage"
done
[[ $failures -eq 0 ]]
