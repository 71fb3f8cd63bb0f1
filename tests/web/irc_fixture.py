"""A private ngIRCd, a player on it, and the bot with its web page, for
the web front end's end-to-end tests. Everything listens on 127.0.0.1 at
free ports and lives in a temporary folder."""

import os
import socket
import subprocess
import tempfile
import threading
import time

NGIRCD = "/usr/sbin/ngircd"
BOT = "distbot"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


def accepting(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


class Player:
    """An IRC client that records every line with the time it came."""

    def __init__(self, port, nick):
        self.nick = nick
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.lines = []  # (time.time(), line)
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        self.send("NICK " + nick)
        self.send("USER " + nick + " 0 * :" + nick)
        self.wait_for(lambda line: line.split(" ")[1:2] == ["001"], "the welcome")

    def _read(self):
        buffer = b""
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                return
            if not data:
                return
            buffer += data
            while b"\r\n" in buffer:
                raw, buffer = buffer.split(b"\r\n", 1)
                line = raw.decode("utf-8", "replace")
                if line.startswith("PING"):
                    self.send("PONG" + line[4:])
                with self.lock:
                    self.lines.append((time.time(), line))

    def send(self, line):
        self.sock.sendall(line.encode("utf-8") + b"\r\n")

    def mark(self):
        with self.lock:
            return len(self.lines)

    def wait_for(self, matches, what, since=0, seconds=20):
        found = []

        def seen():
            with self.lock:
                for when, line in self.lines[since:]:
                    if matches(line):
                        found.append((when, line))
                        return True
            return False

        wait_until(seen, seconds, what)
        return found[0]


def topic_by_bot(channel, text=None):
    def matches(line):
        parts = line.split(" ", 3)
        return (len(parts) == 4 and parts[0].startswith(":" + BOT + "!") and
                parts[1] == "TOPIC" and parts[2] == channel and
                (text is None or parts[3] == ":" + text))
    return matches


class Network:
    """ngIRCd, the player "tester" and the bot with `web` on loopback."""

    def __init__(self, distline, channels, extra="", quarantine_mb=8):
        self.quarantine_mb = quarantine_mb
        self.folder = tempfile.TemporaryDirectory(prefix="distline-web-")
        self.path = self.folder.name
        self.irc_port = free_port()
        self.web_port = free_port()
        self.processes = []
        self._start_server()
        try:
            self.player = Player(self.irc_port, "tester")
            for channel in channels:
                self.player.send("JOIN " + channel)
            self.distline = distline
            self.channels = channels
            self._write_config(channels, extra)
            self.start_bot()
        except BaseException:
            # No caller holds the network yet to close it: the server and
            # the bot must not outlive a start that failed.
            self.close()
            raise

    def start_bot(self):
        """Starts the bot (again, after stop_bot) and waits until it has
        joined every channel, has operator status and serves the page."""
        since = self.player.mark()
        self._start_bot(self.distline)
        for channel in self.channels:
            self.player.wait_for(lambda line, c=channel: line.startswith(":" + BOT + "!") and
                                 " JOIN " in line and line.rstrip().endswith(c),
                                 "the bot's join of " + channel, since)
            self.player.send("MODE " + channel + " +o " + BOT)
        wait_until(lambda: accepting(self.web_port), 20, "the web page")

    def stop_bot(self, seconds=60):
        """SIGTERM; returns how long the bot took to exit."""
        began = time.monotonic()
        self.bot.terminate()
        self.bot.wait(seconds)
        self.processes.remove(self.bot)
        return time.monotonic() - began

    def restart_server(self):
        """Stops ngIRCd (everybody loses the connection) and starts it again
        on the same port; the player connects again and joins every channel
        once the bot is back in it (the bot makes the channels afresh)."""
        server = self.processes[0]
        server.terminate()
        server.wait(10)
        self.processes.remove(server)
        self._start_server()
        self.player = Player(self.irc_port, "tester")

    def _start_server(self):
        include = os.path.join(self.path, "include")
        os.makedirs(include, exist_ok=True)
        config = os.path.join(self.path, "ngircd.conf")
        with open(config, "w") as out:
            out.write("[Global]\n  Name = irc.test.local\n  Info = distline test\n"
                      "  Listen = 127.0.0.1\n  Ports = %d\n  MotdPhrase = \"test\"\n"
                      "  AdminInfo1 = test\n  AdminInfo2 = test\n  AdminEMail = t@127.0.0.1\n"
                      "[Limits]\n  MaxPenaltyTime = 0\n  MaxConnectionsIP = 0\n"
                      "[Options]\n  DNS = no\n  Ident = no\n  PAM = no\n  IncludeDir = %s\n"
                      % (self.irc_port, include))
        log = open(os.path.join(self.path, "ngircd.log"), "a")
        server = subprocess.Popen([NGIRCD, "-n", "-f", config], stdout=log,
                                  stderr=subprocess.STDOUT, cwd=self.path)
        self.processes.insert(0, server)  # the last to stop
        wait_until(lambda: accepting(self.irc_port), 10, "ngircd")

    def _write_config(self, channels, extra):
        """`extra` may add settings to [irc] and then sections of its own."""
        self.config = os.path.join(self.path, "bot.ini")
        with open(self.config, "w", encoding="utf-8") as out:
            out.write("[irc]\nserver = 127.0.0.1\nport = %d\nnick = %s\nuser = distbot\n"
                      "flood-burst = 10\nflood-interval = 0.05\nchannels = %s\n"
                      "web = 127.0.0.1:%d\n%s\n"
                      % (self.irc_port, BOT, ", ".join(channels), self.web_port, extra))

    def _start_bot(self, distline):
        config = self.config
        self.bot_log = os.path.join(self.path, "bot.log")
        log = open(self.bot_log, "a")
        # A small quarantine, so that the sanitizer build's memory shows
        # what the bot keeps rather than what the allocator holds back.
        environment = dict(os.environ,
                           ASAN_OPTIONS="quarantine_size_mb=%d" % self.quarantine_mb)
        self.bot = subprocess.Popen([distline, "irc", "--config", config, "--store", self.path],
                                    stdout=log, stderr=subprocess.STDOUT, cwd=self.path,
                                    env=environment)
        self.processes.append(self.bot)

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.web_port, path)

    def command(self, channel, text, expected_topic=None):
        """Says `text` in `channel`; returns the time the bot's topic came."""
        since = self.player.mark()
        self.player.send("PRIVMSG " + channel + " :" + text)
        when, _ = self.player.wait_for(topic_by_bot(channel, expected_topic),
                                       "the topic after " + text, since)
        return when

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        self.folder.cleanup()
