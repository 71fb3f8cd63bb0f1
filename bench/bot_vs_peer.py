#!/usr/bin/python3
"""Measures the IRC bot side by side with a general-purpose peer bot.

    bench/bot_vs_peer.py [--distline build/distline] [--quick] [--only RUN,...]

Each run starts its own ngIRCd on 127.0.0.1 (its channel limit raised above
the run's channel count), our bot (`distline irc`) and, where it is
installed, the peer: Limnoria from Debian (`supybot`), configured by a
generated file to answer its built-in `echo` to "!echo". Neither bot paces
its lines: our bot's flood-burst is 100 and its flood-interval 1 ms, the
peer's throttleTime is 0 and its command-flood defence is off. A client
then plays commands, one at a time and alternating between the bots: a map
change (`!right,1,Alice`, `!left,1,Alice`) waited for until its TOPIC comes
back, then an `!echo` waited for until its answer comes back, 60 ms apart
(see bench/bot_load.py on the server's Nagle wait).

Every figure is a ratio of two things measured in the same run, so that a
machine that others share slows both sides alike. Each run plays
--repetitions blocks of --commands commands per bot; each block gives one
ratio, and the table shows their min / median / max. The runs:

  side          for the store on disk and on tmpfs (/dev/shm), at each of
                --channels: the client's time from the command to the TOPIC
                ÷ the peer's time from `!echo` to its answer (medians of the
                block), and our CPU time per command ÷ the peer's. Both
                bots sit in every channel; the store holds a map and
                --history-entries history entries for every channel. Also,
                at each count: the bot's first command answered after start
                ÷ its last JOIN (the command sent the moment that JOIN is
                read), and resident memory ÷ the peer's.
  growth        (from the side runs) our CPU per command at each channel
                count ÷ at the smallest, block by block.
  web           two of our bots at the smallest count, one with the web page
                on (no viewer) and one without, commands alternating: CPU
                per command with ÷ without.
  loaded-disk   the side run's disk latency ratio at the smallest count
                while `dd oflag=dsync` writes beside the store (each pass
                --load-megabytes, in a loop until the run ends).

--quick is a short run (20 and 100 channels, 20 commands, 2 blocks, unless
given).
The peer is skipped, with the reason, when `supybot` is not installed;
the ratios to it are then "not measured". Only the standard library; no
figure fails anything, the exit status is 1 only when a run could not be
made.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from irc_bench import (NGIRCD, ROOT, Bot, Client, Ngircd, RunFailed, channel_names, cpu_seconds,
                       free_port, machine, memory_kib, write_store)

PEER_NICK = "peerbot"
PEER_COMMAND = "supybot"
PAUSE = 0.06
# Our bot's pacing: a burst of 100 lines, then one a millisecond, so that
# the flood queue never holds a line back in these runs.
NO_PACING = ["flood-burst = 100"]
NO_PACING_INTERVAL = 0.001


# ---------------------------------------------------------------- the peer

class Peer:
    """Limnoria on the bench's server, in `channels`, answering `!echo`."""

    def __init__(self, folder, port, channels):
        self.folder = folder
        for sub in ("conf", "data", "data/tmp", "data/web", "backup", "logs", "plugins"):
            (folder / sub).mkdir(parents=True, exist_ok=True)
        settings = {
            "supybot.nick": PEER_NICK,
            "supybot.ident": "peer",
            "supybot.user": "bench peer",
            "supybot.networks": "bench",
            "supybot.networks.bench.servers": f"127.0.0.1:{port}",
            "supybot.networks.bench.channels": " ".join(channels),
            "supybot.networks.bench.ssl": "False",
            "supybot.directories.conf": folder / "conf",
            "supybot.directories.data": folder / "data",
            "supybot.directories.data.tmp": folder / "data/tmp",
            "supybot.directories.data.web": folder / "data/web",
            "supybot.directories.backup": folder / "backup",
            "supybot.directories.log": folder / "logs",
            "supybot.directories.plugins": folder / "plugins",
            "supybot.plugins": "Admin Channel Config Misc Owner User Utilities",
            "supybot.plugins.Utilities": "True",
            "supybot.plugins.Owner": "True",
            "supybot.plugins.Admin": "True",
            "supybot.plugins.User": "True",
            "supybot.plugins.Misc": "True",
            "supybot.plugins.Config": "True",
            "supybot.plugins.Channel": "True",
            "supybot.reply.whenAddressedBy.chars": "!",
            "supybot.reply.whenNotCommand": "False",
            # No pacing: the peer sends at once, as our bot does here.
            "supybot.protocols.irc.throttleTime": "0.0",
            "supybot.protocols.irc.queuing.rateLimit.join": "0.0",
            "supybot.abuse.flood.command": "False",
            "supybot.abuse.flood.command.invalid": "False",
            "supybot.log.level": "WARNING",
            "supybot.log.stdout": "False",
        }
        self.config = folder / "peer.conf"
        self.config.write_text("".join(f"{key}: {value}\n" for key, value in settings.items()))
        command = [shutil.which(PEER_COMMAND), str(self.config)]
        if os.geteuid() == 0:
            command.insert(1, "--allow-root")
        self.log = open(folder / "peer.log", "wb")
        self.process = subprocess.Popen(command, cwd=folder, stdout=self.log,
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    @property
    def pid(self):
        return self.process.pid

    def check_running(self):
        if self.process.poll() is not None:
            raise RunFailed("the peer stopped; see " + str(self.folder / "peer.log"))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def peer_missing():
    """Why the peer cannot run here, or None."""
    if shutil.which(PEER_COMMAND) is None:
        return f"no `{PEER_COMMAND}` (Debian package limnoria)"
    return None


# ---------------------------------------------------------------- playing

def exchange(client, channel, text, answered, timeout):
    """Seconds from sending `text` to `channel` to the first line that
    `answered` accepts."""
    sent = time.perf_counter()
    client.send(f"PRIVMSG {channel} :{text}")
    when, line = client.wait_for(answered, timeout)
    return when - sent, line


def bot_answer(channel, nick):
    """Accepts the bot's TOPIC of `channel`, or a notice of the bot's in
    it or to anyone (a command refused)."""
    marker = f" TOPIC {channel} :"
    return lambda line: line.startswith(f":{nick}!") and (marker in line or " NOTICE " in line)


def play_map_change(client, channel, step, nick, timeout):
    word = "!right" if step % 2 == 0 else "!left"
    seconds, line = exchange(client, channel, f"{word},1,Alice", bot_answer(channel, nick),
                             timeout)
    if " TOPIC " not in line:
        raise RunFailed(f"{word} in {channel} got no TOPIC but: {line}")
    return seconds


def play_echo(client, channel, step, timeout):
    token = f"echo{step}x"
    seconds, _ = exchange(client, channel, f"!echo {token}",
                          lambda line: line.startswith(f":{PEER_NICK}!") and
                          line.endswith(f":{token}"), timeout)
    return seconds


def wait_until_idle(pids, timeout, share=0.02):
    """Waits until none of `pids` uses more than `share` of a processor over
    a second: the start-up's work is done before anything is measured."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        before = [cpu_seconds(pid).on_cpu for pid in pids]
        time.sleep(1)
        after = [cpu_seconds(pid).on_cpu for pid in pids]
        if all(b - a <= share for a, b in zip(before, after)):
            return
    raise RunFailed(f"still busy after {timeout} s")


def ratios(numerators, denominators):
    return [n / d for n, d in zip(numerators, denominators) if d > 0]


def spread(values):
    """min / median / max."""
    if not values:
        return None
    return min(values), statistics.median(values), max(values)


# ---------------------------------------------------------------- one setting

def played_channels(channels, count):
    """`count` of the channels, spread over the list."""
    return channels[::max(1, len(channels) // count)][:count]


def give_operator(keeper, channels, nick):
    for channel in channels:
        keeper.send(f"MODE {channel} +o {nick}")


def seat_bot(args, server, folder, channels, maps, store, extra=(), nick=None, wrapper=()):
    """Our bot started in `channels`, which a keeper made before, each with
    the stored map as its topic (a bot restarting on a running server;
    channels made afresh would each need a TOPIC from the bot at once).
    Returns the bot, the keeper, the seconds from the start to the bot's
    last JOIN read by the keeper, and to the answer of a command sent in
    the last channel the moment that JOIN was read."""
    keeper = Client(server.port, f"keep{nick or 'er'}"[:9])
    try:
        keeper.join(channels)
        for channel in channels:
            keeper.send(f"TOPIC {channel} :{maps[channel]}")
        keeper.send("PING :topics-set")
        keeper.wait_for(lambda line: "topics-set" in line and " PONG " in line, 120)
        bot = Bot(args.distline, folder, server.port, channels, NO_PACING_INTERVAL, store,
                  NO_PACING + list(extra), **({"nick": nick} if nick else {}))
        started = bot.start(wrapper)
    except BaseException:
        keeper.close()
        raise
    try:
        waiting = {channel.lower() for channel in channels}
        deadline = time.monotonic() + args.start_timeout
        joined = started
        while waiting:
            if time.monotonic() > deadline:
                raise RunFailed(f"the bot joined {len(channels) - len(waiting)} of "
                                f"{len(channels)} channels")
            bot.check_running()
            for when, line in keeper.lines(1):
                if line.startswith(f":{bot.nick}!") and " JOIN " in line:
                    waiting.discard(line.split(" JOIN ", 1)[1].lstrip(":").lower())
                    joined = when
        last = channels[-1]
        give_operator(keeper, [last], bot.nick)
        answered, line = exchange(keeper, last, "!right,1,Alice", bot_answer(last, bot.nick),
                                  args.start_timeout)
        if " TOPIC " not in line:
            raise RunFailed(f"the first command got no TOPIC but: {line}")
    except BaseException:
        keeper.close()
        bot.stop()
        raise
    return bot, keeper, joined - started, joined - started + answered


class Setting:
    """Our bot, and the peer where it runs, in `count` channels on a server
    of their own; `measure` plays the blocks."""

    def __init__(self, args, folder, count, where, with_peer):
        self.args = args
        self.folder = folder
        self.channels = channel_names(count)
        folder.mkdir(parents=True)
        self.server = Ngircd(folder, max_joins=count + 10)
        self.bot = self.peer = self.keeper = self.player = None
        self.tmpfs_store = None
        self.where = where
        if where == "tmpfs":
            self.tmpfs_store = Path(tempfile.mkdtemp(prefix="distline-bench-peer.",
                                                     dir="/dev/shm"))
        self.store = self.tmpfs_store or folder / "store"
        self.maps = write_store(self.store, self.channels, args.history_entries)
        try:
            self.start(with_peer)
        except BaseException:
            self.stop()
            raise

    def start(self, with_peer):
        args = self.args
        self.bot, self.keeper, self.last_join, self.first_answer = seat_bot(
            args, self.server, self.folder / "bot", self.channels, self.maps, self.store)
        if with_peer:
            self.peer = Peer(self.folder / "peer", self.server.port, self.channels)
        self.played = played_channels(self.channels, args.play_channels)
        give_operator(self.keeper, self.played, self.bot.nick)
        self.player = Client(self.server.port, "player")
        self.player.join(self.played)
        if self.peer:
            self.wait_for_peer()
        pids = [self.bot.pid] + ([self.peer.pid] if self.peer else [])
        wait_until_idle(pids, args.start_timeout)

    def wait_for_peer(self):
        """Until the peer sits in every channel the player plays in: the
        player asks for the names of each until the peer is among them."""
        waiting = set(self.played)
        deadline = time.monotonic() + self.args.start_timeout
        while waiting:
            if time.monotonic() > deadline:
                raise RunFailed(f"the peer is missing from {len(waiting)} channels")
            self.peer.check_running()
            for channel in list(waiting):
                self.player.send(f"NAMES {channel}")
            end = time.monotonic() + 2
            while time.monotonic() < end:
                for _, line in self.player.lines(0.5):
                    parts = line.split(" ")
                    if len(parts) > 5 and parts[1] == "353":
                        nicks = {n.lstrip("@+") for n in line.split(" :", 1)[1].split()}
                        if PEER_NICK in nicks:
                            waiting.discard(parts[4])
            if waiting:
                time.sleep(1)

    def measure(self, blocks, commands):
        """For each block: our median latency, our CPU per command, and
        the peer's two figures (None without a peer)."""
        results = []
        step = 0
        for _ in range(blocks):
            ours, theirs = [], []
            bot_before = self.bot.cpu_seconds().on_cpu
            peer_before = cpu_seconds(self.peer.pid).on_cpu if self.peer else 0
            bot_cpu = peer_cpu = 0.0
            for _ in range(commands):
                channel = self.played[step % len(self.played)]
                self.bot.check_running()
                ours.append(play_map_change(self.player, channel, step // len(self.played),
                                            self.bot.nick, self.args.command_timeout))
                time.sleep(PAUSE)
                if self.peer:
                    theirs.append(play_echo(self.player, channel, step,
                                            self.args.command_timeout))
                    time.sleep(PAUSE)
                step += 1
            bot_cpu = self.bot.cpu_seconds().on_cpu - bot_before
            if self.peer:
                peer_cpu = cpu_seconds(self.peer.pid).on_cpu - peer_before
            results.append({
                "latency": statistics.median(ours),
                "cpu": bot_cpu / commands,
                "peer_latency": statistics.median(theirs) if theirs else None,
                "peer_cpu": peer_cpu / commands if self.peer else None,
            })
        self.memory = self.bot.memory_kib()["VmRSS"]
        self.peer_memory = memory_kib(self.peer.pid)["VmRSS"] if self.peer else None
        return results

    def stop(self):
        for client in (self.player, self.keeper):
            if client:
                client.close()
        for process in (self.peer, self.bot):
            if process and getattr(process, "process", None):
                process.stop()
        self.server.stop()
        if self.tmpfs_store:
            shutil.rmtree(self.tmpfs_store, ignore_errors=True)


# ---------------------------------------------------------------- a disk load

class DiskLoad:
    """Writes beside the store with a flush after every block (`dd
    oflag=dsync`), pass after pass of `megabytes`, until stopped: other
    writers that the store's own flushes queue behind. Bounded: one file of
    at most `megabytes`, removed at the end."""

    def __init__(self, folder, megabytes):
        self.target = folder / "disk-load.bin"
        self.script = (f"while :; do dd if=/dev/zero of='{self.target}' bs=64k "
                       f"count={megabytes * 16} oflag=dsync 2>/dev/null; done")
        self.process = subprocess.Popen(["sh", "-c", self.script], start_new_session=True)

    def stop(self):
        os.killpg(self.process.pid, 15)
        self.process.wait(10)
        self.target.unlink(missing_ok=True)


# ---------------------------------------------------------------- the runs

def run_side(args, scratch, rows, growth):
    for where in ("disk", "tmpfs"):
        cpu_by_count = {}
        for count in args.channels:
            name = f"side-{where}-{count}"
            setting = Setting(args, scratch / name, count, where, args.peer)
            try:
                blocks = setting.measure(args.repetitions, args.commands)
            finally:
                setting.stop()
            cpu_by_count[count] = [b["cpu"] for b in blocks]
            note = (f"ours {statistics.median(b['latency'] for b in blocks) * 1e3:.2f} ms, "
                    f"{statistics.median(b['cpu'] for b in blocks) * 1e6:.0f} µs CPU")
            if args.peer:
                rows.append((f"latency to the TOPIC ÷ the peer's echo, store on {where}, "
                             f"{count} channels",
                             spread(ratios([b["latency"] for b in blocks],
                                           [b["peer_latency"] for b in blocks])), note))
                rows.append((f"CPU per command ÷ the peer's, store on {where}, {count} channels",
                             spread(ratios([b["cpu"] for b in blocks],
                                           [b["peer_cpu"] for b in blocks])),
                             f"peer {statistics.median(b['peer_cpu'] for b in blocks) * 1e6:.0f}"
                             " µs CPU"))
                rows.append((f"resident memory ÷ the peer's, store on {where}, {count} channels",
                             spread([setting.memory / setting.peer_memory]),
                             f"ours {setting.memory / 1024:.1f} MiB, the peer "
                             f"{setting.peer_memory / 1024:.1f} MiB"))
            else:
                rows.append((f"our figures, store on {where}, {count} channels", None, note))
                rows.append((f"resident memory, store on {where}, {count} channels", None,
                             f"{setting.memory / 1024:.1f} MiB"))
            rows.append((f"first command answered after start ÷ last JOIN, store on {where}, "
                         f"{count} channels",
                         spread([setting.first_answer / setting.last_join]),
                         f"last JOIN {setting.last_join:.2f} s, answer "
                         f"{setting.first_answer:.2f} s after start "
                         f"({setting.first_answer - setting.last_join:.2f} s after it)"))
        smallest = min(args.channels)
        for count in sorted(args.channels):
            if count != smallest:
                growth.append((f"CPU per command at {count} ÷ at {smallest} channels, "
                               f"store on {where}",
                               spread(ratios(cpu_by_count[count], cpu_by_count[smallest])),
                               "block by block"))


def run_loaded_disk(args, scratch, rows):
    if not args.peer:
        rows.append(("latency ÷ the peer's while dd loads the disk", None, "no peer"))
        return
    count = min(args.channels)
    folder = scratch / f"loaded-disk-{count}"
    setting = Setting(args, folder, count, "disk", True)
    load = DiskLoad(folder, args.load_megabytes)
    try:
        time.sleep(1)
        blocks = setting.measure(args.repetitions, args.commands)
        load_average = os.getloadavg()[0]
    finally:
        load.stop()
        setting.stop()
    rows.append((f"latency to the TOPIC ÷ the peer's echo, store on disk, {count} channels, "
                 "while dd loads the disk",
                 spread(ratios([b["latency"] for b in blocks],
                               [b["peer_latency"] for b in blocks])),
                 f"ours {statistics.median(b['latency'] for b in blocks) * 1e3:.2f} ms; "
                 f"load average {load_average:.1f}"))


def run_web(args, scratch, rows):
    """Two of our bots, one serving the web page, each in channels of its
    own on one server, commands alternating between them."""
    count = min(args.channels)
    folder = scratch / "web"
    folder.mkdir()
    server = Ngircd(folder, max_joins=2 * count + 10)
    bots, clients, seats = [], [], []
    try:
        for nick, prefix, extra in (("distweb", "#w", [f"web = 127.0.0.1:{free_port()}"]),
                                    ("distbot", "#n", [])):
            channels = channel_names(count, prefix)
            store = folder / nick / "store"
            maps = write_store(store, channels, args.history_entries)
            bot, keeper, _, _ = seat_bot(args, server, folder / nick, channels, maps, store,
                                         extra, nick)
            bots.append(bot)
            clients.append(keeper)
            played = played_channels(channels, args.play_channels)
            give_operator(keeper, played, nick)
            player = Client(server.port, f"play{prefix[1:]}")
            clients.append(player)
            player.join(played)
            seats.append((bot, player, played))
        wait_until_idle([bot.pid for bot in bots], args.start_timeout)
        per_block = []
        for _ in range(args.repetitions):
            before = [bot.cpu_seconds().on_cpu for bot in bots]
            for step in range(args.commands):
                for bot, player, played in seats:
                    channel = played[step % len(played)]
                    play_map_change(player, channel, step // len(played), bot.nick,
                                    args.command_timeout)
                    time.sleep(PAUSE)
            used = [bot.cpu_seconds().on_cpu - b for bot, b in zip(bots, before)]
            per_block.append(used[0] / used[1] if used[1] > 0 else None)
    finally:
        for client in clients:
            client.close()
        for bot in bots:
            bot.stop()
        server.stop()
    rows.append((f"CPU per command, web page on with 0 viewers ÷ web off, {count} channels",
                 spread([r for r in per_block if r is not None]), "two bots, one run"))


# ---------------------------------------------------------------- the table

# The goals of each kind of row, by how the row begins (and where it says so,
# the store's place): what "a server's worth of tables at the speed of one"
# asks of the bot.
GOALS = (
    ("latency to the TOPIC ÷ the peer's echo, store on disk, 100 channels, while", "≤ 1.5"),
    ("latency to the TOPIC ÷ the peer's echo, store on disk", "≤ 0.7"),
    ("latency to the TOPIC ÷ the peer's echo, store on tmpfs", "≤ 0.3"),
    ("CPU per command ÷ the peer's, store on disk", "≤ 0.4"),
    ("CPU per command ÷ the peer's, store on tmpfs", "≤ 0.2"),
    ("resident memory", "keep"),
    ("first command answered after start", "≤ 1 s after the last JOIN"),
    ("CPU per command, web page on", "≤ 1.02"),
    ("CPU per command at", "≤ 1.3"),
)


def goal_of(what):
    for start, goal in GOALS:
        if what.startswith(start):
            return goal
    return ""


def format_spread(values):
    if values is None:
        return "not measured"
    low, middle, high = values
    return f"{low:.2f} / {middle:.2f} / {high:.2f}"


def print_markdown(rows):
    """The table as docs/performance.md shows it."""
    print("\n| | min / median / max | goal | |\n|---|---:|---|---|")
    for what, values, note in rows:
        print(f"| {what} | {format_spread(values)} | {goal_of(what)} | {note} |")


def print_table(args, rows, skipped):
    print(f"\n{machine()}; {args.distline}")
    print(f"{args.commands} commands per bot × {args.repetitions} blocks, channels "
          f"{', '.join(str(c) for c in args.channels)}; load average as the run ended "
          f"{os.getloadavg()[0]:.1f}")
    for reason in skipped:
        print(f"skipped: {reason}")
    print()
    width = max(len(row[0]) for row in rows) if rows else 0
    goals = max((len(goal_of(row[0])) for row in rows), default=0)
    print(f"{'':<{width}}  {'min / median / max':>20}  {'goal':<{goals}}")
    for what, values, note in rows:
        print(f"{what:<{width}}  {format_spread(values):>20}  {goal_of(what):<{goals}}  "
              f"{note}".rstrip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--distline", type=Path, default=ROOT / "build" / "distline")
    parser.add_argument("--only", default="side,web,loaded-disk",
                        help="comma-separated runs: side (with growth), web, loaded-disk")
    parser.add_argument("--channels", default=None,
                        help="channel counts of the side runs (the smallest is the base of"
                        " the growth rows and the count of the web and loaded-disk runs;"
                        " default 100,1000,2000,5000)")
    parser.add_argument("--commands", type=int, default=None,
                        help="commands per bot per block (default 100)")
    parser.add_argument("--repetitions", type=int, default=None,
                        help="blocks per run (default 3)")
    parser.add_argument("--play-channels", type=int, default=20,
                        help="channels the commands go to, spread over the bot's channels")
    parser.add_argument("--history-entries", type=int, default=20,
                        help="history entries of every channel in the store")
    parser.add_argument("--load-megabytes", type=int, default=64,
                        help="the disk load's file, written over and over")
    parser.add_argument("--command-timeout", type=float, default=30)
    parser.add_argument("--start-timeout", type=float, default=600)
    parser.add_argument("--no-peer", action="store_true", help="leave the peer out")
    parser.add_argument("--quick", action="store_true",
                        help="defaults for a short run: 20 and 100 channels, 20 commands,"
                        " 2 blocks (each can still be given)")
    parser.add_argument("--markdown", action="store_true",
                        help="print the table in Markdown too, for docs/performance.md")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()
    defaults = ("20,100", 20, 2) if args.quick else ("100,1000,2000,5000", 100, 3)
    args.channels = args.channels or defaults[0]
    args.commands = args.commands or defaults[1]
    args.repetitions = args.repetitions or defaults[2]
    args.channels = sorted({int(n) for n in args.channels.split(",") if n})
    args.distline = args.distline.resolve()
    if not args.distline.is_file():
        sys.exit(f"bot_vs_peer: no {args.distline}; build it first (scripts/build.sh)")
    if not os.access(NGIRCD, os.X_OK):
        sys.exit(f"bot_vs_peer: {NGIRCD} is missing (scripts/install-deps.sh)")
    skipped = []
    missing = "left out (--no-peer)" if args.no_peer else peer_missing()
    args.peer = missing is None
    if missing:
        skipped.append(f"the peer: {missing}")
    chosen = [name for name in args.only.split(",") if name]
    runs = {"side": None, "web": run_web, "loaded-disk": run_loaded_disk}
    unknown = [name for name in chosen if name not in runs]
    if unknown:
        parser.error(f"no run named {', '.join(unknown)}; the runs: {', '.join(runs)}")

    scratch = Path(tempfile.mkdtemp(prefix="distline-bot-vs-peer."))
    rows, growth = [], []
    failed = False
    try:
        for name in chosen:
            try:
                if name == "side":
                    run_side(args, scratch, rows, growth)
                else:
                    runs[name](args, scratch, rows)
            except RunFailed as failure:
                print(f"bot_vs_peer: {name}: {failure}", file=sys.stderr)
                failed = True
    finally:
        if args.keep or failed:
            print(f"bot_vs_peer: scratch folder kept: {scratch}", file=sys.stderr)
        else:
            shutil.rmtree(scratch, ignore_errors=True)
    print_table(args, rows + growth, skipped)
    if args.markdown:
        print_markdown(rows + growth)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
