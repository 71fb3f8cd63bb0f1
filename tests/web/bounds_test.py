"""The web page's bounds, against the bot on ngIRCd, in raw HTTP: 300 live
viewers against a limit of 256, a viewer that never reads, requests with
1 MB of headers. The bot's memory stays within 16 MB of what it was
before, and the game goes on: every move still comes back as a topic.
Then, each a row:

  - HEAD of a live stream gets headers only, and no viewer's place;
  - requests pipelined in one write are all answered;
  - 400 idle connections from one address take 32 places, the rest are
    refused at once, and a fresh GET / from elsewhere is answered;
  - SIGTERM with every live stream and idle connection open ends the bot
    within its leave-timeout and 2 s more.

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
# Connections one address may hold; the viewers come from many loopback
# addresses (all of 127.0.0.0/8 reaches the bot) so that each keeps
# within it.
PER_ADDRESS = 32
VIEWER_ADDRESSES = 20
LEAVE_TIMEOUT = 10
# A map with many labels, so that each change is a large event.
LABELS = ["Goblin%02d" % i for i in range(25)]


def resident_bytes(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmRSS for the bot")


def connect(port, source="127.0.0.1", receive_buffer=None):
    client = socket.socket()
    if receive_buffer is not None:
        client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    client.bind((source, 0))
    client.connect(("127.0.0.1", port))
    return client


def open_viewer(port, source="127.0.0.1", receive_buffer=None):
    viewer = connect(port, source, receive_buffer)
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


def read_all(client, seconds):
    """What the server sends within `seconds`, and whether it closed."""
    client.settimeout(seconds)
    data = b""
    try:
        while True:
            chunk = client.recv(65536)
            if not chunk:
                return data, True
            data += chunk
    except socket.timeout:
        return data, False
    except OSError:
        return data, True


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def head_takes_no_place(port):
    """With every viewer's place taken: HEAD of a live stream."""
    client = connect(port, "127.0.0.3")
    client.sendall(b"HEAD /events/%23room HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    answer, _ = read_all(client, 2)
    client.close()
    head, _, body = answer.partition(b"\r\n\r\n")
    check(head.startswith(b"HTTP/1.1 200") and b"text/event-stream" in head,
          "HEAD of the live stream: %r" % answer[:300])
    check(body == b"", "HEAD of the live stream sent a body of %d bytes" % len(body))


def pipelined(port, count):
    client = connect(port, "127.0.0.4")
    client.sendall(b"GET /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" * count)
    answer, closed = read_all(client, 2)
    client.close()
    answered = answer.count(b"HTTP/1.1 200")
    check(answered == count and not closed,
          "%d requests in one write: %d answered, %s" % (count, answered,
                                                         "closed" if closed else "open"))


def one_address_cannot_lock_out(port):
    """400 idle connections from one address; returns the seconds a fresh
    GET / from another took."""
    idle = []
    try:
        for _ in range(400):
            idle.append(connect(port, "127.0.0.5"))
        time.sleep(1)
        refused = 0
        for client in idle:
            client.setblocking(False)
            try:
                refused += client.recv(1) == b""
            except BlockingIOError:
                pass
            except OSError:
                refused += 1
        check(refused == 400 - PER_ADDRESS,
              "%d of 400 idle connections from one address were refused" % refused)
        began = time.monotonic()
        client = connect(port, "127.0.0.6")
        client.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        client.settimeout(25)  # below the 30 s a connection may sit idle
        answer = client.recv(64)
        client.close()
        check(answer.startswith(b"HTTP/1.1 200"), "a fresh GET / beside them: %r" % answer)
        return time.monotonic() - began
    finally:
        for client in idle:
            client.close()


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
    network = Network(distline, [ROOM], "leave-timeout = %d" % LEAVE_TIMEOUT, quarantine_mb=1)
    viewers = []
    try:
        line = "-1m-".join(LABELS)
        network.command(ROOM, "!set," + line)
        for _ in range(5):
            network.command(ROOM, "!right,1," + LABELS[0])
        start = resident_bytes(network.bot.pid)

        stuck = open_viewer(network.web_port, receive_buffer=4096)
        statuses = [status_of(stuck)]
        for number in range(VIEWERS - 1):
            source = "127.0.1.%d" % (1 + number % VIEWER_ADDRESSES)
            viewer = open_viewer(network.web_port, source)
            viewers.append(viewer)
            statuses.append(status_of(viewer))
            time.sleep(0.02)  # within the requests allowed per address
        live = statuses.count(200)
        refused = statuses.count(503)
        if live != LIMIT or refused != VIEWERS - LIMIT:
            raise AssertionError("viewers: %d live, %d refused, statuses %s"
                                 % (live, refused, sorted(set(statuses))))

        head_takes_no_place(network.web_port)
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

        for count in (8, 40):
            pipelined(network.web_port, count)
        # The viewers leave, so that the server has places again.
        for viewer in viewers:
            viewer.close()
        viewers = []
        time.sleep(1)
        fresh = one_address_cannot_lock_out(network.web_port)
        # SIGTERM with live streams and idle connections open.
        viewers = [open_viewer(network.web_port, "127.0.2.%d" % (1 + n % 8)) for n in range(64)]
        live = [status_of(viewer) for viewer in viewers].count(200)
        idle = [connect(network.web_port, "127.0.0.7") for _ in range(PER_ADDRESS)]
        took = network.stop_bot()
        for client in idle:
            client.close()
        report = ("a fresh GET / beside 400 idle connections from one address: %.2f s; "
                  "the bot exited %.2f s after SIGTERM with %d live viewers and %d idle "
                  "connections (leave-timeout %d s)\n"
                  % (fresh, took, live, PER_ADDRESS, LEAVE_TIMEOUT))
        sys.stdout.write(report)
        with open(os.path.join(output, "web-bounds.txt"), "a") as out:
            out.write(report)
        check(took <= LEAVE_TIMEOUT + 2, report)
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
