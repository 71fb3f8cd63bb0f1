"""The web page in a real browser: the bot on ngIRCd with `web` on
loopback, the page in headless Chromium.

  - the page shows the map (Japanese labels, a melee group, the longest gap);
  - a move on IRC changes the page without a reload, and how long after the
    bot's TOPIC echo the page changed is measured over 20 moves (median);
  - a hostile label shows as text, and no script of it runs;
  - secret channels and those in web-hide never appear;
  - the SVG and JSON addresses give well-formed documents;
  - a screenshot goes to the build folder.

Usage: browser_test.py DISTLINE OUTPUT_FOLDER
"""

import json
import os
import statistics
import sys
import tempfile
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ElementTree

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from irc_fixture import Network, wait_until  # noqa: E402

ROOM = "#room"
HOSTILE = "<img_src_onerror_alert(1)>"
START = "!set,ゴブリン-5m-[太郎/花子]-3m-Bob-2147483647m-" + HOSTILE
# How long the test waits for a change to show; the measured times are
# reported, they do not decide the test.
PATIENCE = 10


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--user-data-dir=" + profile,
                 "--window-size=1200,900", "--lang=ja"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as answer:
            return answer.status, dict(answer.headers), answer.read().decode("utf-8")
    except urllib.error.HTTPError as error:
        return error.code, dict(error.headers), error.read().decode("utf-8")


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def watch_changes(driver):
    """Notes in the page when its live part changes, and a mark that a
    reload would lose."""
    driver.execute_script("""
        window.notReloaded = true;
        window.changedAt = [];
        new MutationObserver(() => window.changedAt.push(Date.now()))
            .observe(document.getElementById('live'), {childList: true});""")


def svg_text(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#live svg text'))"
        ".map(t => t.textContent).join('|')")


def main():
    distline, output = sys.argv[1], sys.argv[2]
    network = Network(distline, [ROOM, "#secret", "#hidden"], "web-hide = #hidden")
    profile = tempfile.TemporaryDirectory(prefix="distline-chromium-")
    driver = None
    try:
        player = network.player
        player.send("MODE #secret +s")
        network.command(ROOM, START)
        network.command("#secret", "!set,Spy-1m-Mark")
        network.command("#hidden", "!set,Hid-1m-Den")

        # The list shows the room only.
        wait_until(lambda: ROOM in fetch(network.url("/"))[2], PATIENCE, "the room in the list")
        status, headers, index = fetch(network.url("/"))
        check(status == 200 and "#secret" not in index and "#hidden" not in index,
              "secret or hidden channels listed:\n" + index)
        check("script-src 'self'" in headers.get("Content-Security-Policy", ""),
              "no Content-Security-Policy: %r" % headers)
        for channel in ("%23secret", "%23hidden"):
            for suffix in ("", ".json", ".svg"):
                status = fetch(network.url("/channel/" + channel + suffix))[0]
                check(status == 404, "/channel/%s%s answered %d" % (channel, suffix, status))
        status, headers, svg = fetch(network.url("/channel/%23room.svg"))
        check(status == 200 and headers["Content-Type"].startswith("image/svg+xml"), "the SVG")
        ElementTree.fromstring(svg.encode("utf-8"))
        status, _, text = fetch(network.url("/channel/%23room.json"))
        data = json.loads(text)
        check(data["places"][-1]["labels"] == [HOSTILE], "the JSON's labels: %r" % data)
        # The line ends at 2147483647 m at most, so the last gap is a little
        # shorter than asked.
        long_gap = data["gaps"][-1]
        check(long_gap["compressed"] and long_gap["metres"] > 2147483000, "the long gap")
        check(fetch(network.url("/channel/%23room"))[0] == 200, "the page")

        driver = browser(profile.name)
        driver.get(network.url("/channel/%23room"))
        wait_until(lambda: "ゴブリン" in svg_text(driver), PATIENCE, "the map in the page")
        shown = svg_text(driver)
        for label in ("ゴブリン", "太郎", "花子", "Bob", HOSTILE, "≈%dm" % long_gap["metres"]):
            check(label in shown, label + " is not shown: " + shown)
        check(driver.execute_script("return document.scripts.length") == 1,
              "a script besides the page's own")
        check(driver.execute_script("return document.querySelectorAll('#live img').length") == 0,
              "the hostile label became an element")
        try:
            driver.switch_to.alert
            raise AssertionError("an alert ran")
        except NoAlertPresentException:
            pass
        wait_until(lambda: driver.execute_script(
            "return document.getElementById('status').textContent") == "live", PATIENCE,
            "the live stream")

        # A move changes the page, without a reload.
        watch_changes(driver)
        network.command(ROOM, "!left,3,Bob")
        wait_until(lambda: "Bob" in svg_text(driver) and
                   driver.execute_script("return window.changedAt.length") > 0,
                   PATIENCE, "the page to change after !left,3,Bob")
        check(driver.execute_script("return window.notReloaded === true"), "the page reloaded")
        history = driver.execute_script(
            "return document.querySelector('table.history tbody tr').textContent")
        check("tester" in history and "!left,3,Bob" in history, "the history: " + history)
        driver.save_screenshot(os.path.join(output, "web-page.png"))

        # From the bot's TOPIC echo to the page's change, over 20 moves.
        delays = []
        for move in range(20):
            watch_changes(driver)
            command = "!right,1,Bob" if move % 2 == 0 else "!left,1,Bob"
            echoed = network.command(ROOM, command)
            wait_until(lambda: driver.execute_script("return window.changedAt.length") > 0,
                       PATIENCE, "the page to change after " + command)
            changed = driver.execute_script("return window.changedAt[0]") / 1000.0
            delays.append(max(0.0, changed - echoed))
        # A quiet channel keeps its live stream: no reconnection while
        # nothing changes. 25 s holds a stretch of 10 s without even the
        # server's heartbeat (every 15 s), as long as a page answer may take.
        driver.execute_script("""
            window.statusSeen = [];
            new MutationObserver(() => window.statusSeen.push(
                document.getElementById('status').textContent))
                .observe(document.getElementById('status'), {childList: true});""")
        time.sleep(25)
        watch_changes(driver)
        network.command(ROOM, "!right,1,Bob")
        wait_until(lambda: driver.execute_script("return window.changedAt.length") > 0,
                   PATIENCE, "the page to change after a quiet while")
        seen = driver.execute_script("return window.statusSeen")
        check("reconnecting" not in seen, "the live stream was lost while quiet: %r" % seen)

        median = statistics.median(delays)
        report = ("from the TOPIC echo to the page's change over %d moves: median %.1f ms, "
                  "fastest %.1f ms, slowest %.1f ms\n"
                  % (len(delays), median * 1000, min(delays) * 1000, max(delays) * 1000))
        with open(os.path.join(output, "web-latency.txt"), "w") as out:
            out.write(report)
        sys.stdout.write(report)
        check(network.bot.poll() is None, "the bot ended")
        print("the page passed; screenshot in " + os.path.join(output, "web-page.png"))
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
