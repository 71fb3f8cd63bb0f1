#!/usr/bin/python3
"""Measures the IRC bot under load on a private ngIRCd on 127.0.0.1.

    bench/bot_load.py [--distline build/distline] [--only RUN,RUN...] [--keep]

Starts its own ngIRCd for each run (in a folder under /tmp, removed at the
end unless --keep), then `distline irc` with a generated settings file (the
defaults, except the server, the channels, the store folder and, for the
command runs, the flood interval; see below), and prints a table. The runs:

  commands       CPU time per command: the bot's CPU time over 1,000 map
                 changes spread over 100 channels, played by four clients,
                 one command at a time, each sent after the TOPIC of the one
                 before came back, so the bot's flood queue is empty whenever
                 a command arrives. Also the client's time from sending the
                 PRIVMSG to reading the TOPIC back (median, 99th percentile),
                 which passes the server twice, and the same path without
                 the bot (client to client and back), for the server's share.
  wire           the bot's own part: its system calls traced with strace
                 (-ttt) over 300 commands, from the read that brought a
                 command in to the write that sent its TOPIC. strace slows
                 every system call, so this is an upper bound.
  instructions   the instructions the bot runs per command in user space,
                 under callgrind: a figure that neither the processor nor the
                 cost of system calls on the machine changes.
  commands-tmpfs, wire-tmpfs
                 the same with the store folder in /dev/shm, which leaves
                 out the disk's flushes (instructions always uses tmpfs).
  memory         VmRSS and VmHWM of the bot in 1,000 channels, each with a
                 map in the store and a full history (20 entries) in the
                 history file, two seconds after the last JOIN, in 3 starts.
  startup        process start to the bot's last JOIN read back by a client
                 in every channel, for 50 and for 1,000 channels.

The flood interval: at the default of one line per 2 s after a burst of 4,
1,000 commands with an empty queue take over half an hour; --flood-interval
(default 0.05 s here) shortens the wait between commands, which changes no
work the bot does for a command that arrives with the queue empty.
--default-flood keeps the default interval. Commands are 60 ms apart at
least (--pause; see main for why). The start-up and memory runs keep every
default.

Only the standard library; timing figures never fail anything, the exit
status is 1 only when a run could not be made (a missing TOPIC, say).
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from irc_bench import (BOT_NICK, CLOCK_TICKS, NGIRCD, ROOT, Bot, Client, Ngircd, RunFailed,
                       callgrind_total, channel_names, command_plan, machine, percentile, play_commands,
                       scratch_store, start_in_channels, write_store)


def setup_play(args, server, folder, count, flood_interval, store=None, wrapper=()):
    channels = channel_names(count)
    bot, watcher = start_in_channels(args, server, folder, channels, flood_interval, store,
                                     wrapper)
    clients = []
    try:
        for number in range(args.clients):
            clients.append(Client(server.port, f"player{number}"))
            clients[-1].join(channels[number::args.clients])
        # Every channel gets its map first; these commands are not measured.
        plan = [(clients[i % len(clients)], channel, "!set,Alice-10m-Orc")
                for i, channel in enumerate(channels)]
        play_commands(bot, clients, plan, args.pause, args.command_timeout)
    except BaseException:
        for client in clients + [watcher]:
            client.close()
        bot.stop()
        raise
    return bot, watcher, clients, channels


def server_round_trips(server, count):
    """Seconds for a line from one client through the server to another
    and back: the server's and the clients' share of a command's round
    trip, which passes the server twice."""
    first, second = Client(server.port, "echo1"), Client(server.port, "echo2")
    first.join(["#echo"])
    second.join(["#echo"])
    times = []
    for number in range(count):
        sent = time.perf_counter()
        first.send(f"PRIVMSG #echo :ping {number}")
        second.wait_for(lambda line: line.endswith(f":ping {number}"), 10)
        second.send(f"PRIVMSG #echo :pong {number}")
        when, _ = first.wait_for(lambda line: line.endswith(f":pong {number}"), 10)
        times.append(when - sent)
        time.sleep(0.01)
    first.close()
    second.close()
    return times



def run_commands(args, server, scratch, results, where="disk"):
    name = f"commands-{where}"
    store = scratch_store(where, scratch, name)
    bot, watcher, clients, channels = setup_play(
        args, server, scratch / name, args.command_channels, args.interval, store)
    try:
        time.sleep(1)
        before = bot.cpu_seconds()
        started = time.perf_counter()
        latencies = play_commands(bot, clients, command_plan(clients, channels, args.commands),
                                  args.pause)
        elapsed = time.perf_counter() - started
        after = bot.cpu_seconds()
        # What the bot spends idle (timers, keepalive) over a while, to
        # show that it is no part of the figure above.
        idle = min(elapsed, 10)
        time.sleep(idle)
        idle_cpu = bot.cpu_seconds() - after
        memory = bot.memory_kib()
    finally:
        for client in clients + [watcher]:
            client.close()
        bot.stop()
        if where == "tmpfs":
            shutil.rmtree(store)
    server_times = server_round_trips(server, 200)
    n = args.commands
    used = after - before
    results.append((f"Commands, store on {where}", "", f"{n} map changes over {len(channels)}"
                    f" channels in {elapsed:.1f} s, {args.clients} clients"))
    results.append(("  CPU per command (schedstat, all threads)",
                    f"{used.on_cpu / n * 1e6:.0f} µs", "nanosecond counts"))
    results.append(("  CPU per command (/proc/PID/stat utime+stime)",
                    f"{(used.user + used.system) / n * 1e6:.0f} µs",
                    f"user {used.user / n * 1e6:.0f} + system {used.system / n * 1e6:.0f} µs,"
                    f" in {1e6 / CLOCK_TICKS:.0f} µs clock ticks"))
    results.append(("  CPU when idle, afterwards", f"{idle_cpu.on_cpu / idle * 1e6:.1f} µs/s",
                    f"over {idle:.1f} s"))
    results.append(("  PRIVMSG sent to TOPIC read, client, median",
                    f"{statistics.median(latencies) * 1e6:.0f} µs", "through ngIRCd twice"))
    results.append(("  PRIVMSG sent to TOPIC read, client, p99",
                    f"{percentile(latencies, 0.99) * 1e6:.0f} µs", ""))
    results.append(("  the same path without the bot, median",
                    f"{statistics.median(server_times) * 1e6:.0f} µs",
                    "client to client and back through ngIRCd, 200 times"))
    results.append(("  the same path without the bot, p99",
                    f"{percentile(server_times, 0.99) * 1e6:.0f} µs", ""))
    results.append(("  VmRSS / VmHWM after the commands",
                    f"{memory['VmRSS'] / 1024:.1f} / {memory['VmHWM'] / 1024:.1f} MiB",
                    f"{len(channels)} channels"))


SYSCALL = re.compile(r'^(\d+)\s+(\d+\.\d+) (read|recvfrom|recvmsg|write|sendto|sendmsg|writev)'
                     r'\((\d+), "(.*)"')


def bot_gaps(trace, channels):
    """From an strace -f -ttt log: for each command read from the server,
    the seconds until the write that carries its channel's TOPIC."""
    arrived = {}
    gaps = []
    for line in trace.read_text(errors="replace").splitlines():
        match = SYSCALL.match(line)
        if not match:
            continue
        when, call, text = float(match.group(2)), match.group(3), match.group(5)
        if call in ("read", "recvfrom", "recvmsg"):
            for channel in re.findall(r"PRIVMSG (#t\d+) :!(?:left|right)", text):
                arrived.setdefault(channel, when)
        else:
            for channel in re.findall(r"TOPIC (#t\d+) :", text):
                if channel in arrived:
                    gaps.append(when - arrived.pop(channel))
    return gaps


def run_wire(args, server, scratch, results, where="disk"):
    if shutil.which("strace") is None:
        results.append(("Command read to TOPIC written, bot", "not measured", "no strace"))
        return
    name = f"wire-{where}"
    store = scratch_store(where, scratch, name)
    trace = scratch / name / "strace.log"
    bot, watcher, clients, channels = setup_play(args, server, scratch / name,
                                                 args.command_channels, args.interval, store)
    tracer = subprocess.Popen(["strace", "-f", "-ttt", "-s", "300", "-o", str(trace),
                               "-e", "trace=read,recvfrom,recvmsg,write,sendto,sendmsg,writev",
                               "-p", str(bot.pid)], stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        play_commands(bot, clients, command_plan(clients, channels, args.wire_commands),
                      args.pause)
    finally:
        tracer.send_signal(signal.SIGINT)
        tracer.wait(10)
        for client in clients + [watcher]:
            client.close()
        bot.stop()
        if where == "tmpfs":
            shutil.rmtree(store)
    gaps = bot_gaps(trace, channels)
    if len(gaps) < args.wire_commands * 0.9:
        raise RunFailed(f"the trace shows {len(gaps)} of {args.wire_commands} commands")
    results.append((f"Inside the bot, store on {where} (strace)", "",
                    f"{len(gaps)} commands; strace slows every system call"))
    results.append(("  command read to TOPIC written, median",
                    f"{statistics.median(gaps) * 1e6:.0f} µs", ""))
    results.append(("  command read to TOPIC written, p99",
                    f"{percentile(gaps, 0.99) * 1e6:.0f} µs", ""))


def run_instructions(args, server, scratch, results):
    """The instructions the bot runs in user space per command, counted by
    callgrind: a figure that neither the processor's speed nor the cost of
    system calls on this machine changes."""
    if shutil.which("valgrind") is None or shutil.which("callgrind_control") is None:
        results.append(("Instructions per command", "not counted", "no valgrind"))
        return
    name = "instructions"
    store = scratch_store("tmpfs", scratch, name)
    out = scratch / name / "callgrind.out"
    wrapper = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
    bot, watcher, clients, channels = setup_play(args, server, scratch / name,
                                                 args.command_channels, args.interval, store,
                                                 wrapper)
    count = args.instruction_commands
    try:
        subprocess.run(["callgrind_control", "--zero", str(bot.pid)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        play_commands(bot, clients, command_plan(clients, channels, count), args.pause,
                      args.command_timeout)
        subprocess.run(["callgrind_control", "--dump=commands", str(bot.pid)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        for client in clients + [watcher]:
            client.close()
        bot.stop()
        shutil.rmtree(store)
    total, dump = callgrind_total(scratch / name, "commands")
    results.append(("Instructions per command, user space (callgrind)",
                    f"{total / count / 1e3:.0f} k",
                    f"{count} commands, store on tmpfs; dump {dump.name}"))


def start_up(args, server, folder, channels, maps):
    """A watcher in every channel, each topic showing the stored map (a
    bot restarted on a running server); the seconds from starting the bot
    to the last JOIN read back, and the bot."""
    watcher = Client(server.port, f"watch{len(channels)}")
    watcher.join(channels)
    for channel in channels:
        watcher.send(f"TOPIC {channel} :{maps[channel]}")
    watcher.send("PING :topics-set")
    watcher.wait_for(lambda line: "topics-set" in line and " PONG " in line, 60)
    bot = Bot(args.distline, folder, server.port, channels)
    started = bot.start()
    joined = set()
    deadline = time.monotonic() + args.startup_timeout
    last = started
    try:
        while len(joined) < len(channels):
            if time.monotonic() > deadline:
                raise RunFailed(f"the bot joined {len(joined)} of {len(channels)} channels")
            bot.check_running()
            for when, line in watcher.lines(1):
                if line.startswith(f":{BOT_NICK}!") and " JOIN " in line:
                    joined.add(line.split(" JOIN ", 1)[1].lstrip(":").lower())
                    last = when
    except BaseException:
        watcher.close()
        bot.stop()
        raise
    return last - started, bot, watcher


def run_startup(args, server, scratch, results):
    for count in args.startup_counts:
        folder = scratch / f"startup-{count}"
        channels = channel_names(count, "#s")
        maps = write_store(folder / "store", channels, 0)
        seconds, bot, watcher = start_up(args, server, folder, channels, maps)
        bot.stop()
        watcher.close()
        results.append((f"Start to the last JOIN, {count} channels", f"{seconds:.2f} s",
                        "default flood settings"))


def run_memory(args, server, scratch, results):
    """Resident memory right after start-up in many channels, each with a
    full history, over a few starts: how much of its heap the C library
    keeps after the start-up's work varies from one start to the next."""
    channels = channel_names(args.memory_channels, "#m")
    figures = []
    for repetition in range(args.memory_repetitions):
        folder = scratch / "memory" / f"start{repetition + 1}"
        if repetition > 0:
            folder.mkdir(parents=True)
            server = Ngircd(folder)
        maps = write_store(folder / "store", channels, 20)
        history_bytes = (folder / "store" / "channel-history.txt").stat().st_size
        try:
            seconds, bot, watcher = start_up(args, server, folder, channels, maps)
            try:
                time.sleep(2)
                bot.check_running()
                figures.append(bot.memory_kib())
            finally:
                bot.stop()
                watcher.close()
        finally:
            if repetition > 0:
                server.stop()
        kept = sorted(p.name for p in (folder / "store").glob("channel-history.txt*"))
    results.append((f"Memory in {len(channels)} channels, full histories", "",
                    f"{len(figures)} starts; history file {history_bytes / 1e6:.1f} MB,"
                    f" afterwards: {', '.join(kept) or 'none'}"))
    for number, figure in enumerate(figures, 1):
        results.append((f"  start {number}: VmRSS / VmHWM",
                        f"{figure['VmRSS'] / 1024:.1f} / {figure['VmHWM'] / 1024:.1f} MiB",
                        f"heap and other private memory {figure['RssAnon'] / 1024:.1f} MiB,"
                        f" mapped files {figure['RssFile'] / 1024:.1f} MiB"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--distline", type=Path, default=ROOT / "build" / "distline")
    parser.add_argument("--only", default="commands,commands-tmpfs,wire,wire-tmpfs,instructions,memory,startup",
                        help="comma-separated runs: commands, commands-tmpfs, wire, wire-tmpfs,"
                        " memory, startup (the -tmpfs runs keep the store in /dev/shm)")
    parser.add_argument("--commands", type=int, default=1000)
    parser.add_argument("--command-channels", type=int, default=100)
    parser.add_argument("--clients", type=int, default=4)
    parser.add_argument("--wire-commands", type=int, default=300)
    parser.add_argument("--flood-interval", type=float, default=0.05,
                        help="the bot's flood-interval for the command runs (seconds)")
    parser.add_argument("--pause", type=float, default=0.06,
                        help="seconds between a TOPIC read and the next command (at least"
                        " the flood interval)")
    parser.add_argument("--default-flood", action="store_true",
                        help="keep the default flood settings in the command runs too")
    parser.add_argument("--instruction-commands", type=int, default=200)
    parser.add_argument("--command-timeout", type=float, default=30,
                        help="seconds a command may wait for its TOPIC before the run fails")
    parser.add_argument("--memory-channels", type=int, default=1000)
    parser.add_argument("--memory-repetitions", type=int, default=3)
    parser.add_argument("--startup-counts", default="50,1000")
    parser.add_argument("--startup-timeout", type=float, default=600)
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()
    args.startup_counts = [int(n) for n in args.startup_counts.split(",") if n]
    args.distline = args.distline.resolve()
    args.interval = None if args.default_flood else args.flood_interval
    # The pause after each TOPIC lets the flood queue's bucket fill again.
    # It is also longer than the 40 ms a Linux peer may wait before it
    # acknowledges a segment: ngIRCd writes to its clients with Nagle's
    # algorithm on, so a command that followed the bot's last read sooner
    # would wait in the server for the bot's acknowledgement, a wait that is
    # the server's and would show up in the client's figures.
    args.pause = max(args.pause, 2.05 if args.default_flood else args.flood_interval)
    if not args.distline.is_file():
        sys.exit(f"bot_load: no {args.distline}; build it first (scripts/build.sh)")
    if not os.access(NGIRCD, os.X_OK):
        sys.exit(f"bot_load: {NGIRCD} is missing (scripts/install-deps.sh)")

    runs = {
        "commands": run_commands,
        "commands-tmpfs": lambda *a: run_commands(*a, where="tmpfs"),
        "wire": run_wire,
        "wire-tmpfs": lambda *a: run_wire(*a, where="tmpfs"),
        "instructions": run_instructions,
        "memory": run_memory,
        "startup": run_startup,
    }
    chosen = [name for name in args.only.split(",") if name]
    unknown = [name for name in chosen if name not in runs]
    if unknown:
        parser.error(f"no run named {', '.join(unknown)}; the runs: {', '.join(runs)}")
    scratch = Path(tempfile.mkdtemp(prefix="distline-bot-load."))
    results = []
    failed = False
    try:
        for name in chosen:
            # A server of its own for every run, so no nick or channel of
            # one run is still there in the next.
            (scratch / name).mkdir()
            server = Ngircd(scratch / name)
            try:
                runs[name](args, server, scratch, results)
            except RunFailed as failure:
                print(f"bot_load: {name}: {failure}", file=sys.stderr)
                failed = True
            finally:
                server.stop()
    finally:
        if args.keep or failed:
            print(f"bot_load: scratch folder kept: {scratch}", file=sys.stderr)
        else:
            shutil.rmtree(scratch)

    print(f"\n{machine()}; {args.distline}")
    width = max(len(r[0]) for r in results) if results else 0
    for what, figure, note in results:
        print(f"{what:<{width}}  {figure:>14}  {note}".rstrip())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
