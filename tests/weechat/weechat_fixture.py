"""A private ngIRCd on loopback, plain players on it, and the game master's
WeeChat (weechat-headless) with the plugin, driven through its FIFO pipe.
Everything lives in one temporary folder and listens on 127.0.0.1."""

import fcntl
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from irc_fixture import NGIRCD, Player, accepting, free_port, wait_until  # noqa: E402

WEECHAT = "/usr/bin/weechat-headless"
SERVER = "test"  # the server's name in WeeChat
GM = "gm"


class Network:
    """ngIRCd and a folder for the game master's WeeChat."""

    def __init__(self, plugin):
        self.plugin = plugin
        self.folder = tempfile.TemporaryDirectory(prefix="distline-weechat-")
        self.path = self.folder.name
        self.home = os.path.join(self.path, "weechat")
        # WeeChat runs from a folder of its own, which the plugin must
        # leave as it is.
        self.cwd = os.path.join(self.path, "cwd")
        os.makedirs(os.path.join(self.home, "plugins"))
        os.makedirs(self.cwd)
        os.symlink(plugin, os.path.join(self.home, "plugins", "distline.so"))
        self.store = os.path.join(self.home, "distline")
        self.port = free_port()
        self.processes = []
        self.players = []
        self.weechat = None
        self._start_server()

    def _start_server(self):
        config = os.path.join(self.path, "ngircd.conf")
        with open(config, "w") as out:
            out.write("[Global]\n  Name = irc.test.local\n  Info = distline test\n"
                      "  Listen = 127.0.0.1\n  Ports = %d\n  MotdPhrase = \"test\"\n"
                      "  AdminInfo1 = test\n  AdminInfo2 = test\n  AdminEMail = t@127.0.0.1\n"
                      "[Limits]\n  MaxPenaltyTime = 0\n  MaxConnectionsIP = 0\n"
                      "[Options]\n  DNS = no\n  Ident = no\n  PAM = no\n" % self.port)
        log = open(os.path.join(self.path, "ngircd.log"), "w")
        self.processes.append(subprocess.Popen([NGIRCD, "-n", "-f", config], stdout=log,
                                               stderr=subprocess.STDOUT, cwd=self.path))
        wait_until(lambda: accepting(self.port), 10, "ngircd")

    def player(self, nick, channels):
        player = Player(self.port, nick)
        for channel in channels:
            player.send("JOIN " + channel)
        self.players.append(player)
        return player

    def start_weechat(self, channels, settings=()):
        """Starts WeeChat as the game master, joined to `channels`, with
        `settings` (option, value) applied before the plugin plays there."""
        commands = [
            "/set logger.file.flush_delay 0",
            "/set irc.server_default.anti_flood_prio_high 0",
            "/set irc.server_default.anti_flood_prio_low 0",
            "/server add %s 127.0.0.1/%d" % (SERVER, self.port),
            "/set irc.server.%s.nicks %s" % (SERVER, GM),
            "/set irc.server.%s.tls off" % SERVER,
            "/set irc.server.%s.autojoin %s" % (SERVER, ",".join(channels)),
        ]
        commands += ["/set %s %s" % (option, value) for option, value in settings]
        commands.append("/connect %s" % SERVER)
        log = open(os.path.join(self.path, "weechat.out"), "ab")
        self.weechat = subprocess.Popen([WEECHAT, "--dir", self.home, "-r", ";".join(commands)],
                                        stdin=subprocess.DEVNULL, stdout=log,
                                        stderr=subprocess.STDOUT, cwd=self.cwd)
        self.processes.append(self.weechat)
        pid = self.weechat.pid
        self.fifo = os.path.join(self.home, "weechat_fifo_%d" % pid)
        wait_until(lambda: os.path.exists(self.fifo), 20, "WeeChat's FIFO")

    def type(self, buffer, text):
        """Types `text` into WeeChat's buffer `buffer` ("core.weechat",
        "irc.test.#room") as the user would."""
        with open(self.fifo, "w", encoding="utf-8") as pipe:
            pipe.write("%s *%s\n" % (buffer, text))

    def say(self, channel, text):
        self.type("irc.%s.%s" % (SERVER, channel), text)

    def stop_weechat(self):
        self.type("core.weechat", "/quit")
        self.weechat.wait(20)

    def log_path(self, channel):
        return os.path.join(self.home, "logs", "irc.%s.%s.weechatlog" % (SERVER, channel.lower()))

    def buffer_log(self, channel):
        path = self.log_path(channel)
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def core_log(self):
        path = os.path.join(self.home, "logs", "core.weechat.weechatlog")
        with open(path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def store_locked(self):
        """Whether a process holds the store folder's lock."""
        with open(os.path.join(self.store, "distline-bot.lock"), "a") as lock:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                return True
            fcntl.flock(lock, fcntl.LOCK_UN)
            return False

    def stored(self):
        path = os.path.join(self.store, "distance.ini")
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as store:
            return store.read().decode("cp932", "replace")

    def store_line(self, channel, line):
        """Writes `line` as the channel's line, as the library would."""
        path = os.path.join(self.store, "distance.ini")
        with open(path, "wb") as store:
            store.write(("[Distance]\r\n%s=%s\r\n" % (channel, line)).encode("cp932"))

    def close(self):
        for player in self.players:
            try:
                player.sock.close()
            except OSError:
                pass
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        self.folder.cleanup()

    def keep(self, destination):
        """Copies the folder's logs beside `destination` for a failing run."""
        shutil.rmtree(destination, ignore_errors=True)
        shutil.copytree(self.path, destination, symlinks=True,
                        ignore=shutil.ignore_patterns("weechat_fifo_*", "*.sock"))


def topic_from(nick, channel, text=None):
    def matches(line):
        parts = line.split(" ", 3)
        return (len(parts) == 4 and parts[0].startswith(":" + nick + "!") and
                parts[1] == "TOPIC" and parts[2] == channel and
                (text is None or parts[3] == ":" + text))
    return matches


def notice_from(nick, target, text):
    def matches(line):
        parts = line.split(" ", 3)
        return (len(parts) == 4 and parts[0].startswith(":" + nick + "!") and
                parts[1] == "NOTICE" and parts[2] == target and parts[3] == ":" + text)
    return matches


