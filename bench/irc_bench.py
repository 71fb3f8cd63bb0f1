"""The pieces shared by the bot's benchmarks (bench/bot_load.py,
bench/bot_vs_peer.py) and the scale test (tests/scale/): a private ngIRCd
on 127.0.0.1, an IRC client that reads whole lines with their arrival
times, the bot started with a generated settings file, a store written with
a map (and a history) for every channel, and the bot's CPU time and memory
from /proc.

Only the standard library.
"""

import os
import re
import select
import signal
import socket
import subprocess
import tempfile
import time
from pathlib import Path

NGIRCD = "/usr/sbin/ngircd"
BOT_NICK = "distbot"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
ROOT = Path(__file__).resolve().parent.parent


class RunFailed(Exception):
    pass


class CpuTimes:
    def __init__(self, user, system, on_cpu):
        self.user, self.system, self.on_cpu = user, system, on_cpu

    def __sub__(self, other):
        return CpuTimes(self.user - other.user, self.system - other.system,
                        self.on_cpu - other.on_cpu)


def cpu_seconds(pid):
    """A process's user and system time from /proc/PID/stat (clock ticks)
    and its time on a processor from the schedstat of every thread
    (nanoseconds), in seconds."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    on_cpu = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            on_cpu += int((task / "schedstat").read_text().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return CpuTimes(int(fields[11]) / CLOCK_TICKS, int(fields[12]) / CLOCK_TICKS,
                    on_cpu / 1e9)


def memory_kib(pid):
    """Resident memory figures of a process from /proc/PID/status, in KiB."""
    values = {}
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        key, _, value = line.partition(":")
        if key in ("VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem", "Threads"):
            values[key] = int(value.split()[0])
    return values


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def channel_names(count, prefix="#t"):
    return [f"{prefix}{i:04d}" for i in range(1, count + 1)]


# ---------------------------------------------------------------- the server

class Ngircd:
    def __init__(self, folder, max_joins=5000):
        self.folder = folder
        self.port = free_port()
        config = folder / "ngircd.conf"
        config.write_text(
            "[Global]\n"
            "  Name = bench.distline.test\n"
            "  Info = distline load bench\n"
            "  Listen = 127.0.0.1\n"
            f"  Ports = {self.port}\n"
            "  MotdPhrase = \"distline bench\"\n"
            "  AdminInfo1 = bench\n  AdminInfo2 = bench\n  AdminEMail = bench@127.0.0.1\n"
            "[Limits]\n"
            "  MaxPenaltyTime = 0\n"
            "  MaxConnectionsIP = 0\n"
            f"  MaxJoins = {max_joins}\n"
            "  PingTimeout = 600\n"
            "  PongTimeout = 600\n"
            "[Options]\n"
            "  DNS = no\n"
            "  Ident = no\n"
            "  PAM = no\n")
        self.log = open(folder / "ngircd.log", "wb")
        self.process = subprocess.Popen([NGIRCD, "-n", "-f", str(config)], cwd=folder,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise RunFailed("ngircd did not start; see " + str(folder / "ngircd.log"))
                time.sleep(0.02)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.log.close()


# ---------------------------------------------------------------- a client

class Client:
    """A player's connection: whole lines in, whole lines out."""

    def __init__(self, port, nick):
        self.nick = nick
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buffer = b""
        self.send(f"NICK {nick}\r\nUSER {nick} 0 * :bench player")
        self.wait_for(lambda line: f" 001 {nick} " in line, 10)

    def send(self, text):
        self.sock.sendall(text.encode() + b"\r\n")

    def lines(self, timeout):
        """The lines that arrive within `timeout` seconds (at least one
        read), each with the time it was read."""
        ready, _, _ = select.select([self.sock], [], [], timeout)
        if not ready:
            return []
        data = self.sock.recv(1 << 16)
        now = time.perf_counter()
        if not data:
            raise RunFailed(f"{self.nick}: the server closed the connection")
        self.buffer += data
        *complete, self.buffer = self.buffer.split(b"\r\n")
        result = []
        for raw in complete:
            line = raw.decode("utf-8", "replace")
            if line.startswith("PING "):
                self.send("PONG " + line[5:])
            result.append((now, line))
        return result

    def wait_for(self, wanted, timeout):
        """The time and line of the first line `wanted` accepts."""
        deadline = time.monotonic() + timeout
        while (left := deadline - time.monotonic()) > 0:
            for when, line in self.lines(left):
                if wanted(line):
                    return when, line
        raise RunFailed(f"{self.nick}: nothing wanted came within {timeout} s")

    def join(self, channels):
        """Joins `channels`, several to a line, and waits for each end of
        names (366)."""
        waiting = {c.lower() for c in channels}
        for start in range(0, len(channels), 40):
            self.send("JOIN " + ",".join(channels[start:start + 40]))
        deadline = time.monotonic() + 60
        while waiting:
            if time.monotonic() > deadline:
                raise RunFailed(f"{self.nick}: {len(waiting)} channels not joined")
            for _, line in self.lines(1):
                parts = line.split(" ")
                if len(parts) > 3 and parts[1] == "366":
                    waiting.discard(parts[3].lower())
                elif len(parts) > 1 and parts[1] in ("405", "471", "473", "474", "475"):
                    raise RunFailed(f"{self.nick}: join refused: {line}")

    def close(self):
        try:
            self.send("QUIT")
        except OSError:
            pass
        self.sock.close()


# ---------------------------------------------------------------- the bot

def write_store(store, channels, history_entries):
    """distance.ini with a map for every channel and, beside it, the history
    file with `history_entries` changes of each channel's map."""
    store.mkdir(parents=True, exist_ok=True)
    maps = {}
    with open(store / "distance.ini", "w", newline="\r\n") as ini:
        ini.write("[Distance]\n")
        for index, channel in enumerate(channels):
            maps[channel] = f"Alice-{5 + index % 20}m-Orc/Bob-3m-Carol"
            ini.write(f"{channel}={maps[channel]}\n")
    if history_entries == 0:
        return maps
    start = int(time.time()) - 3600
    lines = ["# distline: generated by bench/irc_bench.py", "distline-history\t2"]
    for index, channel in enumerate(channels):
        lines.append(f"channel\t{channel}")
        gaps = [5 + (index + 7 * step) % 20 for step in range(history_entries + 1)]
        for step in range(history_entries):
            before = f"Alice-{gaps[step]}m-Orc/Bob-3m-Carol"
            after = f"Alice-{gaps[step + 1]}m-Orc/Bob-3m-Carol"
            if step == history_entries - 1:
                after = maps[channel]
            command = f"!left,{abs(gaps[step] - gaps[step + 1]) or 1},Alice"
            lines.append(f"entry\t{start + 60 * step}\tcommand\tplayer{step % 4}\t{command}"
                         f"\t{before}\t{after}")
        lines.append("label\tplayer0\tAlice")
        lines.append("label\tplayer1\tBob")
    (store / "channel-history.txt").write_text("\n".join(lines) + "\n")
    return maps


class Bot:
    def __init__(self, distline, folder, port, channels, flood_interval=None, store=None,
                 extra_settings=(), nick=BOT_NICK):
        self.folder = folder
        self.nick = nick
        self.store = store or folder / "store"
        folder.mkdir(parents=True, exist_ok=True)
        self.store.mkdir(parents=True, exist_ok=True)
        settings = [
            "[irc]",
            "server = 127.0.0.1",
            f"port = {port}",
            f"nick = {nick}",
            "channels = " + ", ".join(channels),
            f"store = {self.store}",
        ]
        if flood_interval is not None:
            settings.append(f"flood-interval = {flood_interval}")
        settings.extend(extra_settings)
        (folder / "bot.ini").write_text("\n".join(settings) + "\n")
        self.command = [str(distline), "irc", "--config", str(folder / "bot.ini")]
        self.process = None

    def start(self, wrapper=()):
        self.log = open(self.folder / "bot.log", "wb")
        environment = dict(os.environ, JOURNAL_STREAM="")
        environment.pop("JOURNAL_STREAM")
        self.started = time.perf_counter()
        self.process = subprocess.Popen([*wrapper, *self.command], cwd=self.folder,
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        env=environment)
        return self.started

    @property
    def pid(self):
        return self.process.pid

    def cpu_seconds(self):
        return cpu_seconds(self.pid)

    def memory_kib(self):
        return memory_kib(self.pid)

    def check_running(self):
        if self.process.poll() is not None:
            raise RunFailed("the bot stopped; see " + str(self.folder / "bot.log"))

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def wait_for_bot_join(bot, watcher, channel, timeout):
    """The time the watcher read the bot's JOIN of `channel`."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        bot.check_running()
        for when, line in watcher.lines(1):
            if (line.startswith(f":{bot.nick}!") and " JOIN " in line
                    and line.split(" JOIN ", 1)[1].lstrip(":").lower() == channel.lower()):
                return when
    raise RunFailed(f"the bot did not join {channel} within {timeout} s")


# ---------------------------------------------------------------- playing

def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def start_in_channels(args, server, folder, channels, flood_interval, store=None, wrapper=()):
    """The bot in `channels` with a watcher in the last one, which then
    gives the bot operator status there: the bot made every other channel."""
    bot = Bot(args.distline, folder, server.port, channels, flood_interval, store)
    watcher = Client(server.port, "watcher")
    watcher.join([channels[-1]])
    bot.start(wrapper)
    try:
        wait_for_bot_join(bot, watcher, channels[-1], 120)
    except BaseException:
        watcher.close()
        bot.stop()
        raise
    watcher.send(f"MODE {channels[-1]} +o {bot.nick}")
    return bot, watcher


def play_commands(bot, clients, plan, pause, timeout=10):
    """Sends each (client, channel, command) of `plan` and waits for its
    TOPIC; the seconds from each send to its TOPIC."""
    latencies = []
    for client, channel, command in plan:
        bot.check_running()
        sent = time.perf_counter()
        client.send(f"PRIVMSG {channel} :{command}")
        marker = f" TOPIC {channel} :"
        when, line = client.wait_for(
            lambda line: marker in line or (f" NOTICE {channel} " in line or
                                            f" NOTICE {client.nick} " in line), timeout)
        if marker not in line:
            raise RunFailed(f"{command} in {channel} got no TOPIC but: {line}")
        latencies.append(when - sent)
        if pause:
            time.sleep(pause)
    return latencies


def command_plan(clients, channels, count):
    """`count` map changes over `channels`, round robin, each channel moving
    Alice one metre away and back, played by the client that sits in it."""
    plan = []
    for step in range(count):
        index = step % len(channels)
        word = "!right" if (step // len(channels)) % 2 == 0 else "!left"
        plan.append((clients[index % len(clients)], channels[index], f"{word},1,Alice"))
    return plan


def scratch_store(where, scratch, name):
    """A store folder on the disk of the scratch folder, or on tmpfs."""
    if where == "tmpfs":
        return Path(tempfile.mkdtemp(prefix=f"distline-bench-{name}.", dir="/dev/shm"))
    return scratch / name / "store"


def machine():
    model = "unknown processor"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    return f"{os.cpu_count()} processors, {model}"


def callgrind_total(folder, trigger):
    """The instructions counted in the callgrind dump of `folder` that
    `callgrind_control --dump=TRIGGER` wrote."""
    for dump in sorted(folder.glob("callgrind.out*")):
        text = dump.read_text(errors="replace")
        if f"desc: Trigger: dump {trigger}" in text:
            totals = re.search(r"^(?:summary|totals): (\d+)", text, re.MULTILINE)
            if totals:
                return int(totals.group(1)), dump
    raise RunFailed(f"callgrind wrote no dump for {trigger} in {folder}")
