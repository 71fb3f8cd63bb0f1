#!/usr/bin/python3
"""Counts what a command costs the bot in system calls on the store.

    bench/store_trace.py [--distline build/distline] [--channels 5000] [--moves 200]

Starts its own ngIRCd on 127.0.0.1 (its channel limit raised above the
channel count), seats the bot in --channels channels that each show the
stored map (a bot restarting on a running server; the store holds a map and
a history for every channel), attaches strace to it once it is idle, and
plays --moves map changes and --queries distance queries spread over
--play-channels channels, one at a time, each waited for. The trace
(`strace -f -ttt -y`, the file calls, reads, writes and flushes, and the
socket reads that bring each line in) is cut where a line arrives from the
server: what follows a player's move, a player's query, or the echo of the
bot's own TOPIC, until the next line arrives, is that event's cost. Prints,
per event: the opens, whole reads, writes and flushes of the store file
(distance.ini), getcwd, the history file's writes, and the summary of every
call counted (strace -c) over the whole run.

Writes nothing but its scratch folder under /tmp (--keep keeps it, with the
trace). Needs strace; exits with 1 when a run could not be made, never on a
figure.
"""

import argparse
import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from bot_vs_peer import give_operator, play_map_change, played_channels, seat_bot, wait_until_idle
from irc_bench import NGIRCD, ROOT, Client, Ngircd, RunFailed, channel_names, write_store

TRACED = ("trace=%file,read,pread64,write,writev,copy_file_range,fsync,fdatasync,"
          "recvfrom,recvmsg,readv,getcwd")
# pid, time, call, arguments, result
CALL = re.compile(r"^(\d+)\s+([\d.]+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)")
STORE = "distance.ini"
HISTORY = "channel-history"


def play_query(client, channel, nick, timeout):
    client.send(f"PRIVMSG {channel} :!dist,Alice,Orc")
    client.wait_for(lambda line: line.startswith(f":{nick}!") and " NOTICE " in line, timeout)


def event_of(arguments):
    """What a line read from the server is: a move, a query, our echo."""
    if re.search(r"PRIVMSG #t\d+ :!(?:left|right)", arguments):
        return "move"
    if "PRIVMSG" in arguments and "!dist" in arguments:
        return "query"
    if re.search(r":distbot!\S* TOPIC #", arguments):
        return "echo"
    return None


def file_call(call, arguments):
    """The store or history file a call concerns and what it does to it."""
    if call == "getcwd":
        return "getcwd", ""
    for name, label in ((STORE + ".tmp", "store temporary"), (STORE + ".lock", "store lock"),
                        (STORE, "store"), (HISTORY, "history")):
        if name in arguments:
            return label, call
    return None, None


def count_events(trace):
    """Per event kind: how many, and how many of each (file, call) pair."""
    events = collections.Counter()
    calls = collections.defaultdict(collections.Counter)
    current = None
    for line in trace.read_text(errors="replace").splitlines():
        match = CALL.match(line)
        if not match:
            continue
        call, arguments = match.group(3), match.group(4)
        from_socket = "socket:" in arguments or "TCP" in arguments
        if call in ("read", "recvfrom", "recvmsg", "readv") and from_socket:
            kind = event_of(arguments)
            if kind:
                current = kind
                events[kind] += 1
            continue
        what, how = file_call(call, arguments)
        if what and current:
            calls[current][(what, how)] += 1
    return events, calls


def summary_of(path):
    """The summary strace -C writes at the end of its log."""
    text = path.read_text(errors="replace")
    start = text.find("% time")
    return text[start:] if start >= 0 else "(no summary)"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--distline", type=Path, default=ROOT / "build" / "distline")
    parser.add_argument("--channels", type=int, default=5000)
    parser.add_argument("--moves", type=int, default=200)
    parser.add_argument("--queries", type=int, default=50)
    parser.add_argument("--play-channels", type=int, default=20)
    parser.add_argument("--history-entries", type=int, default=20)
    parser.add_argument("--tmpfs", action="store_true", help="the store in /dev/shm")
    parser.add_argument("--command-timeout", type=float, default=30)
    parser.add_argument("--start-timeout", type=float, default=900)
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()
    args.distline = args.distline.resolve()
    for tool in ("strace",):
        if shutil.which(tool) is None:
            sys.exit(f"store_trace: no {tool}")
    if not os.access(NGIRCD, os.X_OK):
        sys.exit(f"store_trace: {NGIRCD} is missing")
    scratch = Path(tempfile.mkdtemp(prefix="distline-store-trace."))
    store = (Path(tempfile.mkdtemp(prefix="distline-store-trace.", dir="/dev/shm"))
             if args.tmpfs else scratch / "store")
    channels = channel_names(args.channels)
    server = Ngircd(scratch, max_joins=args.channels + 10)
    bot = keeper = player = tracer = None
    failed = False
    trace = scratch / "strace.log"
    try:
        maps = write_store(store, channels, args.history_entries)
        bot, keeper, _, _ = seat_bot(args, server, scratch / "bot", channels, maps, store)
        played = played_channels(channels, args.play_channels)
        give_operator(keeper, played, bot.nick)
        player = Client(server.port, "player")
        player.join(played)
        wait_until_idle([bot.pid], args.start_timeout)
        # -C: every call, and the summary of strace -c at the end.
        tracer = subprocess.Popen(["strace", "-f", "-C", "-ttt", "-y", "-s", "120", "-e",
                                   TRACED, "-o", str(trace), "-p", str(bot.pid)],
                                  stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        for step in range(args.moves):
            channel = played[step % len(played)]
            play_map_change(player, channel, step // len(played), bot.nick, args.command_timeout)
            time.sleep(0.02)
        for step in range(args.queries):
            play_query(player, played[step % len(played)], bot.nick, args.command_timeout)
        time.sleep(2)  # the history file's last batch
        tracer.send_signal(signal.SIGINT)
        tracer.wait(20)
    except RunFailed as failure:
        print(f"store_trace: {failure}", file=sys.stderr)
        failed = True
    finally:
        if tracer and tracer.poll() is None:
            tracer.kill()
        for client in (player, keeper):
            if client:
                client.close()
        if bot:
            bot.stop()
        server.stop()
        if args.tmpfs:
            shutil.rmtree(store, ignore_errors=True)
    if failed:
        print(f"store_trace: scratch folder kept: {scratch}", file=sys.stderr)
        return 1
    events, calls = count_events(trace)
    print(f"{args.channels} channels, store on {'tmpfs' if args.tmpfs else 'disk'}, "
          f"{args.history_entries} history entries each; load average "
          f"{os.getloadavg()[0]:.1f}")
    for kind in ("move", "query", "echo"):
        if not events[kind]:
            continue
        print(f"\nper {kind} ({events[kind]} traced):")
        for (what, how), number in sorted(calls[kind].items()):
            print(f"  {what:<16} {how:<10} {number / events[kind]:6.2f}")
        if not calls[kind]:
            print("  nothing on the store, the history or getcwd")
    print(f"\nstrace -f -C -e {TRACED} over the whole run ({args.moves} moves, "
          f"{args.queries} queries and their echoes):")
    print(summary_of(trace))
    if args.keep:
        print(f"scratch folder kept: {scratch}")
    else:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
