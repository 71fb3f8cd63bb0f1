"""The turn order on the web page in a real browser: the bot on ngIRCd with
`web` on loopback, the page in headless Chromium.

  - after !order the page marks the acting label in the picture and lists
    the order and round beside the map;
  - !next moves the mark and the list's mark without a reload, and the
    .json carries the new turn;
  - how long after the bot's TOPIC echo the page followed the pass is
    reported, not judged.

Usage: turn_browser_test.py DISTLINE OUTPUT_FOLDER
"""

import json
import os
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import browser, check, watch_changes  # noqa: E402
from irc_fixture import Network, wait_until  # noqa: E402

ROOM = "#fight"
PATIENCE = 10


def marked(driver):
    """The acting label as the picture drawn across marks it, and as the
    list beside the map marks it, with the round."""
    return driver.execute_script("""
        var label = document.querySelector('#live .figure.wide svg text.acting');
        var item = document.querySelector('#live .turn li.acting');
        var round = document.querySelector('#live .turn .round');
        return [label ? label.textContent : '',
                item ? item.firstChild.textContent.trim() : '',
                round ? round.getAttribute('data-round') : ''];""")


def turn_json(network):
    with urllib.request.urlopen(network.url("/channel/%23fight.json"), timeout=10) as answer:
        return json.loads(answer.read().decode("utf-8"))["turn"]


def main():
    distline, output = sys.argv[1], sys.argv[2]
    network = Network(distline, [ROOM])
    profile = tempfile.TemporaryDirectory(prefix="distline-chromium-")
    driver = None
    try:
        network.command(ROOM, "!set,Orc-5m-Bob-3m-Ann")
        network.command(ROOM, "!order,Orc,Bob", "Orc-5m-Bob-3m-Ann | R1 >Orc Bob")

        driver = browser(profile.name)
        driver.get(network.url("/channel/%23fight"))
        wait_until(lambda: marked(driver) == ["Orc", "Orc", "1"], PATIENCE,
                   "Orc marked in round 1: %r" % (marked(driver),))
        wait_until(lambda: driver.execute_script(
            "return document.getElementById('status').textContent") == "live", PATIENCE,
            "the live stream")
        check(turn_json(network) == {"round": 1, "order": ["Orc", "Bob"], "acting": "Orc"},
              "the .json's turn: %r" % (turn_json(network),))

        watch_changes(driver)
        echoed = network.command(ROOM, "!next", "Orc-5m-Bob-3m-Ann | R1 Orc >Bob")
        wait_until(lambda: marked(driver) == ["Bob", "Bob", "1"], PATIENCE,
                   "the mark to move to Bob: %r" % (marked(driver),))
        check(driver.execute_script("return window.notReloaded === true"), "the page reloaded")
        changed = driver.execute_script("return window.changedAt[0]") / 1000.0
        check(turn_json(network) == {"round": 1, "order": ["Orc", "Bob"], "acting": "Bob"},
              "the .json's turn after !next: %r" % (turn_json(network),))

        # Past the last label the round goes up, still without a reload.
        network.command(ROOM, "!next", "Orc-5m-Bob-3m-Ann | R2 >Orc Bob")
        wait_until(lambda: marked(driver) == ["Orc", "Orc", "2"], PATIENCE,
                   "round 2 with Orc marked: %r" % (marked(driver),))
        check(driver.execute_script("return window.notReloaded === true"), "the page reloaded")
        driver.save_screenshot(os.path.join(output, "web-turn.png"))

        report = "from the TOPIC echo of !next to the page's mark: %.1f ms\n" % (
            max(0.0, changed - echoed) * 1000)
        with open(os.path.join(output, "web-turn-latency.txt"), "w") as out:
            out.write(report)
        sys.stdout.write(report)
        print("the turn order passed; screenshot in " + os.path.join(output, "web-turn.png"))
    except BaseException:
        with open(network.bot_log, errors="replace") as log:
            sys.stderr.write("---- bot log ----\n" + log.read()[-5000:])
        raise
    finally:
        if driver is not None:
            driver.quit()
        network.close()
        profile.cleanup()


if __name__ == "__main__":
    main()
