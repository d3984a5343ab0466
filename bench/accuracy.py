#!/usr/bin/env python3
"""Measures how close xfertime's estimates come to real transfers.

Sends random and text files of 20,000 and 1,000,000 bytes with Debian's
protocol programs (lrzsz's sx/rx and sb/rb, gkermit) through a relay that
carries one byte per 10 bit-times of the chosen baud in each direction, with a
fixed delay added each way, times each transfer and prints it beside the
program's two estimates for the same protocol and speed: the fixed model
(`xfertime -size N -x -115200`) and the line model (the same with
`--rtt=` twice the delay and `--frame=8N1`, the only framing the relay
carries). Judges the line model against its targets and ends with status 0
only when every judged transfer meets them. Draws the ratios as a chart.
Installs lrzsz and gkermit with apt-get when they are missing.

    bench/accuracy.py [--xfertime build/xfertime] [--parallel 12]
                      [--save build/accuracy.json] [--load build/accuracy.json]
                      [--chart images/accuracy.svg] [--markdown] [--quick]

Transfers run side by side, each in its own process; the relay records how
late each byte leaves against the time it is due, and the report prints the
worst of that, so that a crowded run shows itself. With --save each
measurement is written as it finishes; --load reads such a file and measures
only what it lacks. --chart needs matplotlib (Debian's python3-matplotlib, so
run it with /usr/bin/python3 where another python3 comes first on PATH).
"""

import argparse
import json
import os
import platform
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from collections import deque
from concurrent.futures import ProcessPoolExecutor, as_completed

SIZES = (20000, 1000000)
# The speeds each size is sent at.
SPEEDS = {20000: (2400, 19200, 38400, 57600, 115200), 1000000: (38400, 57600, 115200)}
DELAYS_MS = (0, 5, 50)
# Transfers expected to take longer than this are not run; they are listed.
LONGEST_EXPECTED = 600.0

# (label, xfertime option, sender command, receiver command, judged). "{file}"
# is the path of the file to send; the receiver runs in an empty directory and
# "{name}" is the name it stores the file under.
TRANSFERS = [
    ("Xmodem", "-x", ["sx", "-q", "{file}"], ["rx", "-q", "-c", "{name}"], True),
    # sb sends 128-byte blocks unless told otherwise; Ymodem's are 1024 bytes.
    ("Ymodem", "-y", ["sb", "-q", "-k", "{file}"], ["rb", "-q"], True),
    ("Kermit", "-k", ["gkermit", "-q", "-i", "-s", "{file}"], ["gkermit", "-q", "-i", "-w", "-r"], True),
    ("Kermit 94", "-k",
     ["gkermit", "-q", "-i", "-S", "-e", "94", "-s", "{file}"],
     ["gkermit", "-q", "-i", "-S", "-e", "94", "-w", "-r"], False),
]
# Protocols no Debian program speaks: Xmodem's measurement stands in for them.
STAND_INS = [("Rxmodem", "-r"), ("Telink", "-t")]
UNLIMITED = 10 ** 9
# Run again one at a time after the rest, to show that the relay keeps its rate
# with the others running beside it.
CONTROLS = [("Xmodem", "random", 20000, 115200, 0), ("Xmodem", "random", 1000000, 115200, 5),
            ("Ymodem", "random", 1000000, 115200, 0), ("Kermit", "random", 1000000, 115200, 0)]
ORDER = ["Xmodem", "Rxmodem*", "Telink*", "Ymodem", "Kermit", "Kermit 94"]


def ensure_debian_packages():
    wanted = {"sx": "lrzsz", "rx": "lrzsz", "sb": "lrzsz", "rb": "lrzsz", "gkermit": "gkermit"}
    missing = sorted({package for program, package in wanted.items() if shutil.which(program) is None})
    if not missing:
        return
    environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "update"], check=True, env=environment)
    subprocess.run(["apt-get", "install", "-y", *missing], check=True, env=environment)


class PacedDirection:
    """Carries bytes from one descriptor to another at one byte per 10 bit-times.

    A byte read at time t is delivered at max(t, previous delivery) + one byte
    time (+ the fixed delay): the wire is never faster than the baud rate, and
    an idle wire gives no credit, so nothing arrives in a burst after a pause.
    Counts the bytes carried and how late the latest-leaving byte was.
    """

    def __init__(self, source, destination, baud, delay):
        self.source = source
        self.destination = destination
        self.byte_time = 10.0 / baud
        self.delay = delay
        self.queue = deque()  # (delivery time, byte value)
        self.condition = threading.Condition()
        self.source_closed = False
        self.last_delivery = 0.0
        self.carried = 0
        self.latest = 0.0  # seconds past its due time of the latest byte written
        self.reader = threading.Thread(target=self.read_loop, daemon=True)
        self.writer = threading.Thread(target=self.write_loop, daemon=True)

    def start(self):
        self.reader.start()
        self.writer.start()

    def read_loop(self):
        while True:
            try:
                chunk = os.read(self.source, 4096)
            except OSError:
                chunk = b""
            now = time.monotonic()
            with self.condition:
                if not chunk:
                    self.source_closed = True
                    self.condition.notify()
                    return
                for value in chunk:
                    self.last_delivery = max(now, self.last_delivery) + self.byte_time
                    self.queue.append((self.last_delivery + self.delay, value))
                self.carried += len(chunk)
                self.condition.notify()

    def write_loop(self):
        while True:
            with self.condition:
                while not self.queue and not self.source_closed:
                    self.condition.wait()
                if not self.queue:
                    break
                due = self.queue[0][0]
                now = time.monotonic()
                ready = bytearray()
                if due <= now:
                    first_due = due
                    while self.queue and self.queue[0][0] <= now:
                        ready.append(self.queue.popleft()[1])
            if not ready:
                time.sleep(due - now)
                continue
            try:
                os.write(self.destination, bytes(ready))
            except OSError:
                break
            self.latest = max(self.latest, time.monotonic() - first_due)
        try:
            os.close(self.destination)
        except OSError:
            pass


def timed_transfer(sender, receiver, source_file, baud, delay, timeout, work):
    """Runs one transfer through the relay. Returns a dict with the seconds
    (None on failure), the bytes carried each way and the relay's lateness."""
    receive_directory = tempfile.mkdtemp(dir=work)
    name = "received.bin"
    sender = [word.replace("{file}", source_file) for word in sender]
    receiver = [word.replace("{name}", name) for word in receiver]
    sender_in, relay_to_sender = os.pipe()
    sender_to_relay, sender_out = os.pipe()
    receiver_in, relay_to_receiver = os.pipe()
    receiver_to_relay, receiver_out = os.pipe()
    log = open(receive_directory + ".log", "wb")  # the programs' progress messages
    start = time.monotonic()
    sending = subprocess.Popen(sender, stdin=sender_in, stdout=sender_out, stderr=log,
                               cwd=os.path.dirname(source_file))
    receiving = subprocess.Popen(receiver, stdin=receiver_in, stdout=receiver_out, stderr=log,
                                 cwd=receive_directory)
    for descriptor in (sender_in, sender_out, receiver_in, receiver_out):
        os.close(descriptor)
    forward = PacedDirection(sender_to_relay, relay_to_receiver, baud, delay)
    backward = PacedDirection(receiver_to_relay, relay_to_sender, baud, delay)
    for direction in (forward, backward):
        direction.start()
    result = {"seconds": None}
    try:
        receiving.wait(timeout=timeout)
        sending.wait(timeout=60)
    except subprocess.TimeoutExpired:
        sending.kill()
        receiving.kill()
        sending.wait()
        receiving.wait()
        result["timed_out"] = True
    elapsed = time.monotonic() - start
    for direction in (forward, backward):
        direction.reader.join(timeout=5)
        direction.writer.join(timeout=5)
    os.close(sender_to_relay)
    os.close(receiver_to_relay)
    log.close()
    result.update(sent_bytes=forward.carried, answer_bytes=backward.carried,
                  latest_ms=1000.0 * max(forward.latest, backward.latest))
    if result.get("timed_out"):
        return result
    received = os.listdir(receive_directory)
    if sending.returncode != 0 or receiving.returncode != 0 or len(received) != 1:
        return result
    with open(source_file, "rb") as sent, open(os.path.join(receive_directory, received[0]), "rb") as got:
        sent_bytes, got_bytes = sent.read(), got.read()
    # Xmodem has no length field: the last block arrives padded with SUB bytes.
    if got_bytes[:len(sent_bytes)] != sent_bytes or got_bytes[len(sent_bytes):].strip(b"\x1a"):
        return result
    result["seconds"] = elapsed
    return result


def rough_seconds(label, kind, size, baud, delay_ms):
    """What a transfer should take, roughly: for the time limit and the order
    of the runs, never for a reported figure."""
    if label == "Xmodem":
        exchanges, characters = size / 128 + 3, size * 134 / 128
    elif label == "Ymodem":
        exchanges, characters = size / 1024 + 12, size * 1030 / 1024 + 1000
    elif label == "Kermit":
        exchanges, characters = 5, size * (1.3 if kind == "random" else 1.05)
    else:
        exchanges, characters = size / 80 + 5, size * (1.3 if kind == "random" else 1.05) * 1.1
    return 3 + characters * 10 / baud + exchanges * 2 * delay_ms / 1000.0


def make_file(work, kind, size):
    generator = random.Random(size)
    path = os.path.join(work, "%s-%d.%s" % (kind, size, "bin" if kind == "random" else "txt"))
    if kind == "random":
        data = bytes(generator.randrange(256) for _ in range(size))
    else:
        words = ("the quick brown fox jumps over a lazy dog while modem lines hum at "
                 "low speed and every block waits for its acknowledgement").split()
        text = bytearray()
        line = ""
        while len(text) < size:
            word = generator.choice(words)
            if len(line) + len(word) + 1 > 72:
                text += (line + "\n").encode()
                line = ""
            line = (line + " " + word) if line else word
        data = bytes(text[:size])
    with open(path, "wb") as out:
        out.write(data)
    return path


def case_key(label, kind, size, baud, delay_ms):
    return "%s/%s/%d/%s/%g" % (label, kind, size, baud, delay_ms)


def measure_case(case, path, work):
    """One transfer of the case's file through the relay, with a time limit
    scaled to what it should take."""
    label, _, _, baud, delay_ms = case
    sender, receiver = next((sender, receiver) for name, _, sender, receiver, _ in TRANSFERS if name == label)
    return timed_transfer(sender, receiver, path, baud, delay_ms / 1000.0, 60 + 2 * rough_seconds(*case), work)


def save_measured(path, measured):
    """Writes the figures so far, whole or not at all."""
    with open(path + ".new", "w") as out:
        json.dump(measured, out, indent=1, sort_keys=True)
    os.replace(path + ".new", path)


def planned_cases(quick):
    """Every transfer of the matrix, and those left out as too long."""
    cases, skipped = [], []
    for size in SIZES:
        for baud in SPEEDS[size]:
            if quick and baud not in (19200, 115200):
                continue
            for delay_ms in DELAYS_MS:
                for label, _, _, _, judged in TRANSFERS:
                    kinds = ["random"] if size > 20000 else ["random", "text"]
                    for kind in kinds:
                        case = (label, kind, size, baud, delay_ms)
                        if rough_seconds(*case) > LONGEST_EXPECTED:
                            skipped.append(case)
                        else:
                            cases.append(case)
    # The programs' own start and close-down, with no rate limit at all.
    for label, _, _, _, _ in TRANSFERS:
        for size in SIZES:
            cases.append((label, "random", size, UNLIMITED, 0))
    return cases, skipped


def shown_seconds(xfertime, size, option, baud, line_options):
    """The time the program shows for one size, in seconds."""
    output = subprocess.run([xfertime, "-size", str(size), option, "-%d" % baud] + line_options,
                            check=True, capture_output=True, text=True).stdout
    match = re.search(r"File size +\d+, +(\d+) minutes, +(\d+) seconds\.", output)
    return int(match.group(1)) * 60 + int(match.group(2))


def within_target(label, size, estimate, measured):
    """The line model's targets: the long Xmodem and Ymodem transfers within a
    tenth, the others within 15 % or one second."""
    ratio = estimate / measured
    if label in ("Xmodem", "Ymodem") and size >= 1000000:
        return 0.90 <= ratio <= 1.10
    return 0.85 <= ratio <= 1.15 or abs(estimate - measured) <= 1.0


def report_rows(xfertime, measured, cases):
    rows = []
    option_of = {label: option for label, option, _, _, _ in TRANSFERS}
    judged_of = {label: judged for label, _, _, _, judged in TRANSFERS}
    for case in cases:
        label, kind, size, baud, delay_ms = case
        if baud == UNLIMITED:
            continue
        result = measured.get(case_key(*case))
        if result is None:
            continue
        entries = [(label, option_of[label], judged_of[label] and kind == "random")]
        if label == "Xmodem":
            entries += [(name + "*", option, False) for name, option in STAND_INS]
        for shown_label, option, judged in entries:
            fixed = shown_seconds(xfertime, size, option, baud, [])
            line = shown_seconds(xfertime, size, option, baud,
                                 ["--rtt=%g" % (2 * delay_ms), "--frame=8N1"])
            seconds = result["seconds"]
            row = {"label": shown_label, "kind": kind, "size": size, "baud": baud, "delay_ms": delay_ms,
                   "seconds": seconds, "fixed": fixed, "line": line, "judged": judged,
                   "latest_ms": result.get("latest_ms", 0.0)}
            if seconds is not None:
                row["fixed_ratio"] = fixed / seconds
                row["line_ratio"] = line / seconds
                row["pass"] = within_target(label, size, line, seconds)
            rows.append(row)
    return rows


def print_table(rows, markdown):
    header = ["Protocol", "Data", "Bytes", "Baud", "RTT", "Measured", "Fixed", "Ratio", "Line", "Ratio", "Judged"]
    lines = []
    for row in rows:
        if row["seconds"] is None:
            measured, fixed_ratio, line_ratio, verdict = "failed", "-", "-", "failed" if row["judged"] else "-"
        else:
            measured = "%.1f" % row["seconds"]
            fixed_ratio, line_ratio = "%.2f" % row["fixed_ratio"], "%.2f" % row["line_ratio"]
            verdict = ("pass" if row["pass"] else "MISS") if row["judged"] else "-"
        lines.append([row["label"], row["kind"], str(row["size"]), str(row["baud"]), "%g" % (2 * row["delay_ms"]),
                      measured, str(row["fixed"]), fixed_ratio, str(row["line"]), line_ratio, verdict])
    if markdown:
        print("| " + " | ".join(header) + " |")
        print("|---|---|--:|--:|--:|--:|--:|--:|--:|--:|---|")
        for cells in lines:
            print("| " + " | ".join(cells) + " |")
        return
    widths = [max(len(cells[i]) for cells in lines + [header]) for i in range(len(header))]
    for cells in [header] + lines:
        print(" ".join(cell.ljust(widths[i]) if i < 2 else cell.rjust(widths[i]) for i, cell in enumerate(cells)))


def draw_chart(rows, path):
    """Estimate / measured against speed, one line per round trip, fixed model
    dashed and line model solid, one panel per protocol and size."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as pyplot
    matplotlib.rcParams["svg.hashsalt"] = "xfertime-accuracy"  # the same figures draw the same file
    panels = [(label, size) for size in SIZES for label in ("Xmodem", "Ymodem", "Kermit")]
    figure, axes = pyplot.subplots(2, 3, figsize=(12, 7), sharex=True)
    colours = {0: "tab:blue", 5: "tab:orange", 50: "tab:red"}
    for axis, (label, size) in zip(axes.flat, panels):
        axis.axhspan(0.90 if size >= 1000000 and label != "Kermit" else 0.85,
                     1.10 if size >= 1000000 and label != "Kermit" else 1.15, color="0.92")
        axis.axhline(1.0, color="0.6", linewidth=0.8)
        for delay_ms in DELAYS_MS:
            picked = sorted((row for row in rows
                             if row["label"] == label and row["kind"] == "random" and row["size"] == size
                             and row["delay_ms"] == delay_ms and row["seconds"] is not None),
                            key=lambda row: row["baud"])
            if not picked:
                continue
            speeds = [row["baud"] for row in picked]
            axis.plot(speeds, [row["line_ratio"] for row in picked], "-o", color=colours[delay_ms],
                      markersize=4, label="line, %g ms" % (2 * delay_ms))
            axis.plot(speeds, [row["fixed_ratio"] for row in picked], "--s", color=colours[delay_ms],
                      markersize=3, alpha=0.7, label="fixed, %g ms" % (2 * delay_ms))
        axis.set_xscale("log")
        axis.set_yscale("log")
        axis.set_title("%s, %s bytes" % (label, format(size, ",")), fontsize=10)
        axis.set_xticks([2400, 19200, 38400, 57600, 115200])
        axis.set_xticklabels(["2400", "19200", "38400", "57600", "115200"], rotation=45, fontsize=8)
        axis.set_ylim(0.1, 2.5)
        axis.minorticks_off()
        axis.set_yticks([0.1, 0.2, 0.5, 1, 2])
        axis.set_yticklabels(["0.1", "0.2", "0.5", "1", "2"])
        axis.grid(True, which="major", color="0.85", linewidth=0.5)
    for axis in axes[:, 0]:
        axis.set_ylabel("estimate / measured")
    for axis in axes[1, :]:
        axis.set_xlabel("speed (baud)")
    from matplotlib.lines import Line2D
    handles = [Line2D([], [], color=colours[delay_ms], linestyle=style, marker=marker, markersize=4,
                      label="%s, %g ms" % (model, 2 * delay_ms))
               for model, style, marker in (("line model", "-", "o"), ("fixed model", "--", "s"))
               for delay_ms in DELAYS_MS]
    figure.legend(handles=handles, loc="lower center", ncol=6, fontsize=8,
                  title="model, round trip (the grey band: the line model's target)")
    figure.suptitle("xfertime's estimates against transfers through a paced relay (random data, 8N1)")
    figure.tight_layout(rect=(0, 0.07, 1, 0.96))
    figure.savefig(path, metadata={"Date": None})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--xfertime", default=os.path.join(here, "..", "build", "xfertime"))
    parser.add_argument("--parallel", type=int, default=max(1, (os.cpu_count() or 2) * 3 // 4),
                        help="transfers run at once, each in its own process")
    parser.add_argument("--save", help="write each measurement to this JSON file as it finishes")
    parser.add_argument("--load", help="take the measurements in this JSON file; measure only the rest")
    parser.add_argument("--measure-only", action="store_true", help="measure, save and stop")
    parser.add_argument("--report-only", action="store_true", help="measure nothing: report what --load holds")
    parser.add_argument("--only", help="only the transfers whose key (such as Xmodem/random/20000/115200/0) "
                                       "matches this regular expression")
    parser.add_argument("--chart", help="draw the ratios into this SVG file")
    parser.add_argument("--quick", action="store_true", help="only 19200 and 115200 baud")
    parser.add_argument("--markdown", action="store_true", help="print the table in Markdown")
    parser.add_argument("--judged-only", action="store_true", help="print only the judged rows")
    parser.add_argument("--no-control", action="store_true",
                        help="leave out the transfers run again one at a time")
    arguments = parser.parse_args()

    cases, skipped = planned_cases(arguments.quick)
    if arguments.only:
        cases = [case for case in cases if re.search(arguments.only, case_key(*case))]
    measured = {}
    if arguments.load and os.path.exists(arguments.load):
        with open(arguments.load) as source:
            measured = json.load(source)
    missing = [] if arguments.report_only else [case for case in cases if case_key(*case) not in measured]
    missing.sort(key=lambda case: -rough_seconds(*case) if case[3] != UNLIMITED else 0)
    if missing:
        ensure_debian_packages()
        work = tempfile.mkdtemp(prefix="xfertime-accuracy-")
        files = {(kind, size): make_file(work, kind, size) for kind in ("random", "text") for size in SIZES}
        with ProcessPoolExecutor(max_workers=arguments.parallel) as pool:
            jobs = {pool.submit(measure_case, case, files[(case[1], case[2])], work): case for case in missing}
            for job in as_completed(jobs):
                case = jobs[job]
                measured[case_key(*case)] = job.result()
                print("measured %-32s %s" % (case_key(*case), measured[case_key(*case)]), file=sys.stderr,
                      flush=True)
                if arguments.save:
                    save_measured(arguments.save, measured)
        shutil.rmtree(work, ignore_errors=True)
    controls = [] if arguments.no_control or arguments.only else CONTROLS
    alone = [case for case in controls if "alone " + case_key(*case) not in measured]
    if alone and not arguments.report_only:
        work = tempfile.mkdtemp(prefix="xfertime-accuracy-")
        for case in alone:
            path = make_file(work, case[1], case[2])
            measured["alone " + case_key(*case)] = measure_case(case, path, work)
            print("alone %s %s" % (case_key(*case), measured["alone " + case_key(*case)]), file=sys.stderr,
                  flush=True)
            if arguments.save:
                save_measured(arguments.save, measured)
        shutil.rmtree(work, ignore_errors=True)
    if arguments.measure_only:
        return 0

    rows = report_rows(arguments.xfertime, measured, cases)
    rows.sort(key=lambda row: (ORDER.index(row["label"]), row["kind"], row["size"], row["baud"], row["delay_ms"]))
    unlimited = {(case[0], case[2]): measured.get(case_key(*case), {}).get("seconds")
                 for case in cases if case[3] == UNLIMITED}
    latest = max([row["latest_ms"] for row in rows] or [0.0])
    print("Relay: one byte per 10 bit-times each way plus the fixed delay; RTT = twice the delay, in ms")
    print("Machine: %s, %s, %d cores; Python %s; up to %d transfers at once"
          % (platform.machine(), platform.platform(), os.cpu_count(), platform.python_version(),
             arguments.parallel))
    print("Latest byte the relay wrote: %.1f ms past its due time" % latest)
    print("Ratio = estimate / measured; Fixed: xfertime -size; Line: the same with --rtt=RTT --frame=8N1")
    print("Unlimited (the programs' own start and close-down, no rate limit): " +
          ", ".join("%s %d bytes %s s" % (label, size, "failed" if seconds is None else "%.1f" % seconds)
                    for (label, size), seconds in sorted(unlimited.items())))
    for case in controls:
        together = measured.get(case_key(*case), {}).get("seconds")
        by_itself = measured.get("alone " + case_key(*case), {}).get("seconds")
        if together and by_itself:
            print("Side by side %.2f s, alone %.2f s (%.3f): %s" % (together, by_itself, together / by_itself,
                                                                  case_key(*case)))
    print_table([row for row in rows if row["judged"] or not arguments.judged_only], arguments.markdown)
    if skipped:
        print("Not run, expected to take over %d s: " % LONGEST_EXPECTED +
              "; ".join("%s %s %d bytes %d baud RTT %g" % (label, kind, size, baud, 2 * delay_ms)
                        for label, kind, size, baud, delay_ms in skipped))
    judged = [row for row in rows if row["judged"]]
    passed = [row for row in judged if row.get("pass")]
    print("Judged: %d, within target: %d" % (len(judged), len(passed)))
    if arguments.chart:
        draw_chart(rows, arguments.chart)
    missed = [row for row in judged if row["seconds"] is not None and not row["pass"]]
    if missed:
        print("Outside the target: " + "; ".join("%s %d bytes %d baud RTT %g: %.2f" % (
            row["label"], row["size"], row["baud"], 2 * row["delay_ms"], row["line_ratio"]) for row in missed))
    failed = [key for key, result in measured.items()
              if result.get("seconds") is None and not key.startswith("alone ")]
    return 0 if len(passed) == len(judged) and not failed else 1


if __name__ == "__main__":
    sys.exit(main())
