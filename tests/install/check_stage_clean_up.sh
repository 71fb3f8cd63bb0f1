#!/usr/bin/env bash
# The clean-up steps of the test stages (scripts/stages/lib/on_exit.sh),
# which take back what a stage changed outside its build folders (the
# 32-bit stage's binfmt_misc registration, the wine prefix): they run when
# the stage succeeds, fails under set -e, or is stopped by SIGTERM or
# SIGINT, the step added last first, and a failing step does not keep the
# others from running.
#
# Usage: check_stage_clean_up.sh SOURCE WORK
set -uo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work"

# A stage that adds two steps and then ends as its first argument says.
cat >"$work/stage.sh" <<STAGE
#!/usr/bin/env bash
set -euo pipefail
source "$source_dir/scripts/stages/lib/on_exit.sh"
on_exit echo "undo the registration"
on_exit false
on_exit echo "stop wine 'with quotes'"
case \$1 in
  succeed) echo "work done" ;;
  fail) false; echo "not reached" ;;
  signal) echo ready; while :; do sleep 0.1; done ;;
esac
STAGE
chmod +x "$work/stage.sh"

failed=0
expected_steps=$'stop wine \'with quotes\'\nundo the registration'
check() {
  local how=$1 output=$2 status=$3 wanted_status=$4 wanted_first=$5
  local expected=$expected_steps
  [[ -n $wanted_first ]] && expected=$wanted_first$'\n'$expected
  if [[ $output != "$expected" || $status -ne $wanted_status ]]; then
    printf 'a stage that ends by %s: status %s (expected %s), printed:\n%s\nexpected:\n%s\n' \
      "$how" "$status" "$wanted_status" "$output" "$expected" >&2
    failed=1
  fi
}

output=$("$work/stage.sh" succeed 2>&1)
check success "$output" $? 0 "work done"
output=$("$work/stage.sh" fail 2>&1)
check "a failure" "$output" $? 1 ""

for signal in TERM INT; do
  # A program started in the background ignores SIGINT unless told
  # otherwise; in a terminal, Ctrl-C reaches a stage in the foreground.
  env --default-signal=INT "$work/stage.sh" signal >"$work/$signal.out" 2>&1 &
  pid=$!
  for ((tenths = 0; tenths < 100; tenths++)); do
    grep -q ready "$work/$signal.out" && break
    sleep 0.1
  done
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  wanted=$([[ $signal == TERM ]] && echo 143 || echo 130)
  check "SIG$signal" "$(cat "$work/$signal.out")" "$status" "$wanted" "ready"
done
exit $failed
