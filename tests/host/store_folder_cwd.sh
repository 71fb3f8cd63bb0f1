#!/usr/bin/env bash
# The store folder is named, never entered: distline play, script and irc
# with --store DIR (here a relative one) keep the current directory they
# were started in (/proc/PID/cwd), and the map, the history and the bot's
# lock go to DIR all the same, nothing to the folder the program stands in.
#
# Usage: store_folder_cwd.sh DISTLINE LIBRARY WORK
set -uo pipefail
distline=$1
library=$2
work=$3
rm -rf "$work" && mkdir -p "$work/start"
work=$(cd "$work" && pwd -P)
start=$work/start
failed=0
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done' EXIT

fail() {
  echo "$*" >&2
  failed=1
}

# Waits until FILE holds TEXT (at most 10 s).
wait_for() {
  local file=$1 text=$2
  for _ in $(seq 100); do
    grep -q -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$file never showed \"$text\":"
  cat "$file" >&2
  return 1
}

expect_cwd() {
  local name=$1 pid=$2
  local cwd
  cwd=$(readlink "/proc/$pid/cwd")
  [[ $cwd == "$start" ]] || fail "$name: the current directory became $cwd, not $start"
}

expect_line() {
  local name=$1 store=$2 line=$3
  grep -q -- "=$line" "$store/distance.ini" 2>/dev/null ||
    fail "$name: $store/distance.ini does not hold $line"
  [[ ! -e $start/distance.ini ]] || fail "$name: a distance.ini in the folder it was started in"
}

# play and script read their input from a FIFO held open here (file
# descriptor 3), so the process is still running when its current directory
# is looked at; its process id goes to $pid.
run_console() {
  local name=$1
  shift
  local input=$work/$name.in output=$work/$name.out
  mkfifo "$input"
  (cd "$start" && exec "$distline" "$@" <"$input" >"$output" 2>&1) &
  pid=$!
  pids+=("$pid")
  exec 3>"$input"
}

run_console play play --lib "$library" --store ../play-store --nick gm --channel '#room'
printf '!set,A-5m-B\n' >&3
if wait_for "$work/play-store/distance.ini" "A-5m-B"; then
  expect_cwd play "$pid"
  expect_line play "$work/play-store" "A-5m-B"
fi
printf 'quit\n' >&3
exec 3>&-
wait "$pid" 2>/dev/null
[[ -e $work/play-store/channel-history.txt ]] || fail "play: no history beside the store"

run_console script script --lib "$library" --store ../script-store -
printf 'gm #room !set,C-7m-D\n' >&3
if wait_for "$work/script-store/distance.ini" "C-7m-D"; then
  expect_cwd script "$pid"
  expect_line script "$work/script-store" "C-7m-D"
fi
exec 3>&-
wait "$pid" 2>/dev/null
[[ -e $work/script-store/channel-history.txt ]] || fail "script: no history beside the store"

# The bot names the store and takes its lock before it connects; a server
# that is not there keeps it trying, which leaves time to look.
(cd "$start" && exec "$distline" irc --lib "$library" --store ../irc-store --server 127.0.0.1 \
  --port 9 --channels '#room' >"$work/irc.out" 2>&1) &
pid=$!
pids+=("$pid")
if wait_for "$work/irc.out" "the store is $work/irc-store/distance.ini"; then
  for _ in $(seq 50); do
    [[ -e $work/irc-store/distline-bot.lock ]] && break
    sleep 0.1
  done
  [[ -e $work/irc-store/distline-bot.lock ]] || fail "irc: no lock file in the store folder"
  expect_cwd irc "$pid"
  [[ ! -e $start/distline-bot.lock ]] || fail "irc: a lock file in the folder it was started in"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

exit "$failed"
