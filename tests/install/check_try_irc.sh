#!/usr/bin/env bash
# scripts/try-irc.sh as a newcomer uses it, without a terminal: it starts a
# private ngIRCd and the bot, and prints how to connect; a plain IRC client
# connects as it says, joins, sets a map and sees the bot's TOPIC, and the
# web page it names answers. SIGTERM then stops the script, the server and
# the bot, and the temporary folder goes. Nothing is installed or built: the
# script runs the distline of this build.
#
# Usage: check_try_irc.sh SOURCE DISTLINE WORK
set -uo pipefail
source_dir=$1 distline=$2 work=$3
rm -rf "$work" && mkdir -p "$work"

if [[ ! -x /usr/sbin/ngircd ]]; then
  echo "skipped: /usr/sbin/ngircd is missing (install scripts/packages/irc.txt)"
  exit 77
fi

failed=0
fail() {
  echo "$*" >&2
  failed=1
}

# The process ids whose parent is $1.
children_of() {
  local stat rest
  for stat in /proc/[0-9]*/stat; do
    read -r rest 2>/dev/null <"$stat" || continue
    rest=${rest##*) }  # after the command's name, which may hold blanks
    read -r _ parent _ <<<"$rest"
    [[ $parent == "$1" ]] && basename "$(dirname "$stat")"
  done
}

"$source_dir/scripts/try-irc.sh" --distline "$distline" >"$work/out.txt" 2>&1 &
script_pid=$!
# Should this test end early, the script still stops its server and bot.
stop_script() {
  kill -TERM "$script_pid" 2>/dev/null || return 0
  for ((tenths = 0; tenths < 300; tenths++)); do
    kill -0 "$script_pid" 2>/dev/null || return 0
    sleep 0.1
  done
}
trap stop_script EXIT
trap 'exit 1' INT TERM PIPE

for ((tenths = 0; tenths < 300; tenths++)); do
  grep -q "The bot's log follows" "$work/out.txt" && break
  kill -0 "$script_pid" 2>/dev/null || break
  sleep 0.1
done
irc_port=$(sed -n 's|^ */connect 127\.0\.0\.1 \([0-9]*\)$|\1|p' "$work/out.txt")
web_address=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$work/out.txt" | head -1)
folder=$(sed -n 's|^\(/.*distline-try-irc\.[^ ]*\) go.*|\1|p' "$work/out.txt")
grep -qxF "    /join #battle" "$work/out.txt" || fail "no '/join #battle' among the instructions"
if [[ -z $irc_port || -z $web_address ]]; then
  cat "$work/out.txt" >&2
  echo "try-irc.sh printed no /connect line and page address within 30 s" >&2
  exit 1
fi
mapfile -t helpers < <(children_of "$script_pid")

# A player: registers, joins, sets a map and waits for the bot's TOPIC; then
# asks the page.
python3 - "$irc_port" "$web_address" >"$work/client.txt" 2>&1 <<'CLIENT' || fail "the client failed:
$(cat "$work/client.txt")"
import socket, sys, time, urllib.request

port, page = int(sys.argv[1]), sys.argv[2]
sock = socket.create_connection(("127.0.0.1", port), timeout=20)
buffer = b""

def send(line):
    print(">> " + line)
    sock.sendall(line.encode() + b"\r\n")

def wait_for(wanted, seconds=20):
    global buffer
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while b"\r\n" in buffer:
            raw, buffer = buffer.split(b"\r\n", 1)
            line = raw.decode("utf-8", "replace")
            print("<< " + line)
            if line.startswith("PING"):
                send("PONG" + line[4:])
            if wanted(line):
                return line
        data = sock.recv(4096)
        if not data:
            break
        buffer += data
    sys.exit("not seen in time")

send("NICK gm")
send("USER gm 0 * :gm")
wait_for(lambda line: line.split(" ")[1:2] == ["001"])
send("JOIN #battle")
wait_for(lambda line: line.split(" ")[1:2] == ["366"])
send("PRIVMSG #battle :!set,Goblin-10m-Bob")
wait_for(lambda line: line.startswith(":distbot!") and line.endswith(" TOPIC #battle :Goblin-10m-Bob"))
with urllib.request.urlopen(page, timeout=10) as answer:
    print("page:", answer.status)
send("QUIT")
CLIENT

kill -TERM "$script_pid"
status=""
for ((tenths = 0; tenths < 300; tenths++)); do
  if ! kill -0 "$script_pid" 2>/dev/null; then
    wait "$script_pid"
    status=$?
    break
  fi
  sleep 0.1
done
[[ $status == 0 ]] || fail "try-irc.sh ended with status '${status:-still running after 30 s}' on SIGTERM"
[[ ${#helpers[@]} -ge 2 ]] || fail "try-irc.sh ran ${#helpers[@]} processes, not the server and the bot"
for pid in "${helpers[@]}"; do
  if kill -0 "$pid" 2>/dev/null; then
    fail "process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline")) outlived try-irc.sh"
    kill -KILL "$pid"
  fi
done
[[ -n $folder && ! -e $folder ]] || fail "the temporary folder '$folder' was not removed"
if [[ $failed -ne 0 ]]; then
  echo "== try-irc.sh said:" >&2
  cat "$work/out.txt" >&2
  echo "== the client:" >&2
  cat "$work/client.txt" >&2
fi
exit $failed
