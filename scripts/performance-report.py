#!/usr/bin/env python3
"""Writes docs/performance.md from one run of the benchmarks.

scripts/bench.sh runs the benchmarks and then this script; every figure in
the page comes from the result files named on the command line, and every
figure is the median over the run's repetitions.

  performance-report.py --line line.json --exports exports.json \
      --native-timer native.tsv --wine-timer wine.tsv \
      [--baseline-exports baseline.json --baseline-name COMMIT] \
      --store-dir DIR --out docs/performance.md

Exits non-zero when a benchmark reported an error (a workload that did not
do its work) or a result is missing; never because of a timing.
"""

import argparse
import csv
import datetime
import json
import os
import platform
import re
import statistics
import subprocess
import sys

LINE_LABELS = [10, 40, 100, 400]
STORE_CHANNELS = [1, 100, 1000, 10000]
# The commands that read the store; Set brings its own line.
STORE_COMMANDS = ["Move", "Add", "Delete", "Dist", "Range", "Melee", "Release"]
COMMANDS = ["Set"] + STORE_COMMANDS
OPERATIONS = ["FloorRead"] + COMMANDS + ["Change", "DistAfterChange", "FloorWrite", "Save"]
# Figures that are costs of their own, not measured against a floor.
UNRATIOED = {"FloorRead", "FloorWrite", "Change"}

COMMAND_TARGET = 3.0       # a whole command on 1,000 channels, times the read floor (AVX2)
COMMAND_TARGET_SSE2 = 3.5  # the same on the SSE2 path
COMMAND_TARGET_STORE = 1000
LARGE_TARGET = 3.5         # a whole command on 10,000 channels, times the read floor
LARGE_TARGET_STORE = 10000
SET_TARGET = 0.5           # Set, times the baseline's Set
SAVE_TARGET = 2.0          # Save, times the write floor, at every store size
LINE_TARGET = 1.5          # cost per byte at 400 labels, times that at 40
WINE_TARGET = 50.0         # Wine time over native time, per command
WINE_TARGET_STORES = [1, 100, 1000]


class ReportError(Exception):
    pass


# ---------------------------------------------------------------- results

def google_benchmark_medians(path):
    """Median real time (ns) and counters of each benchmark in a JSON file."""
    with open(path, encoding="utf-8") as handle:
        data = json.load(handle)
    runs = {}
    for entry in data["benchmarks"]:
        if entry.get("error_occurred"):
            raise ReportError(f"{path}: {entry['name']}: {entry.get('error_message', 'error')}")
        if entry.get("run_type") != "iteration":
            continue
        name = re.sub(r"/real_time$", "", entry["run_name"])
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[entry["time_unit"]]
        runs.setdefault(name, []).append(entry)
        entry["_ns"] = entry["real_time"] * scale
    medians = {}
    for name, entries in runs.items():
        medians[name] = {
            "ns": statistics.median(e["_ns"] for e in entries),
            "repetitions": len(entries),
            "bytes": entries[0].get("bytes"),
            "allocations": entries[0].get("allocations"),
        }
    return medians, data.get("context", {})


def timer_medians(path):
    """Median time per call (ns) of each workload in an export_timer table."""
    runs = {}
    with open(path, encoding="utf-8", newline="") as handle:
        for row in csv.DictReader(handle, delimiter="\t"):
            runs.setdefault(row["workload"], []).append(float(row["ns_per_call"]))
    return {name: {"ns": statistics.median(values), "repetitions": len(values)}
            for name, values in runs.items()}


def need(results, name, source):
    if name not in results:
        raise ReportError(f"{source}: no result for {name}")
    return results[name]["ns"]


def store(channels):
    return f"store-{channels}"


# ---------------------------------------------------------------- formatting

def fmt_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns:.0f} ns"


def fmt_ratio(value):
    return f"{value:.2f}×" if value < 10 else f"{value:.0f}×" if value >= 100 else f"{value:.1f}×"


def verdict(met):
    return "**met**" if met else "**missed**"


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |",
             "|" + "|".join("---" if i == 0 else "---:" for i in range(len(header))) + "|"]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return "\n".join(lines)


# ---------------------------------------------------------------- machine

def run_quietly(command):
    try:
        out = subprocess.run(command, capture_output=True, text=True, timeout=30, check=False)
        return (out.stdout or out.stderr).strip().splitlines()[0]
    except (OSError, subprocess.SubprocessError, IndexError):
        return "unknown"


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as handle:
            for line in handle:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def memory_gib():
    try:
        with open("/proc/meminfo", encoding="utf-8") as handle:
            for line in handle:
                if line.startswith("MemTotal:"):
                    return f"{int(line.split()[1]) / 1024 / 1024:.0f} GiB"
    except OSError:
        pass
    return "unknown"


def os_name():
    try:
        with open("/etc/os-release", encoding="utf-8") as handle:
            for line in handle:
                if line.startswith("PRETTY_NAME="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return platform.system()


def cpu_flags():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as handle:
            for line in handle:
                if line.startswith("flags"):
                    return set(line.split(":", 1)[1].split())
    except OSError:
        pass
    return set()


def processor_features(scan_path):
    flags = cpu_flags()
    present = ", ".join(f for f in ("sse2", "avx2") if f in flags) or "unknown"
    return f"{present}; the store lookup ran its {scan_path} path"


def machine_rows(store_dir, context, scan_path):
    filesystem = "unknown"
    if store_dir:
        lines = subprocess.run(["df", "--output=fstype", store_dir], capture_output=True,
                               text=True, check=False).stdout.split()
        filesystem = lines[-1] if len(lines) > 1 else "unknown"
    commit = run_quietly(["git", "-C", os.path.dirname(os.path.abspath(__file__)),
                          "rev-parse", "--short", "HEAD"])
    return [
        ("Processor", f"{cpu_model()}, {os.cpu_count()} logical CPUs"),
        ("Processor features", processor_features(scan_path)),
        ("Memory", memory_gib()),
        ("System", f"{os_name()}, Linux {platform.release()}"),
        ("File system of the stores", filesystem),
        ("Compiler (native)", run_quietly(["g++", "--version"])),
        ("Compiler (Windows)", run_quietly(["x86_64-w64-mingw32-g++-posix", "--version"])),
        ("Wine", run_quietly(["/usr/lib/wine/wine64", "--version"])),
        ("Google Benchmark", run_quietly(["dpkg-query", "-W", "-f=${Version}",
                                          "libbenchmark-dev"])),
        ("Load average (1, 5, 15 min) as the run began",
         ", ".join(f"{value:.2f}" for value in context.get("load_avg", [])) or "unknown"),
        ("Commit", commit),
        ("Run", context.get("date", datetime.datetime.now().isoformat(timespec="seconds"))),
    ]


# ---------------------------------------------------------------- sections

def line_section(line):
    rows = []
    per_byte = {}
    for labels in LINE_LABELS:
        name = f"line-{labels}"
        both = line[f"ParseFormat/{name}"]
        size = both["bytes"]
        per_byte[labels] = both["ns"] / size
    for labels in LINE_LABELS:
        name = f"line-{labels}"
        rows.append([
            name, f"{line[f'ParseFormat/{name}']['bytes']:.0f}",
            fmt_time(line[f"ParseLine/{name}"]["ns"]), fmt_time(line[f"FormatLine/{name}"]["ns"]),
            fmt_time(line[f"ParseFormat/{name}"]["ns"]), f"{per_byte[labels]:.1f} ns",
            fmt_ratio(per_byte[labels] / per_byte[40]),
        ])
    text = table(["Line", "Bytes", "ParseLine", "FormatLine", "Both", "Both per byte",
                  "Per byte ÷ line-40"], rows)
    return text, per_byte[400] / per_byte[40]


def floor_of(operation):
    return "FloorWrite" if operation == "Save" else "FloorRead"


def export_section(exports):
    header = ["Operation"] + [store(c) for c in STORE_CHANNELS]
    rows = []
    for operation in OPERATIONS:
        row = [operation]
        for channels in STORE_CHANNELS:
            ns = need(exports, f"{operation}/{store(channels)}", "exports")
            if operation in UNRATIOED:
                row.append(fmt_time(ns))
            else:
                floor = need(exports, f"{floor_of(operation)}/{store(channels)}", "exports")
                row.append(f"{fmt_time(ns)} ({fmt_ratio(ns / floor)})")
        rows.append(row)
    return table(header, rows)


def ratio(exports, operation, channels):
    return (need(exports, f"{operation}/{store(channels)}", "exports") /
            need(exports, f"{floor_of(operation)}/{store(channels)}", "exports"))


def where_the_time_goes(exports):
    """Splits a command's cost into reading the file, searching it, and the rest."""
    rows = []
    for channels in STORE_CHANNELS:
        floor = need(exports, f"FloorRead/{store(channels)}", "exports")
        own_line = need(exports, f"Set/{store(channels)}", "exports")
        command = statistics.median(need(exports, f"{c}/{store(channels)}", "exports")
                                    for c in STORE_COMMANDS)
        search = max(command - own_line - floor, 0.0)
        rows.append([store(channels), fmt_time(command), fmt_time(floor), fmt_time(own_line),
                     fmt_time(search), f"{search / channels:.1f} ns",
                     fmt_ratio(search / floor)])
    return table(["Store", "Command (median of 7)", "Read floor", "Set (no store)",
                  "Rest: path, lookup", "Rest per stored channel", "Rest ÷ floor"], rows)


def scan_paths(line):
    """The lookup paths measured, in the order the benchmark ran them."""
    paths = []
    for name in line:
        match = re.match(r"Lookup/([^/]+)/store-1$", name)
        if match:
            paths.append(match.group(1))
    return paths


def lookup_section(line, best):
    paths = scan_paths(line)
    header = ["Store", "Copy of the bytes"] + [f"Lookup, {p}" for p in paths] + [
        f"{best} per stored line", f"{best} ÷ copy"]
    rows = []
    for channels in STORE_CHANNELS:
        copy = need(line, f"Copy/{store(channels)}", "line")
        row = [store(channels), fmt_time(copy)]
        for path in paths:
            row.append(fmt_time(need(line, f"Lookup/{path}/{store(channels)}", "line")))
        lookup = need(line, f"Lookup/{best}/{store(channels)}", "line")
        row += [f"{lookup / channels:.2f} ns", fmt_ratio(lookup / copy)]
        rows.append(row)
    return table(header, rows)


def allocation_section(exports, baseline, baseline_name):
    operations = COMMANDS + ["Save"]
    header = ["Operation"] + [store(c) for c in STORE_CHANNELS]
    if baseline:
        header.append(f"{store(COMMAND_TARGET_STORE)}, before ({baseline_name})")
    rows = []
    for operation in operations:
        row = [operation]
        for channels in STORE_CHANNELS:
            count = exports[f"{operation}/{store(channels)}"].get("allocations")
            row.append("?" if count is None else f"{count:.0f}")
        if baseline:
            count = baseline.get(f"{operation}/{store(COMMAND_TARGET_STORE)}", {}).get("allocations")
            row.append("?" if count is None else f"{count:.0f}")
        rows.append(row)
    return table(header, rows)


def sse2_command_ratio(exports, line, best, operation, channels):
    """A command as it would run on the SSE2 path: the measured command with
    the lookup of the path it ran exchanged for the SSE2 lookup of the same
    store, measured in the same run."""
    command = need(exports, f"{operation}/{store(channels)}", "exports")
    if best != "SSE2":
        command += (need(line, f"Lookup/SSE2/{store(channels)}", "line") -
                    need(line, f"Lookup/{best}/{store(channels)}", "line"))
    return command / need(exports, f"FloorRead/{store(channels)}", "exports")



def after_change(results, channels, source):
    """Dist after a change of the store, less the cost of the change itself."""
    difference = (need(results, f"DistAfterChange/{store(channels)}", source) -
                  need(results, f"Change/{store(channels)}", source))
    return max(difference, 1.0)  # two noisy medians: never below a nanosecond


def wine_section(native, wine):
    rows = []
    steady = []
    changed = []
    for channels in STORE_CHANNELS:
        for operation in COMMANDS + ["Change", "DistAfterChange", "Save", "FloorRead",
                                     "FloorWrite"]:
            name = f"{operation}/{store(channels)}"
            native_ns = need(native, name, "native timer")
            wine_ns = need(wine, name, "Wine timer")
            if operation in STORE_COMMANDS and channels in WINE_TARGET_STORES:
                steady.append((wine_ns / native_ns, name))
            rows.append([name, fmt_time(native_ns), fmt_time(wine_ns),
                         f"{native_ns / wine_ns:.4f}", fmt_ratio(wine_ns / native_ns)])
        native_ns = after_change(native, channels, "native timer")
        wine_ns = after_change(wine, channels, "Wine timer")
        name = f"DistAfterChange − Change/{store(channels)}"
        changed.append((wine_ns / native_ns, name))
        rows.append([f"**{name}**", fmt_time(native_ns), fmt_time(wine_ns),
                     f"{native_ns / wine_ns:.4f}", f"**{fmt_ratio(wine_ns / native_ns)}**"])
    text = table(["Workload", "Native", "Windows build under Wine", "Native ÷ Wine",
                  "Native is faster by"], rows)
    return text, min(steady), min(changed)


def wine_shortfall(native, wine):
    """Why native stays short of the Wine target with the store unchanged:
    Wine's whole command against the bare native read of the same file."""
    bounds = []
    for channels in WINE_TARGET_STORES:
        wine_command = statistics.median(
            need(wine, f"{c}/{store(channels)}", "Wine timer") for c in STORE_COMMANDS)
        native_read = need(native, f"FloorRead/{store(channels)}", "native timer")
        bounds.append(f"{fmt_ratio(wine_command / native_read)} on {store(channels)} "
                      f"(Wine's command {fmt_time(wine_command)}, the native read "
                      f"{fmt_time(native_read)})")
    return (
        "Where native stays short of 50× while the store stays unchanged: the Windows "
        "profile functions (here Wine's) keep the parsed file in memory between calls and "
        "only check whether it changed; a trace of the Windows build under Wine shows no "
        "read of `distance.ini` per call. This library keeps nothing between calls and "
        "reads the file on every call, and no command that reads the file can take less "
        "than that read. The bare native read alone (FloorRead: open, read, close) is "
        "faster than Wine's whole command (the median of the commands) by "
        + "; ".join(bounds) +
        ". Where that is below 50×, no exact design that reads the file the host last "
        "saved reaches 50× on this machine: it would take keeping the store in memory "
        "between calls, which the library does not do. Once the store has changed since "
        "the last call, as after each Save of the host, Wine reads and parses the whole "
        "file again; the bold rows compare that case (less the cost of the change itself).")


# ---------------------------------------------------------------- page

def build_page(args):
    line, line_context = google_benchmark_medians(args.line)
    exports, context = google_benchmark_medians(args.exports)
    native = timer_medians(args.native_timer)
    wine = timer_medians(args.wine_timer)
    baseline = None
    if args.baseline_exports:
        baseline, _ = google_benchmark_medians(args.baseline_exports)
    repetitions = min(r["repetitions"] for r in list(exports.values()) + list(line.values()))
    best = line_context.get("scan_path", "unknown")

    line_table, line_growth = line_section(line)
    command_ratios = {c: ratio(exports, c, COMMAND_TARGET_STORE) for c in STORE_COMMANDS}
    worst_command = max(command_ratios, key=command_ratios.get)
    sse2_ratios = {c: sse2_command_ratio(exports, line, best, c, COMMAND_TARGET_STORE)
                   for c in STORE_COMMANDS}
    worst_sse2 = max(sse2_ratios, key=sse2_ratios.get)
    large_ratios = {c: ratio(exports, c, LARGE_TARGET_STORE) for c in STORE_COMMANDS}
    worst_large = max(large_ratios, key=large_ratios.get)
    save_ratios = {c: ratio(exports, "Save", c) for c in STORE_CHANNELS}
    worst_save = max(save_ratios, key=save_ratios.get)
    wine_table, (steady_speedup, steady_name), (changed_speedup, changed_name) = \
        wine_section(native, wine)
    lookup_per_line = (need(line, f"Lookup/{best}/{store(LARGE_TARGET_STORE)}", "line") /
                       LARGE_TARGET_STORE)

    targets = [
        [f"A whole command on store-1000 ≤ 3× the read floor ({best} path)",
         f"{fmt_ratio(command_ratios[worst_command])} (worst: {worst_command}; "
         f"best: {fmt_ratio(min(command_ratios.values()))})",
         verdict(command_ratios[worst_command] <= COMMAND_TARGET)],
        ["The same on the SSE2 path ≤ 3.5× (the command with its lookup exchanged for "
         "the SSE2 lookup, both measured in this run)",
         f"{fmt_ratio(sse2_ratios[worst_sse2])} (worst: {worst_sse2})",
         verdict(sse2_ratios[worst_sse2] <= COMMAND_TARGET_SSE2)],
        ["A whole command on store-10000 ≤ 3.5× the read floor",
         f"{fmt_ratio(large_ratios[worst_large])} (worst: {worst_large}); the lookup "
         f"{lookup_per_line:.2f} ns per stored line",
         verdict(large_ratios[worst_large] <= LARGE_TARGET)],
        ["Save ≤ 2× the write floor at every store size",
         f"{fmt_ratio(save_ratios[worst_save])} (worst: {store(worst_save)})",
         verdict(save_ratios[worst_save] <= SAVE_TARGET)],
        ["ParseLine + FormatLine per byte at 400 labels ≤ 1.5× that at 40",
         fmt_ratio(line_growth), verdict(line_growth <= LINE_TARGET)],
        ["Native ≥ 50× faster per command than the Windows build under Wine at 1, 100 and "
         "1,000 channels, store unchanged between calls",
         f"{fmt_ratio(steady_speedup)} (least: {steady_name})",
         verdict(steady_speedup >= WINE_TARGET)],
        ["For comparison, no target: the same at every store size, each command right after "
         "its store changed (as after the host's Save)",
         f"{fmt_ratio(changed_speedup)} (least: {changed_name})",
         "reported"],
    ]
    if baseline:
        set_ratios = {c: need(exports, f"Set/{store(c)}", "exports") /
                      need(baseline, f"Set/{store(c)}", "baseline") for c in STORE_CHANNELS}
        worst_set = max(set_ratios, key=set_ratios.get)
        targets.append(
            [f"Set on a 10-label line ≤ 0.5× its time before ({args.baseline_name}, run "
             "right after this one)",
             f"{fmt_ratio(set_ratios[worst_set])} (worst: {store(worst_set)})",
             verdict(set_ratios[worst_set] <= SET_TARGET)])

    out = []
    out.append("# Performance\n")
    out.append("Generated by `scripts/bench.sh` (through `scripts/performance-report.py`) "
               "from one benchmark run; do not edit by hand, except the last sections, "
               f"[The bot](#{BOT_SECTION_ANCHOR}) and "
               f"[The bot beside a peer](#{PEER_SECTION_ANCHOR}), which are written from the "
               "figures of `bench/bot_load.py` and `bench/bot_vs_peer.py` and which a new run "
               "keeps as they are. Every figure above them "
               f"is the median of {repetitions} repetitions, and every time is wall-clock time "
               "per call.\n")
    out.append("## Targets\n")
    out.append(table(["Target", "Measured", "Result"], targets) + "\n")
    if command_ratios[worst_command] > COMMAND_TARGET or large_ratios[worst_large] > LARGE_TARGET:
        out.append(
            "Where a command target is missed: the floor is the copy of the file out of the "
            "page cache, while a command must also find its channel's line in that file, "
            "which every call reads anew. *The lookup* below shows what finding the line "
            "costs next to a copy of the same bytes in memory, and *Where the time goes* the "
            "remainder of a command per stored channel.\n")
    out.append("## ParseLine and FormatLine\n")
    out.append("The named lines `line-N` hold N labels in units of five, "
               "`PC1-4m-敵2/PC3-7m-[敵4/PC5]`, joined by `-3m-` (gaps, zero gaps and melee "
               "groups; ASCII and Shift-JIS labels). Each line is in normal form, so it is "
               "written back unchanged.\n")
    out.append(line_table + "\n")
    out.append("## The lookup\n")
    out.append(
        "Finding the last channel's line in the text of each store, held in memory (so no "
        "file system call is timed), through each path the processor can run, and through "
        "the walk over every line that each path is tested against. A path looks only at "
        "the lines whose start can matter (a blank or control byte, \"[\", or the key's "
        "last byte where it would stand), a block of line starts at a time, and runs the "
        "exact INI rules on those. **Copy** copies the same bytes: the least any lookup "
        "that reads every byte pays. The commands below use the "
        f"{best} path.\n")
    out.append(lookup_section(line, best) + "\n")
    out.append("## Every export, against its floor\n")
    out.append(
        "Each export is called through the C interface of `libdistance.so` as a host calls "
        "it: a fresh writable copy of the command text, a 4096-byte reply buffer, and the "
        "store `distance.ini` in the current directory. `store-N` holds N channels "
        "(`#table00001` ...), each with the line `line-10`; every command addresses the last "
        "channel, so each read searches the whole file, and its reply is checked before "
        "timing. `Save` alternates two lines of one length for that channel, so every call "
        "rewrites the file.\n\n"
        "Floors, measured in the same run on the same files: **FloorRead** is a bare open, "
        "read to the end and close of the store file; **FloorWrite** writes the store's bytes "
        "to a temporary file, flushes it to the disk (fsync), closes it, renames it over "
        "the target and flushes the folder (fsync), as the library's Save does so that the "
        "new name survives a power loss. **Change** moves the store file's modification time (the file is otherwise "
        "left as it is) and **DistAfterChange** is that change followed by Dist: a command on "
        "a store that changed since the last call, as in a game, where the host saves every "
        "new topic. Each cell is the median time per call and, in brackets, its ratio to the "
        "floor of that store (FloorWrite for Save, FloorRead for the commands; Set reads no "
        "store, its ratio only shows the fixed part of a command).\n")
    out.append(export_section(exports) + "\n")
    out.append("### Where the time goes\n")
    out.append("A command that reads the store, less the read floor and less Set (the same "
               "frame, parse, format and reply without the store), leaves the cost of "
               "building the path and finding the channel's line in the file.\n")
    out.append(where_the_time_goes(exports) + "\n")
    out.append("### Allocations per call\n")
    before = (f" The last column is the build before ({args.baseline_name}), run with "
              "the same benchmark." if baseline else "")
    out.append(
        "How often one call of each export allocates from the free store, counted by the "
        "export benchmark, which replaces the program's allocation functions (the "
        "library's allocations bind to them). A command allocates its fields, the path of "
        "the store file, the stored line, the line's "
        "entries (one array) and its reply; labels longer than 15 bytes add one each." +
        before + "\n")
    out.append(allocation_section(exports, baseline, args.baseline_name) + "\n")
    out.append("## Native and the Windows build under Wine\n")
    out.append(
        "The same workloads on the same stores (same bytes, same file system), timed by "
        "`export_timer`, a plain timer built from the same sources natively and for 64-bit "
        "Windows (MinGW-w64, the DLL linked as hosts load it) and run under `wine64` with code "
        "page 932. There the store goes through the Windows profile functions. Google "
        "Benchmark has no Windows build in Debian, hence the second timer; its native figures "
        "are the ones this table compares. Under Wine every file call is a round trip to the "
        "wineserver process, so these figures depend far more than the native ones on the "
        "rest of the machine: on a virtual machine whose processors are idle, each round trip "
        "waits for one to wake, and the same call under Wine can take several times longer "
        "than with the processors busy (the load average is in the machine table).\n")
    if steady_speedup < WINE_TARGET:
        out.append(wine_shortfall(native, wine) + "\n")
    out.append(wine_table + "\n")
    out.append("## Machine\n")
    out.append(table(["", ""], machine_rows(args.store_dir, context, best)) + "\n")
    out.append(
        "Both builds are RelWithDebInfo (`-O2 -g`). Google Benchmark may print that *it* was "
        "built as a debug library: that is Debian's build of the benchmark library itself, "
        "not of the code measured.\n")
    out.append("## Reproduce\n")
    out.append(
        "```sh\nscripts/bench.sh            # builds, runs, rewrites docs/performance.md\n"
        "scripts/bench.sh --smoke    # builds and calls each benchmark once (what CI runs)\n"
        "```\n\n"
        "`DISTLINE_BENCH_REPETITIONS` sets the repetitions (default 5) and "
        "`DISTLINE_BENCH_BUILDS` the folder of the build trees `build-bench/` and "
        "`build-bench-win/` (default: the checkout). The raw results stay in "
        "`build-bench/results/`. Profiles: `perf record` or `valgrind --tool=callgrind` on "
        "`build-bench/distance_export_bench --benchmark_filter=...`.\n")
    return "\n".join(out)


BOT_SECTION = "## The bot\n"
BOT_SECTION_ANCHOR = "the-bot"
# The side-by-side figures of bench/bot_vs_peer.py follow the bot's section
# and are kept with it.
PEER_SECTION_ANCHOR = "the-bot-beside-a-peer"


def kept_bot_section(path):
    """The sections on the bot at the end of the page as they stand (the
    bot's own and the one beside a peer), written from other tools'
    figures; "" when there are none."""
    try:
        with open(path, encoding="utf-8") as handle:
            text = handle.read()
    except FileNotFoundError:
        return ""
    start = text.find("\n" + BOT_SECTION)
    return text[start + 1:] if start >= 0 else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--line", required=True, help="distance_line_bench JSON output")
    parser.add_argument("--exports", required=True, help="distance_export_bench JSON output")
    parser.add_argument("--native-timer", required=True, help="export_timer table, native")
    parser.add_argument("--wine-timer", required=True, help="export_timer table, under Wine")
    parser.add_argument("--baseline-exports", default="",
                        help="distance_export_bench JSON output with an earlier library")
    parser.add_argument("--baseline-name", default="baseline", help="what the earlier library is")
    parser.add_argument("--store-dir", default="", help="where the stores were written")
    parser.add_argument("--out", required=True, help="the Markdown file to write")
    args = parser.parse_args()
    try:
        page = build_page(args)
    except (ReportError, OSError, KeyError, ValueError) as error:
        print(f"performance-report: {error}", file=sys.stderr)
        return 1
    bot_section = kept_bot_section(args.out)
    if bot_section:
        page = page.rstrip("\n") + "\n\n" + bot_section
    with open(args.out, "w", encoding="utf-8") as handle:
        handle.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
