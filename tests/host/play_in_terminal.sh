#!/usr/bin/env bash
# Drives `distline play` through a real pseudo-terminal (tmux): types
# commands, edits a line, recalls one from history, types Japanese, pastes a
# line longer than any command, leaves with Ctrl-C, and starts again to find
# the line kept in distance.ini.
#
# Usage: play_in_terminal.sh DISTLINE LIBRARY WORK_FOLDER
set -euo pipefail
distline=$1
library=$2
work=$3

command -v tmux >/dev/null || { echo "tmux is needed (scripts/packages/host.txt)" >&2; exit 1; }

# A server of our own, on its own socket, so no other tmux is touched.
socket=$(mktemp -u /tmp/distline-play.XXXXXX)
export LANG=C.UTF-8
unset TMUX
session() { tmux -S "$socket" "$@"; }
trap 'session kill-server 2>/dev/null || true; rm -f "$socket"' EXIT

rm -rf "$work"
mkdir -p "$work"

start_play() {
  # The pane stays open after distline ends, so its last words can be read.
  session new-session -d -s play -x 80 -y 50 \
    "cd '$work' && '$distline' play --lib '$library' --nick Bob --channel '#test'; echo \"exit status \$?\"; sleep 30"
}

screen() { session capture-pane -p -J -t play -S -200; }

# Waits up to ten seconds for the screen to show a text.
wait_for() {
  for _ in $(seq 100); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "the screen never showed: $1" >&2
  echo "----- screen -----" >&2
  screen >&2
  exit 1
}

type_line() {
  session send-keys -t play -l -- "$1"
  session send-keys -t play Enter
}

start_play
wait_for "Bob@#test> "

type_line '!set,Goblin-10m-Bob'
wait_for "TOPIC #test Goblin-10m-Bob"
wait_for "|-------"

type_line '!left,4,Bob'
wait_for "TOPIC #test Goblin-6m-Bob"

# Line editing: a typo taken back with Backspace.
session send-keys -t play -l -- '!dist,Goblin,Bx'
session send-keys -t play BSpace
type_line 'ob'
wait_for "Goblin ↔ Bob: 6 m"

# History: the arrow up brings the last line back.
session send-keys -t play Up
session send-keys -t play Enter
for _ in $(seq 100); do
  [[ $(screen | grep -cF "Goblin ↔ Bob: 6 m") -ge 2 ]] && break
  sleep 0.1
done
[[ $(screen | grep -cF "Goblin ↔ Bob: 6 m") -ge 2 ]] || { echo "history did not repeat the line" >&2; screen >&2; exit 1; }

# Japanese typed in UTF-8 reaches the library as Shift-JIS and comes back.
type_line '!add,3,ゴブ'
wait_for "TOPIC #test Goblin-3m-ゴブ-3m-Bob"
wait_for "Goblin"

# A refusal says why; a nick of two words is refused, not cut.
type_line '!del,Nobody'
wait_for 'Not run: "Nobody" is not on the map'
type_line 'nick Big Bob'
wait_for "a nick is one word; you are still Bob"
type_line 'help'
wait_for "!help                     list these commands (also #ヘルプ)"
wait_for "channel NAME              play in another channel"

# Another channel has a map of its own; a channel the store cannot key is
# refused, and the session stays where it was.
type_line 'channel #a=b'
wait_for 'the map of #a=b cannot be stored (it holds "="), so the channel stays'
type_line 'channel #hall'
wait_for "you play in #hall now"
wait_for "Bob@#hall> "
type_line '!left,1,Bob'
wait_for "No map here"
type_line 'channel #test'
wait_for "Bob@#test> "

# A pasted line longer than any command is refused, and the session goes
# on: the editor was given no more of it than the longest command.
python3 -c "print('!set,A-1m-' + 'B' * 40000, end='')" >"$work/long-line.txt"
session load-buffer "$work/long-line.txt"
session paste-buffer -t play
session send-keys -t play Enter
wait_for "the line is longer than 16384 bytes, more than any command; it was skipped"
type_line '!dist,Goblin,ゴブ'
wait_for "Goblin ↔ ゴブ: 3 m"

# Ctrl-C ends the session cleanly.
session send-keys -t play C-c
wait_for "bye"
wait_for "exit status 0"
grep -q '^#test=Goblin-3m-' "$work/distance.ini" || { echo "distance.ini lacks the line" >&2; exit 1; }

# A new session in the same folder starts from the kept line.
session kill-session -t play
start_play
wait_for "Bob@#test> "
screen | grep -qF "|--" || { echo "the kept line was not drawn" >&2; screen >&2; exit 1; }
session send-keys -t play C-d
wait_for "exit status 0"
echo "play in a terminal: all steps passed"
