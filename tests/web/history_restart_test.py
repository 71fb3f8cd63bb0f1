"""The page's history after restarts, on a `language = ja` channel: the
bot's restart and then the server's.

  - after the bot restarts, /channel/%23battle.json lists the changes that
    #履歴 (!history) lists, credited to the player who made them, and the
    last change is credited to that player, not to the bot;
  - after the server restarts, the bot puts its map back into the channel
    it makes afresh, and that adds no entry;
  - the page in headless Chromium at 400 and 1,200 px shows the player in
    its history and never the bot (screenshots web-history-400.png and
    web-history-1200.png in the output folder).

Usage: history_restart_test.py DISTLINE OUTPUT_FOLDER
"""

import json
import os
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from irc_fixture import BOT, Network, wait_until  # noqa: E402
from phone_test import browser, page_text  # noqa: E402

ROOM = "#battle"
MOVES = ("#設定,ゴブリン-5m-アン-10m-キャロル", "#右,3,キャロル", "#左,1,アン")
PATIENCE = 30


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def page_json(network):
    """The channel's .json, or None while the page does not show it yet (its
    modes are asked for after the join)."""
    try:
        with urllib.request.urlopen(network.url("/channel/%23battle.json"), timeout=10) as answer:
            return json.loads(answer.read().decode("utf-8"))
    except urllib.error.HTTPError:
        return None


def page_with_map(network):
    wait_until(lambda: (page_json(network) or {}).get("line"), PATIENCE, "the map on the page")
    return page_json(network)


def history_notices(network):
    """What #履歴 answers the player: one NOTICE a change, oldest first."""
    player = network.player
    since = player.mark()
    player.send("PRIVMSG " + ROOM + " :#履歴")

    def notices():
        with player.lock:
            return [line.split(" :", 1)[1] for _, line in player.lines[since:]
                    if line.startswith(":" + BOT + "!") and " NOTICE tester :" in line]

    wait_until(lambda: len(notices()) >= len(MOVES), PATIENCE, "the lines of #履歴")
    return notices()[:len(MOVES)]


def check_page(page, what):
    history = page["history"]
    check([entry["what"] for entry in history] == list(MOVES),
          "%s: the page lists %r" % (what, history))
    check(all(entry["who"] == "tester" for entry in history),
          "%s: the page credits %r" % (what, [entry["who"] for entry in history]))
    check(page["changedBy"] == "tester", "%s: the last change is credited to %r"
          % (what, page["changedBy"]))


def main():
    distline, output = sys.argv[1], sys.argv[2]
    network = Network(distline, [ROOM], "reconnect-min = 1\nreconnect-max = 2\n[%s]\nlanguage = ja"
                      % ROOM)
    drivers = []
    profiles = []
    try:
        for move in MOVES:
            network.command(ROOM, move)
        network.stop_bot()
        network.start_bot()
        page = page_with_map(network)
        check_page(page, "after the bot's restart")
        listed = history_notices(network)
        for line, entry in zip(listed, page["history"]):
            check(entry["what"] in line and "tester" in line,
                  "#履歴 says %r where the page says %r" % (line, entry))

        network.restart_server()
        wait_until(lambda: "its map comes back" in open(network.bot_log, errors="replace").read(),
                   PATIENCE, "the bot to put its map back")
        network.player.send("JOIN " + ROOM)
        # The bot logs that the map comes back when it queues the TOPIC: the
        # player joining meanwhile sees the map as the topic shown on joining
        # (332), or as the TOPIC that follows.
        network.player.wait_for(lambda line: " 332 tester " + ROOM + " :ゴブリン" in line or
                                " TOPIC " + ROOM + " :ゴブリン" in line,
                                "the map put back in the channel")
        time.sleep(1)  # the bot's echo of its TOPIC reaches the page
        check_page(page_with_map(network), "after the server's restart")

        for width in (400, 1200):
            profile = tempfile.TemporaryDirectory(prefix="distline-chromium-")
            profiles.append(profile)
            driver = browser(profile.name, width)
            drivers.append(driver)
            driver.get(network.url("/channel/%23battle"))
            wait_until(lambda d=driver: MOVES[-1] in page_text(d), PATIENCE,
                       "the history on the page at %d px" % width)
            text = page_text(driver)
            check("tester" in text and BOT not in text,
                  "the page at %d px credits the bot: %s" % (width, text))
            driver.save_screenshot(os.path.join(output, "web-history-%d.png" % width))
        print("the page's history survived both restarts; screenshots web-history-400.png and "
              "web-history-1200.png in " + output)
    except BaseException:
        with open(network.bot_log, errors="replace") as log:
            sys.stderr.write("---- bot log ----\n" + log.read()[-5000:])
        raise
    finally:
        for driver in drivers:
            driver.quit()
        network.close()
        for profile in profiles:
            profile.cleanup()


if __name__ == "__main__":
    main()
