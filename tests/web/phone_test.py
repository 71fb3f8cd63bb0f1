"""The page of a `language = ja` channel in headless Chromium, on a phone
and on a desktop, and the page left open while the bot restarts:

  - at 400 px the map is drawn down the page with labels at full size,
    and the history fits the width; at 1,200 px the map runs across;
  - every text of the page is Japanese, and the list of channels follows
    the browser's Accept-Language;
  - the .png address gives the map as a PNG;
  - SIGTERM with the page open (a live stream and the browser's spare
    connections) ends the bot within its leave-timeout and 2 s more;
  - the page left open shows the new moves once the bot is back, without
    a reload.

Screenshots at both widths go to the output folder (web-400.png,
web-1200.png, and web-400-after-restart.png), with the PNG (web-map.png).

Usage: phone_test.py DISTLINE OUTPUT_FOLDER
"""

import os
import sys
import tempfile
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from irc_fixture import Network, wait_until  # noqa: E402

ROOM = "#battle"
START = "!set,ゴブリン-5m-[アン/ボブ]-10m-キャロル"
LEAVE_TIMEOUT = 10
PATIENCE = 20
ENGLISH = ("last change", "when", "who", "what", "map after", "set the topic", "all maps",
           "as of loading", "live", "reconnecting")


def browser(profile, width):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--user-data-dir=" + profile,
                 "--window-size=%d,900" % width, "--hide-scrollbars", "--lang=ja"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    # The window's inner width is what a phone of that width shows.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": 900, "deviceScaleFactor": 1, "mobile": width < 600})
    return driver


def fetch(url, language=None):
    request = urllib.request.Request(url)
    if language:
        request.add_header("Accept-Language", language)
    with urllib.request.urlopen(request, timeout=10) as answer:
        return answer.status, dict(answer.headers), answer.read()


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def shown_figure(driver):
    """Which drawing of the map shows ("across" or "down") and the height
    in pixels of its smallest label as drawn."""
    return driver.execute_script("""
        const svg = Array.from(document.querySelectorAll('#live svg.map'))
            .find(s => s.getBoundingClientRect().width > 0);
        if (!svg) return null;
        const heights = Array.from(svg.querySelectorAll('text.label'))
            .map(t => t.getBoundingClientRect().height);
        return [svg.classList.contains('down') ? 'down' : 'across', Math.min(...heights)];""")


def page_text(driver):
    return driver.execute_script("return document.body.innerText")


def check_phone(driver, output, name):
    figure = shown_figure(driver)
    check(figure is not None and figure[0] == "down", "the map is not drawn down: %r" % figure)
    check(figure[1] >= 12, "labels %.1f px high on a phone" % figure[1])
    overflow = driver.execute_script(
        "return [document.documentElement.scrollWidth, window.innerWidth]")
    check(overflow[0] <= overflow[1], "the page is wider than the phone: %r" % overflow)
    driver.save_screenshot(os.path.join(output, name))


def main():
    distline, output = sys.argv[1], sys.argv[2]
    network = Network(distline, [ROOM], "leave-timeout = %d\n[%s]\nlanguage = ja"
                      % (LEAVE_TIMEOUT, ROOM))
    profiles = [tempfile.TemporaryDirectory(prefix="distline-chromium-") for _ in range(2)]
    drivers = []
    try:
        network.command(ROOM, START)
        for move in ("!right,3,キャロル", "!left,1,キャロル"):
            network.command(ROOM, move)

        status, headers, png = fetch(network.url("/channel/%23battle.png"))
        check(status == 200 and headers["Content-Type"] == "image/png" and
              png.startswith(b"\x89PNG\r\n\x1a\n"), "the PNG: %r" % headers)
        with open(os.path.join(output, "web-map.png"), "wb") as out:
            out.write(png)
        for language, heading in (("ja,en;q=0.5", "戦闘マップ"), ("en-US,en", "Battle maps")):
            index = fetch(network.url("/"), language)[2].decode("utf-8")
            check(heading in index, "the list for %s: %s" % (language, index))

        phone = browser(profiles[0].name, 400)
        drivers.append(phone)
        phone.get(network.url("/channel/%23battle"))
        wait_until(lambda: phone.execute_script(
            "return document.getElementById('status').textContent") == "ライブ",
            PATIENCE, "the live stream on the phone")
        check_phone(phone, output, "web-400.png")
        text = page_text(phone)
        for english in ENGLISH:
            check(english not in text, "English on the ja page: %r in %s" % (english, text))

        desktop = browser(profiles[1].name, 1200)
        drivers.append(desktop)
        desktop.get(network.url("/channel/%23battle"))
        wait_until(lambda: "キャロル" in page_text(desktop), PATIENCE, "the desktop page")
        figure = shown_figure(desktop)
        check(figure is not None and figure[0] == "across", "the map on a desktop: %r" % figure)
        desktop.save_screenshot(os.path.join(output, "web-1200.png"))

        # SIGTERM with both pages open.
        took = network.stop_bot()
        report = "the bot exited %.2f s after SIGTERM with two pages open (leave-timeout %d s)\n" % (
            took, LEAVE_TIMEOUT)
        sys.stdout.write(report)
        check(took <= LEAVE_TIMEOUT + 2, report)

        # The pages left open catch up once the bot is back.
        network.start_bot()
        network.command(ROOM, "!right,4,ゴブリン")
        for driver in drivers:
            wait_until(lambda d=driver: "!right,4,ゴブリン" in page_text(d), PATIENCE,
                       "the page left open to show the move after the restart")
            wait_until(lambda d=driver: d.execute_script(
                "return document.getElementById('status').textContent") == "ライブ",
                PATIENCE, "the page to be live again")
        check_phone(phone, output, "web-400-after-restart.png")
        with open(os.path.join(output, "web-phone.txt"), "w") as out:
            out.write(report)
        print("the phone page passed; screenshots web-400.png and web-1200.png in " + output)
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
