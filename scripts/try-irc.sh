#!/usr/bin/env bash
# Tries the IRC bot on this machine alone, without a network:
#   1. installs what is missing for it (scripts/packages/irc.txt, ngircd
#      among them, with no service started) and builds build/distline
#      (scripts/build.sh);
#   2. starts a private ngIRCd that listens on 127.0.0.1 only, at a free
#      port, with a configuration of its own in a temporary folder;
#   3. starts the bot there in #battle, with its web page on another free
#      port of 127.0.0.1 and its store (distance.ini, channel-history.txt)
#      in the same temporary folder;
#   4. prints how to connect, then the bot's log, until Ctrl-C, SIGTERM or
#      the closing of the terminal stops the bot (it says QUIT) and then
#      the server, and removes the folder. Nothing is left running or
#      written elsewhere.
#
#   scripts/try-irc.sh                   install, build, run
#   scripts/try-irc.sh --distline PATH   run this distline; nothing is
#                                        installed or built (for tests)
#
# Environment: DISTLINE_BUILD_DIR and DISTLINE_JOBS, as for scripts/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ngircd=/usr/sbin/ngircd
channel='#battle'
bot_nick=distbot
distline=""

case ${1:-} in
  --distline) distline=${2:?"--distline needs a path"} ;;
  "") ;;
  *) echo "usage: scripts/try-irc.sh [--distline PATH]" >&2; exit 2 ;;
esac

say() { printf 'try-irc: %s\n' "$*"; }
fail() { printf 'try-irc: %s\n' "$*" >&2; exit 1; }

# Whether a TCP port of this machine is taken, by any address, listening
# or not: its number in the local address column of /proc/net/tcp{,6}.
port_taken() {
  local hex table tables=()
  hex=$(printf '%04X' "$1")
  for table in /proc/net/tcp /proc/net/tcp6; do
    [[ -r $table ]] && tables+=("$table")  # no tcp6 where IPv6 is off
  done
  [[ ${#tables[@]} -gt 0 ]] || return 1
  awk -v port="$hex" 'FNR > 1 { split($2, address, ":"); if (address[2] == port) found = 1 }
                      END { exit !found }' "${tables[@]}"
}

# A free port above the usual services, other than the ones given.
free_port() {
  local port
  for _ in {1..200}; do
    port=$((20000 + RANDOM % 40000))
    [[ " $* " == *" $port "* ]] && continue
    port_taken "$port" || { echo "$port"; return 0; }
  done
  fail "found no free port on 127.0.0.1 in 200 tries"
}

accepting() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Waits up to SECONDS for a condition while the process PID lives.
wait_for() {
  local seconds=$1 pid=$2
  shift 2
  local tenths
  for ((tenths = 0; tenths < seconds * 10; tenths++)); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The server's configuration: 127.0.0.1 only, no PAM, DNS or ident
# lookups (which would make every client wait), no limits that would slow
# a few players down. Started as root, ngIRCd runs as nobody.
write_server_configuration() {
  local file=$1 port=$2
  {
    echo "[Global]"
    echo "  Name = try.distline.local"
    echo "  Info = distline, tried locally"
    echo "  Listen = 127.0.0.1"
    echo "  Ports = $port"
    echo "  MotdPhrase = \"A private server for trying distline\""
    echo "  AdminInfo1 = scripts/try-irc.sh"
    echo "  AdminInfo2 = this machine"
    echo "  AdminEMail = nobody@127.0.0.1"
    [[ $(id -u) -ne 0 ]] || { echo "  ServerUID = nobody"; echo "  ServerGID = nogroup"; }
    echo "[Limits]"
    echo "  MaxConnectionsIP = 0"
    echo "[Options]"
    echo "  PAM = no"
    echo "  DNS = no"
    echo "  Ident = no"
  } >"$file"
  chmod 644 "$file"
}

server_pid=""
bot_pid=""
log_pid=""
work=""

# Stops one process: SIGTERM, up to 15 s to end (the bot sends what waits
# and says QUIT), then SIGKILL.
stop_process() {
  local pid=$1 tenths
  [[ -n $pid ]] || return 0
  kill -TERM "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  for ((tenths = 0; tenths < 150; tenths++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# The bot first, so that it can still say QUIT to its server.
stop_all() {
  trap - INT TERM HUP EXIT
  stop_process "$bot_pid"
  stop_process "$log_pid"
  stop_process "$server_pid"
  [[ -z $work ]] || rm -rf "$work"
  bot_pid="" log_pid="" server_pid="" work=""
}

prepare() {
  if [[ -n $distline ]]; then
    [[ -x $distline ]] || fail "$distline is no program"
    [[ -x $ngircd ]] || fail "$ngircd is missing: install ngircd (scripts/install-deps.sh irc)"
    return
  fi
  "$root"/scripts/install-deps.sh irc
  "$root"/scripts/build.sh
  distline=${DISTLINE_BUILD_DIR:-$root/build}/distline
}

start_server() {
  irc_port=$(free_port)
  write_server_configuration "$work/ngircd.conf" "$irc_port"
  # setsid: a Ctrl-C in the terminal reaches this script alone, which
  # stops the bot and the server in order.
  setsid "$ngircd" --nodaemon --config "$work/ngircd.conf" >"$work/ngircd.log" 2>&1 &
  server_pid=$!
  if ! wait_for 10 "$server_pid" accepting "$irc_port"; then
    cat "$work/ngircd.log" >&2
    fail "ngIRCd did not start on 127.0.0.1 port $irc_port (its log is above)"
  fi
}

start_bot() {
  web_port=$(free_port "$irc_port")
  mkdir -p "$work/store"
  setsid "$distline" irc --server 127.0.0.1 --port "$irc_port" --nick "$bot_nick" \
    --channels "$channel" --web "127.0.0.1:$web_port" --store "$work/store" \
    --reconnect-min 1 --reconnect-max 5 >"$work/bot.log" 2>&1 &
  bot_pid=$!
  if ! wait_for 20 "$bot_pid" grep -qF "joined $channel" "$work/bot.log"; then
    cat "$work/bot.log" >&2
    fail "the bot did not join $channel (its log is above)"
  fi
}

print_instructions() {
  cat <<EOF

The bot $bot_nick plays in $channel on a private IRC server of this machine.
Connect an IRC client (irssi, weechat, hexchat, ...) to it:

    /connect 127.0.0.1 $irc_port
    /join $channel

then type, for instance, !set,Goblin-10m-Bob and !right,4,Bob (!help lists
the commands). The map on a web page: http://127.0.0.1:$web_port/

Stop with Ctrl-C (or: kill $$). The server, the bot and the folder
$work go with it. The bot's log follows.

EOF
}

main() {
  prepare
  work=$(mktemp -d "${TMPDIR:-/tmp}/distline-try-irc.XXXXXX")
  chmod 755 "$work"
  trap stop_all EXIT
  # Closing the terminal (SIGHUP) stops them too: they have sessions of
  # their own and would not hear of it.
  trap 'say "stopping the bot and the server"; stop_all; exit 0' INT TERM HUP
  start_server
  start_bot
  print_instructions
  # The log is shown until the bot's last line: a Ctrl-C is for this
  # script to handle, not for tail.
  (trap '' INT && exec tail -n +1 -f "$work/bot.log") &
  log_pid=$!
  # The signal traps run as soon as one arrives, even during wait.
  local status=0
  wait "$bot_pid" || status=$?
  bot_pid=""
  say "the bot stopped by itself (exit status $status)"
  stop_all
  exit "$status"
}

main
