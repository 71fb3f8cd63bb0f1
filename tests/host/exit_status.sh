#!/usr/bin/env bash
# The exit status of distline for command lines it cannot read (2), for
# settings it cannot use (1), for a script whose map could not be stored
# (1), and for a request for help (0).
#
# Usage: exit_status.sh DISTLINE LIBRARY WORK
set -uo pipefail
distline=$1
library=$2
work=$3
rm -rf "$work" && mkdir -p "$work"
printf '[irc]\nchannels = #room\n' >"$work/no-server.ini"
printf '[triggers]\n!x = fly\n' >"$work/bad-triggers.ini"
printf 'gm #room !set,A-5m-B\n' >"$work/set.txt"
# A folder where the store file should be: no line can be written there.
mkdir -p "$work/blocked/distance.ini"

failed=0
expect() {
  local status=$1 pattern=$2
  shift 2
  local output
  output=$(cd "$work" && "$distline" "$@" </dev/null 2>&1)
  local actual=$?
  if [[ $actual -ne $status || $output != *"$pattern"* ]]; then
    echo "distline $*: expected status $status and \"$pattern\", got $actual:" >&2
    echo "$output" >&2
    failed=1
  fi
}

# Command lines distline cannot read.
expect 2 "" --bogus
expect 2 "A subcommand is required"
expect 2 "/nonexistent.ini" irc --config /nonexistent.ini
expect 2 "bogus" script --bogus
expect 2 "a picture needs 30 to 10000 columns, not 12" play --lib "$library" --width 12
expect 2 "a picture needs 30 to 10000 columns, not 0" script --lib "$library" --width 0
# 2^32 + 30: too large for an int, not a width of 30 columns.
expect 2 "a picture needs 30 to 10000 columns, not 4294967326" script --lib "$library" --width 4294967326
expect 2 "language" script --lib "$library" --language fr
# Settings it cannot use.
expect 1 "server" irc --config "$work/no-server.ini"
expect 1 "unknown action \"fly\"" script --lib "$library" --triggers "$work/bad-triggers.ini"
expect 1 "cannot load" script --lib "$work/missing.so"
# A map the store did not take.
expect 1 "line 1: the map could not be stored" script --lib "$library" --store "$work/blocked" "$work/set.txt"
# Asked for help.
expect 0 "Usage" --help
expect 0 "Usage" irc --help
exit $failed
