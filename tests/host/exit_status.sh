#!/usr/bin/env bash
# The exit status of distline for command lines it cannot read (2), for
# settings or files it cannot use (1), for a script whose map could not be
# stored (1), and for a request for help (0), the same in play, script and
# irc (the table of docs/host.md), each message reading
# "distline SUBCOMMAND: WHAT: WHY" with the system's reason for a file; and
# the help itself: every line within 80 columns, each option shown once,
# the bot's required settings marked.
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
# A FIFO and a file too large to read stand where the store file should be.
mkdir -p "$work/fifo" "$work/huge"
mkfifo "$work/fifo/distance.ini"
truncate -s 65M "$work/huge/distance.ini"
printf '[irc]\nserver = irc.example.net\nchannels = #room\nlanguage = fr\n' >"$work/bad-language.ini"
printf '[irc]\nserver = irc.example.net\nchannels = #a=b\n' >"$work/bad-channel.ini"
printf '[irc]\nserver = irc.example.net\nchannels = #room\n[irk]\nnick = x\n' >"$work/unknown-section.ini"
printf '[irc]\nserver = irc.example.net\nchannels = #room\n[#room]\nlanguage = fr\n' >"$work/bad-channel-language.ini"
printf '[irc]\nserver = irc.example.net\nchannels = #room\n[#rom]\nlanguage = ja\n' >"$work/unserved-channel.ini"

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
expect 2 "distline: unknown option \"--bogus\" before the subcommand (subcommands: play, script, irc" --bogus
expect 2 "distline: unknown option \"--nick\" before the subcommand" --nick gm play
expect 2 "a subcommand is required (subcommands: play, script, irc"
expect 2 "unknown subcommand \"plya\" (subcommands: play, script, irc" plya
expect 2 "unknown subcommand \"help\" (subcommands: play, script, irc" help
expect 2 "bogus" script --bogus
expect 2 "distline play: --width: a picture needs 30 to 10000 columns, not 12" play --lib "$library" --width 12
expect 2 "a picture needs 30 to 10000 columns, not 0" script --lib "$library" --width 0
# 2^32 + 30: too large for an int, not a width of 30 columns.
expect 2 "a picture needs 30 to 10000 columns, not 4294967326" script --lib "$library" --width 4294967326
expect 2 "distline script: --language: \"fr\" is not en or ja" script --lib "$library" --language fr
expect 2 "distline play: --language: \"fr\" is not en or ja" play --lib "$library" --language fr
expect 2 "distline script: The following argument was not expected: --bogus
distline script --help lists the options" script --lib "$library" --bogus
expect 2 "--language: \"fr\" is not en or ja" irc --server irc.example.net --channels '#room' --language fr
expect 2 "--port: \"0\" is not a whole number" irc --server irc.example.net --channels '#room' --port 0
# As "nick Big Bob" is refused inside a session.
expect 2 "--nick \"Big Bob\": a nick is one word" play --lib "$library" --nick 'Big Bob'
expect 2 "a nick cannot be empty" play --lib "$library" --nick ''
expect 2 "cannot have its map stored" play --lib "$library" --channel '#a=b'
expect 2 "cannot have its map stored" irc --server irc.example.net --channels '#a=b'
expect 2 "\"Big Bob\" is no usable nick" irc --server irc.example.net --channels '#room' --nick 'Big Bob'
# Settings and files it cannot use.
expect 1 "distline irc: /nonexistent.ini: No such file or directory" irc --config /nonexistent.ini
expect 1 "distline irc: $work: Is a directory" irc --config "$work"
expect 1 "server" irc --config "$work/no-server.ini"
expect 1 "cannot have its map stored" irc --config "$work/bad-channel.ini"
expect 1 "language: \"fr\" is not en or ja" irc --config "$work/bad-language.ini"
expect 1 "unknown-section.ini:5: unknown section [irk]" irc --config "$work/unknown-section.ini"
expect 1 "bad-channel-language.ini:5: \"fr\" is not en or ja" irc --config "$work/bad-channel-language.ini"
expect 1 "[#rom] names no channel of channels" irc --config "$work/unserved-channel.ini"
expect 1 "distline play: missing.ini: No such file or directory" play --lib "$library" --triggers missing.ini
expect 1 "unknown action \"fly\"" script --lib "$library" --triggers "$work/bad-triggers.ini"
expect 1 "cannot load" script --lib "$work/missing.so"
# A store that takes no writes stops the start, saying why.
expect 1 "blocked: distance.ini: not a regular file" \
  script --lib "$library" --store "$work/blocked" "$work/set.txt"
expect 1 "fifo: distance.ini: not a regular file" \
  script --lib "$library" --store "$work/fifo" "$work/set.txt"
expect 1 "fifo: distance.ini: not a regular file" play --lib "$library" --store "$work/fifo"
expect 1 "fifo: distance.ini: not a regular file" irc --server irc.example.net --channels "#room" --store "$work/fifo"
expect 1 "huge: distance.ini: larger than 64 MiB" \
  script --lib "$library" --store "$work/huge" "$work/set.txt"
expect 1 "cannot load" play --lib "$work/missing.so"
expect 1 "distline script: $work/missing.script: No such file or directory" \
  script --lib "$library" "$work/missing.script"
expect 1 "distline script: $work: Is a directory" script --lib "$library" "$work"
# The system's reason for a file that cannot be read (root reads any file).
if [[ $(id -u) -ne 0 ]]; then
  printf '[irc]\n' >"$work/unreadable.ini"
  chmod 000 "$work/unreadable.ini"
  expect 1 "distline irc: $work/unreadable.ini: Permission denied" irc --config "$work/unreadable.ini"
fi
# Asked for help.
expect 0 "Usage" --help
expect 0 "Usage" irc --help
expect 0 "Usage" play --help
expect 0 "Usage" script --help

# The help of each subcommand: lines within 80 columns, and no option
# shown twice (a check's own name once added ":FILE" to "--config FILE").
for subcommand in "" play script irc; do
  help=$("$distline" $subcommand --help)
  long=$(awk 'length($0) > 80' <<<"$help")
  if [[ -n $long ]]; then
    echo "distline $subcommand --help has lines over 80 columns:" >&2
    echo "$long" >&2
    failed=1
  fi
  if grep -qE 'FILE:FILE|\(default (yes|no)\) \(--no-' <<<"$help"; then
    echo "distline $subcommand --help shows a value name twice" >&2
    failed=1
  fi
done
irc_help=$("$distline" irc --help)
for required in server channels; do
  # The option's line and the lines of its description below it.
  description=$(awk -v option="  --$required " 'index($0, option) == 1 { keep = 1; print; next }
                 keep && /^  --/ { exit } keep { print }' <<<"$irc_help")
  if [[ $(tr -s ' \n' ' ' <<<"$description") != *"required, here or in the --config file"* ]]; then
    echo "distline irc --help does not mark --$required as required:" >&2
    echo "$description" >&2
    failed=1
  fi
done
if ! grep -qE '^  --tls-verify, --no-tls-verify$' <<<"$irc_help"; then
  echo "distline irc --help does not show --tls-verify and --no-tls-verify side by side" >&2
  failed=1
fi
exit $failed
