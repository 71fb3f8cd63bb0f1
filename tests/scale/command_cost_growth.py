#!/usr/bin/python3
"""A scale row: a command costs the bot no more in many channels than in a few.

    command_cost_growth.py DISTLINE [--small 100] [--large 2000] [--limit 1.3]

Counts the instructions the bot runs in user space per map change under
callgrind (a count, not a time: neither the machine's speed nor other jobs
on it change it), once with the bot in --small channels and once in
--large, each channel with a map in the store and a full history, the
store on tmpfs. The commands go to channels spread over the whole list.
Fails when the count at --large exceeds --limit times the count at
--small; prints both counts and their ratio either way. Exits 77 (skipped)
without valgrind or ngIRCd.

The bot starts under valgrind with counting off (a start in 2,000 channels
is long enough without it); counting starts once it sits in every channel.
Each command waits --pause seconds after its TOPIC, longer than the history
file's save interval (a second), so that every command's change is written
to that file once in both runs: as in a game, where commands come seconds
apart. The count is then the same however fast the machine (or valgrind)
runs the bot; with commands closer together it would depend on how many
of them fell within one save interval.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

BENCH = Path(__file__).resolve().parent.parent.parent / "bench"
sys.path.insert(0, str(BENCH))

from bot_vs_peer import (give_operator, play_map_change, played_channels,  # noqa: E402
                         seat_bot, wait_until_idle)
from irc_bench import (NGIRCD, Client, Ngircd, RunFailed, callgrind_total,  # noqa: E402
                       channel_names, write_store)

SKIPPED = 77


def callgrind_control(option, pid):
    subprocess.run(["callgrind_control", option, str(pid)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def instructions_per_command(args, folder, count):
    """The bot's user-space instructions per command in `count` channels."""
    folder.mkdir(parents=True)
    channels = channel_names(count)
    store = Path(tempfile.mkdtemp(prefix="distline-scale.", dir="/dev/shm"))
    server = Ngircd(folder, max_joins=count + 10)
    wrapper = ["valgrind", "--tool=callgrind", "--instr-atstart=no",
               f"--callgrind-out-file={folder / 'callgrind.out'}"]
    bot = keeper = player = None
    try:
        maps = write_store(store, channels, args.history_entries)
        bot, keeper, _, _ = seat_bot(args, server, folder / "bot", channels, maps, store,
                                     wrapper=wrapper)
        played = played_channels(channels, args.play_channels)
        give_operator(keeper, played, bot.nick)
        player = Client(server.port, "player")
        player.join(played)
        wait_until_idle([bot.pid], args.start_timeout)
        callgrind_control("--instr=on", bot.pid)
        step = 0
        for counted in (False, True):
            if counted:
                callgrind_control("--zero", bot.pid)
            for _ in range(args.commands if counted else args.warm_up):
                channel = played[step % len(played)]
                play_map_change(player, channel, step // len(played), bot.nick,
                                args.command_timeout)
                time.sleep(args.pause)
                step += 1
        callgrind_control("--dump=commands", bot.pid)
        total, _ = callgrind_total(folder, "commands")
        return total / args.commands
    finally:
        for client in (player, keeper):
            if client:
                client.close()
        if bot:
            bot.stop()
        server.stop()
        shutil.rmtree(store, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("distline", type=Path)
    parser.add_argument("--small", type=int, default=100)
    parser.add_argument("--large", type=int, default=2000)
    parser.add_argument("--limit", type=float, default=1.3)
    parser.add_argument("--commands", type=int, default=40)
    parser.add_argument("--warm-up", type=int, default=5)
    parser.add_argument("--pause", type=float, default=1.2,
                        help="seconds after each TOPIC (over the history's save interval)")
    parser.add_argument("--play-channels", type=int, default=20)
    parser.add_argument("--history-entries", type=int, default=20)
    parser.add_argument("--command-timeout", type=float, default=60)
    parser.add_argument("--start-timeout", type=float, default=900)
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()
    args.distline = args.distline.resolve()
    for tool in ("valgrind", "callgrind_control"):
        if shutil.which(tool) is None:
            print(f"skipped: no {tool}")
            return SKIPPED
    if not os.access(NGIRCD, os.X_OK):
        print(f"skipped: no {NGIRCD}")
        return SKIPPED
    scratch = Path(tempfile.mkdtemp(prefix="distline-scale-test."))
    try:
        small = instructions_per_command(args, scratch / f"channels-{args.small}", args.small)
        large = instructions_per_command(args, scratch / f"channels-{args.large}", args.large)
    except (RunFailed, subprocess.CalledProcessError) as failure:
        print(f"could not measure: {failure}; scratch folder kept: {scratch}")
        return 1
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    ratio = large / small
    print(f"instructions per command in user space (callgrind, {args.commands} map changes"
          f" {args.pause} s apart, store on tmpfs, {args.history_entries} history entries per"
          " channel, the history file's writes included):")
    print(f"  {args.small} channels: {small:,.0f}")
    print(f"  {args.large} channels: {large:,.0f}")
    print(f"  ratio {ratio:.2f} (limit {args.limit})")
    if ratio > args.limit:
        print(f"FAILED: a command in {args.large} channels costs {ratio:.2f} times one in "
              f"{args.small}; at most {args.limit} allowed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
