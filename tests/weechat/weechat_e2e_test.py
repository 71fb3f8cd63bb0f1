"""The WeeChat plugin end to end: ngIRCd on loopback, the game master's
weechat-headless with distline.so, and players on plain sockets.

    weechat_e2e_test.py PLUGIN DISTLINE OUTPUT_FOLDER [TestCase.test_name ...]

The buffer log of the short game goes to OUTPUT_FOLDER/weechat-game.txt;
the folder of a failing run is kept in OUTPUT_FOLDER/weechat-failed-NAME."""

import os
import subprocess
import sys
import unittest

from weechat_fixture import GM, Network, notice_from, topic_from, wait_until

PLUGIN = None
DISTLINE = None
OUTPUT = None


class PluginTest(unittest.TestCase):
    def setUp(self):
        self.net = Network(PLUGIN)

    def tearDown(self):
        failed = any(error for _, error in self._outcome.result.errors +
                     self._outcome.result.failures if _ is self)
        if failed:
            self.net.keep(os.path.join(OUTPUT, "weechat-failed-" + self._testMethodName))
        self.net.close()

    def play(self, channels, settings=()):
        """Starts the game master's WeeChat in `channels`. It joins them
        first, so the server makes it their operator, as a game master who
        opens the channel is."""
        self.net.start_weechat(channels, settings)
        for channel in channels:
            wait_until(lambda c=channel: "has joined" in self.net.buffer_log(c), 20,
                       "WeeChat's join of " + channel)

    def gm_says(self, channel, text, topic=None, player=None):
        """The game master types `text`; returns when `player` saw the TOPIC."""
        since = player.mark()
        self.net.say(channel, text)
        player.wait_for(topic_from(GM, channel, topic), "the topic after " + text, since)

    def player_says(self, player, channel, text, topic=None):
        since = player.mark()
        player.send("PRIVMSG %s :%s" % (channel, text))
        player.wait_for(topic_from(GM, channel, topic), "the topic after " + text, since)


class Game(PluginTest):
    def test_the_readme_session_against_a_second_player(self):
        channel = "#battle"
        self.play([channel], [("plugins.var.distline.channels", "test." + channel)])
        alice = self.net.player("alice", [channel])
        carol = self.net.player("carol", [channel])
        alice.wait_for(lambda line: " JOIN" in line and line.startswith(":carol!"),
                       "carol's join")

        # The game master's own commands: the server never echoes them, the
        # plugin hears them on their way out. Another player's, from a
        # plain client.
        self.gm_says(channel, "!set,Goblin-10m-Bob-5m-Carol", "Goblin-10m-Bob-5m-Carol", alice)
        self.player_says(alice, channel, "!left,4,Bob", "Goblin-6m-Bob-9m-Carol")
        self.gm_says(channel, "!add,20,ドラゴン", "Goblin-6m-Bob-9m-Carol-5m-ドラゴン", alice)
        self.player_says(alice, channel, "!melee,Goblin,Bob", "[Goblin/Bob]-15m-Carol-5m-ドラゴン")
        since = carol.mark()
        alice.send("PRIVMSG %s :!dist,Carol,ドラゴン" % channel)
        carol.wait_for(notice_from(GM, channel, "Carol ↔ ドラゴン: 5 m"), "the distance", since)
        self.player_says(alice, channel, "!release,Goblin", "Goblin/Bob-15m-Carol-5m-ドラゴン")

        # A refusal that only the asker sees: carol's query after it is
        # answered to the channel, so she would have had the refusal before.
        since_carol, since_alice = carol.mark(), alice.mark()
        alice.send("PRIVMSG %s :!left,3,Nobody" % channel)
        alice.wait_for(notice_from(GM, "alice", '[#battle] Not run: "Nobody" is not on the map'),
                       "the refusal", since_alice)
        carol.send("PRIVMSG %s :!dist,Goblin,Carol" % channel)
        carol.wait_for(notice_from(GM, channel, "Goblin ↔ Carol: 15 m"), "the distance",
                       since_carol)
        with carol.lock:
            self.assertFalse([line for _, line in carol.lines[since_carol:] if "Not run" in line])

        # The game master's own refusal stays in the game master's buffer.
        since_alice = alice.mark()
        self.net.say(channel, "!del,Nobody")
        wait_until(lambda: 'Not run: "Nobody" is not on the map' in self.net.buffer_log(channel),
                   20, "the game master's own refusal in the buffer")
        # The game master is the channel's operator and may undo alice's move.
        self.gm_says(channel, "!undo", "[Goblin/Bob]-15m-Carol-5m-ドラゴン", alice)
        with alice.lock:
            self.assertFalse([line for _, line in alice.lines[since_alice:]
                              if "NOTICE alice" in line and "Nobody" in line])

        # The map drawn locally, and the folder of the store.
        self.net.type("irc.test.#battle", "/distline map")
        wait_until(lambda: "-15m-" in self.net.buffer_log(channel), 20,
                   "the picture in the buffer")
        self.assertIn("#battle=[Goblin/Bob]-15m-Carol-5m-ドラゴン", self.net.stored())
        self.assertEqual(os.readlink("/proc/%d/cwd" % self.net.weechat.pid), self.net.cwd)
        self.assertEqual(os.listdir(self.net.cwd), [])
        self.assertTrue(self.net.store_locked())

        with open(os.path.join(OUTPUT, "weechat-game.txt"), "w", encoding="utf-8") as out:
            out.write(self.net.buffer_log(channel))


class TurnOrder(PluginTest):
    def test_a_pass_names_the_player_and_a_new_map_keeps_the_order(self):
        channel = "#fight"
        self.play([channel], [("plugins.var.distline.channels", "test." + channel)])
        alice = self.net.player("alice", [channel])
        carol = self.net.player("carol", [channel])
        alice.wait_for(lambda line: " JOIN" in line and line.startswith(":carol!"),
                       "carol's join")
        self.gm_says(channel, "!set,Orc-5m-Bob-3m-Ann", "Orc-5m-Bob-3m-Ann", alice)
        since = alice.mark()
        alice.send("PRIVMSG %s :!iam,Bob" % channel)
        alice.wait_for(notice_from(GM, "alice", "[#fight] You play Bob in #fight now; a command "
                                   "without a label acts on Bob"), "the label chosen", since)
        self.gm_says(channel, "!order,Orc,Bob,Ann", "Orc-5m-Bob-3m-Ann | R1 >Orc Bob Ann", alice)

        # The game master passes Orc's turn: the notice names alice, who
        # plays Bob, so that her client highlights it.
        since = alice.mark()
        self.gm_says(channel, "!next", "Orc-5m-Bob-3m-Ann | R1 Orc >Bob Ann", alice)
        alice.wait_for(notice_from(GM, channel, "Round 1: Bob (alice) acts"), "the pass", since)
        since = carol.mark()
        carol.send("PRIVMSG %s :!next" % channel)
        carol.wait_for(notice_from(GM, "carol", '[#fight] Not run: only the player of "Bob" '
                                   "(who acts now) or a channel operator may do that"),
                       "carol's pass refused", since)
        self.player_says(alice, channel, "!next", "Orc-5m-Bob-3m-Ann | R1 Orc Bob >Ann")

        # The picture with the order under it, and a new map with text.
        since = carol.mark()
        carol.send("PRIVMSG %s :!map" % channel)
        carol.wait_for(notice_from(GM, channel, "R1 Orc Bob >Ann"), "the order under the map",
                       since)
        self.gm_says(channel, "!set,Orc-2m-Bob-3m-Ann | round 2 tonight",
                     "Orc-2m-Bob-3m-Ann | R1 Orc Bob >Ann | round 2 tonight", alice)


class Restart(PluginTest):
    def test_a_restarted_weechat_finds_the_map_again(self):
        channel = "#keep"
        self.play([channel], [("plugins.var.distline.channels", "test." + channel)])
        alice = self.net.player("alice", [channel])
        alice.wait_for(lambda line: " 366 " in line, "alice's join")
        self.gm_says(channel, "!set,Orc-10m-Alice", "Orc-10m-Alice", alice)
        self.player_says(alice, channel, "!left,2,Alice", "Orc-8m-Alice")
        self.net.stop_weechat()
        self.assertFalse(self.net.store_locked())
        self.assertIn("#keep=Orc-8m-Alice", self.net.stored())

        self.net.start_weechat([channel])
        alice.wait_for(lambda line: line.startswith(":" + GM + "!") and " JOIN " in line,
                       "the game master's return", alice.mark() - 1)
        self.player_says(alice, channel, "!left,3,Alice", "Orc-5m-Alice")
        # The history came back too: alice may undo her own move.
        self.player_says(alice, channel, "!undo", "Orc-8m-Alice")

        # A move whose TOPIC never went out before WeeChat quit: the store
        # holds a newer map than the topic the game master set, and WeeChat
        # publishes it on its return.
        self.net.stop_weechat()
        self.net.store_line(channel, "Orc-3m-Alice")
        since = alice.mark()
        self.net.start_weechat([channel])
        alice.wait_for(topic_from(GM, channel, "Orc-3m-Alice"), "the stored map again", since)


class Unload(PluginTest):
    def test_unloading_leaves_nothing_behind_and_reloading_goes_on(self):
        channel = "#room"
        self.play([channel], [("plugins.var.distline.channels", "test." + channel)])
        alice = self.net.player("alice", [channel])
        alice.wait_for(lambda line: " 366 " in line, "alice's join")
        self.gm_says(channel, "!set,A-5m-B", "A-5m-B", alice)
        self.player_says(alice, channel, "!right,1,A", "A-4m-B")

        # A bot cannot keep its maps in the plugin's folder by accident.
        bot = subprocess.run([DISTLINE, "irc", "--server", "127.0.0.1", "--port",
                              str(self.net.port), "--channels", "#other", "--store",
                              self.net.store], capture_output=True, text=True, timeout=30)
        self.assertEqual(bot.returncode, 1, bot.stderr)
        self.assertIn("(process %d)" % self.net.weechat.pid, bot.stderr)

        self.net.type("core.weechat", "/plugin unload distline")
        wait_until(lambda: not self.net.store_locked(), 20, "the store's lock let go")
        history = os.path.join(self.net.store, "channel-history.txt")
        with open(history, encoding="utf-8", errors="replace") as text:
            self.assertIn("!right,1,A", text.read())
        self.assertEqual([name for name in os.listdir(self.net.store) if ".tmp" in name], [])

        # Unloaded, it answers nothing.
        since = alice.mark()
        alice.send("PRIVMSG %s :!right,1,A" % channel)
        alice.send("PING :after")
        alice.wait_for(lambda line: "PONG" in line and "after" in line, "the server", since)
        with alice.lock:
            self.assertFalse([line for _, line in alice.lines[since:] if " TOPIC " in line])

        self.net.type("core.weechat", "/plugin load distline")
        wait_until(self.net.store_locked, 20, "the store's lock taken again")
        self.player_says(alice, channel, "!undo", "A-5m-B")


class Japanese(PluginTest):
    def test_a_japanese_channel_beside_an_english_one(self):
        channel = "#戦場"
        self.play([channel, "#room"],
                  [("plugins.var.distline.channels", "test.%s,test.#room" % channel),
                   ("plugins.var.distline.language.test." + channel, "ja")])
        taro = self.net.player("taro", [channel, "#room"])
        taro.wait_for(lambda line: " 366 " in line and "#room" in line, "taro's join")
        self.gm_says(channel, "#設定,ゴブリン-6m-勇者", "ゴブリン-6m-勇者", taro)
        self.player_says(taro, channel, "＃右，２，ゴブリン", "ゴブリン-4m-勇者")
        since = taro.mark()
        # An emoji has no place in CP932: refused, only to the asker.
        taro.send("PRIVMSG %s :#追加,3,竜😀" % channel)
        taro.wait_for(lambda line: " NOTICE taro :[#戦場] " in line and "CP932" in line,
                      "the refusal of the emoji", since)
        taro.send("PRIVMSG %s :#距離,ゴブリン,勇者" % channel)
        taro.wait_for(notice_from(GM, channel, "距離 ゴブリン–勇者: 4m"), "the distance", since)
        self.assertIn("ゴブリン-4m-勇者", self.net.stored())

        # The other channel speaks the plugin's language, English, until its
        # own setting changes; no reload is needed.
        self.gm_says("#room", "!set,A-5m-B", "A-5m-B", taro)
        since = taro.mark()
        taro.send("PRIVMSG #room :!left,3,Nobody")
        taro.wait_for(notice_from(GM, "taro", '[#room] Not run: "Nobody" is not on the map'),
                      "the English refusal", since)
        self.net.type("core.weechat", "/set plugins.var.distline.language.test.#room ja")
        since = taro.mark()
        taro.send("PRIVMSG #room :!left,3,Nobody")
        taro.wait_for(lambda line: " NOTICE taro :[#room] 実行しません" in line,
                      "the Japanese refusal", since)

        with open(os.path.join(OUTPUT, "weechat-game-ja.txt"), "w", encoding="utf-8") as out:
            out.write(self.net.buffer_log(channel))


class StoreSetting(PluginTest):
    def test_a_new_store_folder_takes_effect_at_once(self):
        channel = "#room"
        self.play([channel], [("plugins.var.distline.channels", "test." + channel)])
        alice = self.net.player("alice", [channel])
        alice.wait_for(lambda line: " 366 " in line, "alice's join")
        self.gm_says(channel, "!set,A-5m-B", "A-5m-B", alice)
        moved = os.path.join(os.path.dirname(self.net.store), "moved")
        self.net.type("core.weechat", "/set plugins.var.distline.store " + moved)
        wait_until(lambda: os.path.exists(os.path.join(moved, "distline-bot.lock")), 20,
                   "the new folder's lock")
        wait_until(lambda: not self.net.store_locked(), 20, "the old folder's lock let go")
        # The map the channel shows is the new store's first line.
        self.player_says(alice, channel, "!right,1,A", "A-4m-B")
        with open(os.path.join(moved, "distance.ini"), encoding="cp932") as store:
            self.assertIn("#room=A-4m-B", store.read())
        self.assertEqual(os.readlink("/proc/%d/cwd" % self.net.weechat.pid), self.net.cwd)


class BotAnswers(PluginTest):
    def test_a_refusal_of_the_bot_shows_in_the_players_channel_window(self):
        """A WeeChat player (the plugin playing nowhere) types a command the
        bot refuses: the bot's NOTICE to the nick begins with the channel in
        brackets, and WeeChat shows it in that channel's window."""
        channel = "#room"
        self.play([channel])
        folder = os.path.join(self.net.path, "bot")
        os.makedirs(folder)
        bot = subprocess.Popen([DISTLINE, "irc", "--server", "127.0.0.1", "--port",
                                str(self.net.port), "--channels", channel, "--nick", "distbot",
                                "--store", folder],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.net.processes.append(bot)
        wait_until(lambda: "distbot" in self.net.buffer_log(channel), 20, "the bot's join")
        self.net.say(channel, "/mode %s -t" % channel)
        self.net.say(channel, "!set,Alice-5m-Carol")
        wait_until(lambda: "Alice-5m-Carol" in self.net.buffer_log(channel), 20, "the new map")
        self.net.say(channel, "!left,3,Nobody")
        wait_until(lambda: 'Not run: "Nobody" is not on the map' in self.net.buffer_log(channel),
                   20, "the refusal in the channel's window")
        bot.terminate()
        bot.wait(20)


class TwoKeepers(PluginTest):
    def test_turning_play_on_warns_of_a_map_another_nick_keeps(self):
        channel = "#shared"
        distbot = self.net.player("distbot", [channel])
        distbot.wait_for(lambda line: " 366 " in line, "the bot's join")
        distbot.send("TOPIC %s :Orc-5m-Bob | round 2" % channel)
        self.play([channel])
        self.net.say(channel, "/distline on")
        wait_until(lambda: "was set by distbot" in self.net.buffer_log(channel) or
                   "was set by distbot" in self.net.core_log(), 20, "the warning")
        # Playing all the same: the topic shown is the map it builds on.
        self.net.say(channel, "/distline map")
        wait_until(lambda: "-5m-" in self.net.buffer_log(channel), 20, "the picture")


def main():
    global PLUGIN, DISTLINE, OUTPUT
    PLUGIN = os.path.abspath(sys.argv[1])
    DISTLINE = os.path.abspath(sys.argv[2])
    OUTPUT = os.path.abspath(sys.argv[3])
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:])


if __name__ == "__main__":
    main()
