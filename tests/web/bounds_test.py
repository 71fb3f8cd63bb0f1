"""The web page's bounds, against the bot on ngIRCd: 300 live viewers
against a limit of 256, a viewer that never reads, requests with 1 MB of
headers. The bot's memory stays within 16 MB of what it was before, and
the game goes on: every move still comes back as a topic.

Usage: bounds_test.py DISTLINE OUTPUT_FOLDER
"""

import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from irc_fixture import Network  # noqa: E402

ROOM = "#room"
VIEWERS = 300
LIMIT = 256
MEMORY_BOUND = 16 * 1024 * 1024
# A map with many labels, so that each change is a large event.
LABELS = ["Goblin%02d" % i for i in range(25)]


def resident_bytes(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmRSS for the bot")


def open_viewer(port, receive_buffer=None):
    viewer = socket.socket()
    if receive_buffer is not None:
        viewer.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    viewer.connect(("127.0.0.1", port))
    viewer.sendall(b"GET /events/%23room HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    return viewer


def status_of(viewer):
    viewer.settimeout(10)
    try:
        head = viewer.recv(64)
    except OSError:
        return 0
    parts = head.split(b" ")
    return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0


def huge_headers(port, one_field):
    """Sends 1 MB of headers; returns what the server answered, if anything."""
    client = socket.create_connection(("127.0.0.1", port))
    client.settimeout(10)
    if one_field:
        headers = b"X-Big: " + b"a" * (1024 * 1024) + b"\r\n"
    else:
        headers = b"".join(b"X-Many-%06d: %s\r\n" % (i, b"b" * 80) for i in range(11000))
    answer = b""
    try:
        client.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + b"\r\n")
        answer = client.recv(64)
    except OSError:
        pass  # the server closed the connection while we sent
    client.close()
    return answer


def main():
    distline, output = sys.argv[1], sys.argv[2]
    # The sanitizer build keeps freed memory back for a while; with the
    # least quarantine its figures come near what the bot itself keeps.
    network = Network(distline, [ROOM], quarantine_mb=1)
    viewers = []
    try:
        line = "-1m-".join(LABELS)
        network.command(ROOM, "!set," + line)
        for _ in range(5):
            network.command(ROOM, "!right,1," + LABELS[0])
        start = resident_bytes(network.bot.pid)

        stuck = open_viewer(network.web_port, receive_buffer=4096)
        statuses = [status_of(stuck)]
        for _ in range(VIEWERS - 1):
            viewer = open_viewer(network.web_port)
            viewers.append(viewer)
            statuses.append(status_of(viewer))
            time.sleep(0.02)  # within the requests allowed per address
        live = statuses.count(200)
        refused = statuses.count(503)
        if live != LIMIT or refused != VIEWERS - LIMIT:
            raise AssertionError("viewers: %d live, %d refused, statuses %s"
                                 % (live, refused, sorted(set(statuses))))

        answers = [huge_headers(network.web_port, one_field) for one_field in (True, False)]
        for answer in answers:
            if answer.startswith(b"HTTP/1.1 200"):
                raise AssertionError("1 MB of headers was served: %r" % answer)

        # The game goes on while nobody reads the stream.
        began = time.monotonic()
        moves = 120
        for move in range(moves):
            network.command(ROOM, ("!right,1," if move % 2 else "!left,1,") + LABELS[0])
        took = time.monotonic() - began
        end = resident_bytes(network.bot.pid)
        if network.bot.poll() is not None:
            raise AssertionError("the bot ended")
        report = ("bot memory: %.1f MB at the start, %.1f MB after %d viewers (%d live, %d "
                  "refused), a stuck viewer, 1 MB of headers twice and %d moves in %.1f s; "
                  "growth %.1f MB (bound %d MB)\n"
                  % (start / 2**20, end / 2**20, VIEWERS, live, refused, moves, took,
                     (end - start) / 2**20, MEMORY_BOUND // 2**20))
        sys.stdout.write(report)
        with open(os.path.join(output, "web-bounds.txt"), "w") as out:
            out.write(report)
        if end - start > MEMORY_BOUND:
            raise AssertionError("the bot grew by more than 16 MB")
    except BaseException:
        with open(network.bot_log, errors="replace") as log:
            sys.stderr.write("---- bot log ----\n" + log.read()[-3000:])
        raise
    finally:
        for viewer in viewers:
            viewer.close()
        network.close()


if __name__ == "__main__":
    main()
