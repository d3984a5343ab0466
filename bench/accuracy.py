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
Installs lrzsz, ckermit and gkermit with apt-get when they are missing.

The newer cells send random files of 100,000 and 1,000,000 bytes with sz/rz
(Zmodem, with its defaults and with -8) and sx -k/rx -c (Xmodem-1K) at 115200
to 921600 baud, and 200,000 bytes with C-Kermit as sender to a C-Kermit or a
G-Kermit receiver over a grid of packet lengths and windows; C-Kermit needs a
terminal, so the Kermit cells run each program on a pseudo-terminal of its
own. Their estimates are given --rtt = twice the delay plus the relay's own
time per exchange, which each run measures first (a one-byte ping-pong
through the relay with no delay, less the two byte times).

    bench/accuracy.py [--xfertime build/xfertime] [--parallel 12]
                      [--save build/accuracy.json] [--load build/accuracy.json]
                      [--chart images/accuracy.svg] [--markdown] [--quick]
                      [--only REGEX] [--newer-only] [--measure-only] [--report-only]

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
import fcntl
import platform
import pty
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty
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

# The newer cells: each size at each speed with each of that speed's delays
# (ms each way).
LRZSZ_GRID = {"sizes": (100000, 1000000),
              "delays": {115200: (0, 5, 25), 230400: (0, 1, 5), 460800: (0, 1, 5), 921600: (0, 1, 5)}}
KERMIT_GRID = {"sizes": (200000,), "delays": {115200: (0, 5, 25), 921600: (0, 1, 5)}}
KERMIT_SLOW_GRID = {"sizes": (200000,), "delays": {19200: (0, 5, 25), 115200: (0, 5, 25), 921600: (0, 1, 5)}}


def c_kermit(settings, verb):
    """C-Kermit told everything in one -C list: a setting given beside an action
    option is applied only after the action. -H keeps its herald off the line;
    without 'set exit hangup off' it holds the line for half a second more."""
    return ["kermit", "-Y", "-B", "-q", "-H", "-C", ", ".join(["set exit hangup off"] + settings + [verb, "exit"])]


def c_kermit_pair(packet, window):
    """A C-Kermit sender and receiver with these settings; None leaves C-Kermit's
    own (which stream on this line)."""
    settings = [] if packet is None else ["set streaming off", "set window %d" % window]
    receiving = settings + ([] if packet is None else ["set receive packet-length %d" % packet])
    return c_kermit(settings, "send {file}"), c_kermit(receiving, "receive")


def line_transfer(label, options, programs, grid, family, judged=True, terminal=False, growth=1.04,
                  waits_every=None):
    """One newer cell: xfertime's options for it (the protocol first), the two
    programs, the grid, the wire checked for retransmissions as `family`, and
    for the rough time only, the characters per byte and the bytes per wait."""
    return {"label": label, "options": options, "sender": programs[0], "receiver": programs[1],
            "grid": grid, "family": family, "judged": judged, "terminal": terminal, "growth": growth,
            "waits_every": waits_every}


def kermit_cell(label, packet, window, options, receiver=None, grid=KERMIT_GRID):
    sender, c_receiver = c_kermit_pair(packet, window)
    return line_transfer(label, ["-k"] + options + ["--prefixing=cautious"], (sender, receiver or c_receiver),
                         grid, "kermit", terminal=True, growth=1.15,
                         waits_every=None if window is None else packet * window)


ZMODEM = (["sz", "-q", "{file}"], ["rz", "-q"])
LINE_TRANSFERS = [
    line_transfer("Zmodem", ["-z"], ZMODEM, LRZSZ_GRID, "zmodem"),
    # 8K subpackets are measured and shown beside the estimate of the defaults, not judged.
    line_transfer("Zmodem -8", ["-z"], (["sz", "-q", "-8", "{file}"], ZMODEM[1]), LRZSZ_GRID, "zmodem",
                  judged=False),
    line_transfer("Xmodem-1K", ["-x1k"], (["sx", "-q", "-k", "{file}"], ["rx", "-q", "-c", "{name}"]), LRZSZ_GRID,
                  "xmodem", growth=1.005, waits_every=1024),
    kermit_cell("C-Kermit 90 w1", 90, 1, ["--packet=90", "--window=1"]),
    kermit_cell("C-Kermit 1000 w1", 1000, 1, ["--packet=1000", "--window=1"]),
    kermit_cell("C-Kermit 1000 w5", 1000, 5, ["--packet=1000", "--window=5"], grid=KERMIT_SLOW_GRID),
    kermit_cell("C-Kermit 4000 w1", 4000, 1, ["--packet=4000", "--window=1"]),
    kermit_cell("C-Kermit 4000 w30", 4000, 30, ["--packet=4000", "--window=30"]),
    # C-Kermit's own settings (4000-character packets, a window of 30) stream on this line.
    kermit_cell("C-Kermit defaults", None, None, ["--packet=4000"]),
    line_transfer("C-Kermit streaming", ["-k", "--packet=4000", "--prefixing=cautious"],
                  (c_kermit(["set streaming on"], "send {file}"), c_kermit(["set streaming on"], "receive")),
                  KERMIT_GRID, "kermit", terminal=True, growth=1.15),
    # G-Kermit has no sliding windows: the sender stops and waits.
    kermit_cell("G-Kermit 94", 94, 1, ["--packet=94", "--window=1"],
                receiver=["gkermit", "-q", "-i", "-e", "94", "-r"], grid=KERMIT_SLOW_GRID),
    kermit_cell("G-Kermit 1000", 1000, 1, ["--packet=1000", "--window=1"],
                receiver=["gkermit", "-q", "-i", "-e", "1000", "-r"]),
]
LINE_LABELS = {record["label"]: record for record in LINE_TRANSFERS}
CONTROLS += [("Zmodem", "random", 1000000, 921600, 0), ("Xmodem-1K", "random", 1000000, 115200, 5),
             ("C-Kermit 1000 w5", "random", 200000, 115200, 5)]
ORDER = ["Xmodem", "Rxmodem*", "Telink*", "Ymodem", "Kermit", "Kermit 94"] + [record["label"] for record in LINE_TRANSFERS]
# Short packets at the fastest speed with almost no delay are ruled by the
# programs' own processing per packet: reported, not judged.
SHORT_PACKET = 94
UNJUDGED_SHORT = (921600, 2)
TERMINAL_SPEEDS = {19200: termios.B19200, 115200: termios.B115200, 230400: termios.B230400,
                   460800: termios.B460800, 921600: termios.B921600}


def ensure_debian_packages():
    wanted = {"sx": "lrzsz", "rx": "lrzsz", "sb": "lrzsz", "rb": "lrzsz", "sz": "lrzsz", "rz": "lrzsz",
              "gkermit": "gkermit", "kermit": "ckermit"}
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

    def __init__(self, source, destination, baud, delay, terminal=False):
        self.source = source
        self.destination = destination
        self.byte_time = 10.0 / baud
        self.delay = delay
        # A pseudo-terminal's master never reads end of file while the relay
        # holds the program's side open: the program's end is told instead.
        self.terminal = terminal
        self.source_ended = threading.Event()
        self.queue = deque()  # (delivery time, byte value)
        self.condition = threading.Condition()
        self.source_closed = False
        self.last_delivery = 0.0
        self.carried = 0
        self.record = bytearray()  # every byte carried, for the retransmission check
        self.latest = 0.0  # seconds past its due time of the latest byte written
        self.reader = threading.Thread(target=self.read_loop, daemon=True)
        self.writer = threading.Thread(target=self.write_loop, daemon=True)

    def start(self):
        self.reader.start()
        self.writer.start()

    def read_chunk(self):
        """The next bytes from the source; empty at its end. A terminal's end is
        a fifth of a second of silence after its program has ended (its last
        bytes reach the master a little after the program writes them)."""
        if self.terminal:
            while True:
                ended = self.source_ended.is_set()
                readable, _, _ = select.select([self.source], [], [], 0.2 if ended else 0.02)
                if readable:
                    break
                if ended:
                    return b""
        try:
            return os.read(self.source, 4096)
        except OSError:
            return b""

    def read_loop(self):
        while True:
            chunk = self.read_chunk()
            now = time.monotonic()
            self.record += chunk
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
        if self.terminal:
            return  # the relay closes both terminals when both programs have ended
        try:
            os.close(self.destination)
        except OSError:
            pass


def open_terminal(baud):
    """A pseudo-terminal in raw mode at the given speed: (the relay's side, the
    program's side)."""
    relay_side, program_side = pty.openpty()
    tty.setraw(program_side)
    attributes = termios.tcgetattr(program_side)
    attributes[4] = attributes[5] = TERMINAL_SPEEDS.get(baud, termios.B921600)
    termios.tcsetattr(program_side, termios.TCSANOW, attributes)
    return relay_side, program_side


def take_terminal():
    """In the child: its standard input becomes its controlling terminal."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def relay_run(sender, receiver, sender_directory, receive_directory, baud, delay, timeout, log, terminal=False):
    """Runs two programs joined through the relay, by pipes or, with terminal,
    by a pseudo-terminal each. Returns the seconds until both ended (None when
    the time limit ended them), the two processes and the two directions."""
    if terminal:
        sender_relay_side, sender_side = open_terminal(baud)
        receiver_relay_side, receiver_side = open_terminal(baud)
        sender_ends = (sender_side, sender_side)
        receiver_ends = (receiver_side, receiver_side)
        forward_ends = (sender_relay_side, receiver_relay_side)
        backward_ends = (receiver_relay_side, sender_relay_side)
        to_close_now, to_close_after = [], [sender_side, receiver_side, sender_relay_side, receiver_relay_side]
        child_setup = take_terminal
    else:
        sender_in, relay_to_sender = os.pipe()
        sender_to_relay, sender_out = os.pipe()
        receiver_in, relay_to_receiver = os.pipe()
        receiver_to_relay, receiver_out = os.pipe()
        sender_ends = (sender_in, sender_out)
        receiver_ends = (receiver_in, receiver_out)
        forward_ends = (sender_to_relay, relay_to_receiver)
        backward_ends = (receiver_to_relay, relay_to_sender)
        to_close_now, to_close_after = [sender_in, sender_out, receiver_in, receiver_out], [sender_to_relay,
                                                                                           receiver_to_relay]
        child_setup = None
    start = time.monotonic()
    sending = subprocess.Popen(sender, stdin=sender_ends[0], stdout=sender_ends[1], stderr=log,
                               cwd=sender_directory, preexec_fn=child_setup)
    receiving = subprocess.Popen(receiver, stdin=receiver_ends[0], stdout=receiver_ends[1], stderr=log,
                                 cwd=receive_directory, preexec_fn=child_setup)
    for descriptor in to_close_now:
        os.close(descriptor)
    forward = PacedDirection(*forward_ends, baud, delay, terminal)
    backward = PacedDirection(*backward_ends, baud, delay, terminal)
    for direction in (forward, backward):
        direction.start()
    elapsed = None
    try:
        receiving.wait(timeout=timeout)
        backward.source_ended.set()
        sending.wait(timeout=60)
        forward.source_ended.set()
        elapsed = time.monotonic() - start
    except subprocess.TimeoutExpired:
        sending.kill()
        receiving.kill()
        sending.wait()
        receiving.wait()
    for direction in (forward, backward):
        direction.source_ended.set()
        direction.reader.join(timeout=5)
        with direction.condition:
            direction.source_closed = True
            direction.condition.notify()
        direction.writer.join(timeout=5)
    for descriptor in to_close_after:
        os.close(descriptor)
    return elapsed, sending, receiving, forward, backward


def timed_transfer(sender, receiver, source_file, baud, delay, timeout, work, terminal=False, abort_ok=False):
    """Runs one transfer through the relay. Returns a dict with the seconds
    (None on failure), the bytes carried each way and the relay's lateness;
    the two directions are returned beside it. With abort_ok a receiver that
    aborts (SIGABRT) still passes when the file arrived whole: the result says
    so, and its seconds run until the sender ended."""
    receive_directory = tempfile.mkdtemp(dir=work)
    name = "received.bin"
    sender = [word.replace("{file}", source_file) for word in sender]
    receiver = [word.replace("{name}", name) for word in receiver]
    log = open(receive_directory + ".log", "wb")  # the programs' progress messages
    elapsed, sending, receiving, forward, backward = relay_run(
        sender, receiver, os.path.dirname(source_file), receive_directory, baud, delay, timeout, log, terminal)
    log.close()
    result = {"seconds": None}
    if elapsed is None:
        result["timed_out"] = True
    result.update(sent_bytes=forward.carried, answer_bytes=backward.carried,
                  latest_ms=1000.0 * max(forward.latest, backward.latest))
    if result.get("timed_out"):
        return result, forward, backward
    received = os.listdir(receive_directory)
    # The sender then ends on the receiver's cancel, with a status of its own.
    aborted = abort_ok and receiving.returncode == -signal.SIGABRT
    if (sending.returncode != 0 or receiving.returncode != 0) and not aborted or len(received) != 1:
        return result, forward, backward
    if aborted:
        result["receiver_aborted"] = True
    with open(source_file, "rb") as sent, open(os.path.join(receive_directory, received[0]), "rb") as got:
        sent_bytes, got_bytes = sent.read(), got.read()
    # Xmodem has no length field: the last block arrives padded with SUB bytes.
    if got_bytes[:len(sent_bytes)] != sent_bytes or got_bytes[len(sent_bytes):].strip(b"\x1a"):
        return result, forward, backward
    result["seconds"] = elapsed
    return result, forward, backward


# One side sends a byte and waits for it to come back, the other sends back
# what it reads; the sender writes the median round trip, in seconds, to a file.
PING_PONG = """import os, sys, time
role, count = sys.argv[1], int(sys.argv[2])
trips = []
for _ in range(count):
    start = time.monotonic()
    if role == "send":
        os.write(1, b"x")
    if not os.read(0, 1):
        break
    if role == "echo":
        os.write(1, b"x")
    trips.append(time.monotonic() - start)
if role == "send":
    trips.sort()
    with open(sys.argv[3], "w") as out:
        out.write(repr(trips[len(trips) // 2]))
"""


def relay_exchange_ms(baud, terminal, work, count=300):
    """The relay's own time per exchange at this speed: the median round trip
    of one byte through it with no delay, less the two bytes' own times."""
    out = os.path.join(work, "ping-%d-%s" % (baud, "terminal" if terminal else "pipe"))
    with open(out + ".log", "wb") as log:
        relay_run([sys.executable, "-c", PING_PONG, "send", str(count), out],
                  [sys.executable, "-c", PING_PONG, "echo", str(count)], work, work, baud, 0.0, 60, log, terminal)
    with open(out) as source:
        return 1000.0 * (float(source.read()) - 2 * 10.0 / baud)


def kermit_packets(wire):
    """(sequence number, type) of each Kermit packet on one direction's wire:
    every prefixing set prefixes SOH, so it marks packets only."""
    packets, position = [], wire.find(b"\x01")
    while 0 <= position < len(wire) - 3:
        packets.append((wire[position + 2] - 32, chr(wire[position + 3])))
        position = wire.find(b"\x01", position + 1)
    return packets


def retransmissions(family, forward, backward):
    """How many times the wire shows a block, packet or subpacket sent again or
    refused: a NAK (Xmodem-1K), a ZRPOS past the first or a ZNAK (Zmodem), a
    NAK packet or a data packet whose number was among the last 31 (Kermit)."""
    if family == "xmodem":
        return backward.count(b"\x15")
    if family == "zmodem":
        return max(0, backward.count(b"\x18B09") - 1) + backward.count(b"\x18B06")
    refused = sum(1 for _, kind in kermit_packets(backward) if kind == "N")
    recent, again = deque(maxlen=31), 0
    for number, kind in kermit_packets(forward):
        if kind == "D":
            again += number in recent
            recent.append(number)
    return refused + again


def rough_seconds(label, kind, size, baud, delay_ms):
    """What a transfer should take, roughly: for the time limit and the order
    of the runs, never for a reported figure."""
    record = LINE_LABELS.get(label)
    if record is not None:
        exchanges = 10 + (size / record["waits_every"] if record["waits_every"] else 0)
        return 3 + size * record["growth"] * 10 / baud + exchanges * (2 * delay_ms / 1000.0 + 0.002)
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


def measure_case(case, path, work, relay_ms=None):
    """One transfer of the case's file through the relay, with a time limit
    scaled to what it should take. A newer cell's result also holds the
    retransmissions its wire shows and the relay's own time per exchange
    measured at the start of the run."""
    label, _, _, baud, delay_ms = case
    record = LINE_LABELS.get(label)
    if record is None:
        sender, receiver = next((sender, receiver) for name, _, sender, receiver, _ in TRANSFERS if name == label)
        return timed_transfer(sender, receiver, path, baud, delay_ms / 1000.0, 60 + 2 * rough_seconds(*case),
                              work)[0]
    result, forward, backward = timed_transfer(record["sender"], record["receiver"], path, baud, delay_ms / 1000.0,
                                               60 + 2 * rough_seconds(*case), work, record["terminal"],
                                               record["family"] == "zmodem")
    result["retransmissions"] = retransmissions(record["family"], bytes(forward.record), bytes(backward.record))
    if relay_ms is not None:
        result["relay_ms"] = relay_ms
    return result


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
    for record in LINE_TRANSFERS:
        for size in record["grid"]["sizes"]:
            for baud, delays in sorted(record["grid"]["delays"].items()):
                if quick and baud not in (19200, 115200):
                    continue
                for delay_ms in delays:
                    case = (record["label"], "random", size, baud, delay_ms)
                    (skipped if rough_seconds(*case) > LONGEST_EXPECTED else cases).append(case)
    # The programs' own start and close-down, with no rate limit at all.
    for label, _, _, _, _ in TRANSFERS:
        for size in SIZES:
            cases.append((label, "random", size, UNLIMITED, 0))
    for record in LINE_TRANSFERS:
        for size in record["grid"]["sizes"]:
            cases.append((record["label"], "random", size, UNLIMITED, 0))
    return cases, skipped


def relay_key(baud, terminal):
    return "relay %s %d" % ("terminal" if terminal else "pipe", baud)


def relay_of(measured, case):
    """The relay's own time per exchange (ms) for a newer case's speed and
    line, as measured at the start of this run; None for the first cells."""
    record = LINE_LABELS.get(case[0])
    if record is None or case[3] == UNLIMITED:
        return None
    return measured[relay_key(case[3], record["terminal"])]["ms"]


def measure_relay(cases, measured, work):
    """The relay's own time per exchange at each speed and kind of line the
    newer cases use, measured now, one at a time, before any transfer."""
    wanted = sorted({(baud, LINE_LABELS[label]["terminal"]) for label, _, _, baud, _ in cases
                     if label in LINE_LABELS and baud != UNLIMITED})
    for baud, terminal in wanted:
        measured[relay_key(baud, terminal)] = {"ms": relay_exchange_ms(baud, terminal, work)}
        print("relay %s" % measured[relay_key(baud, terminal)], relay_key(baud, terminal), file=sys.stderr,
              flush=True)


def shown_seconds(xfertime, size, option, baud, line_options):
    """The time the program shows for one size, in seconds."""
    output = subprocess.run([xfertime, "-size", str(size), option, "-%d" % baud] + line_options,
                            check=True, capture_output=True, text=True).stdout
    match = re.search(r"File size +\d+, +(\d+) minutes, +(\d+) seconds\.", output)
    return int(match.group(1)) * 60 + int(match.group(2))


PROTOCOL_NAMES = {"-z": "Zmodem", "-x1k": "Xmodem-1K", "-k": "Kermit"}


def estimate_seconds(xfertime, size, options, baud):
    """The time the program shows for one size with these options, in seconds;
    None where it does not take them: it refuses an option it does not know,
    tells on standard error that it ignored one, or its totals line does not
    name the protocol and the packet length and window given."""
    completed = subprocess.run([xfertime, "-size", str(size), "-s"] + options + ["-%d" % baud],
                               capture_output=True, text=True)
    match = re.search(r"File size +\d+, +(\d+) minutes, +(\d+) seconds\.", completed.stdout)
    totals = re.search(r"^--- (.*) transmit time \((.*)\) is:", completed.stdout, re.MULTILINE)
    if completed.returncode != 0 or completed.stderr or match is None or totals is None:
        return None
    named = [option.lstrip("-").replace("=", " ") for option in options if option.startswith(("--packet=", "--window="))]
    if totals.group(1) != PROTOCOL_NAMES[options[0]] or not all(name in totals.group(2) for name in named):
        return None
    return int(match.group(1)) * 60 + int(match.group(2))


def within_target(label, size, estimate, measured):
    """The line model's targets: the long transfers within a tenth (all but
    G-Kermit's of the first cells), the others within 15 % or one second."""
    ratio = estimate / measured
    if (label in ("Xmodem", "Ymodem") or label in LINE_LABELS) and size >= 1000000:
        return 0.90 <= ratio <= 1.10
    return 0.85 <= ratio <= 1.15 or abs(estimate - measured) <= 1.0


def packet_option(record):
    return next((int(option.split("=")[1]) for option in record["options"] if option.startswith("--packet=")), None)


def unjudged_because(record, result, baud, delay_ms):
    """Why a newer cell's transfer is reported but not judged, or None."""
    if not record["judged"]:
        return "not modelled"
    if result.get("retransmissions"):
        return "retransmitted %d" % result["retransmissions"]
    packet = packet_option(record)
    if packet is not None and packet <= SHORT_PACKET and baud >= UNJUDGED_SHORT[0] and delay_ms < UNJUDGED_SHORT[1]:
        return "short packets, fast line"
    return None


def line_row(xfertime, measured, case, result):
    """A newer cell's row: its estimates given --rtt = twice the delay plus the
    relay's own time per exchange measured at the start of its run."""
    label, kind, size, baud, delay_ms = case
    record = LINE_LABELS[label]
    relay_ms = result.get("relay_ms", measured.get(relay_key(baud, record["terminal"]), {}).get("ms", 0.0))
    fixed = estimate_seconds(xfertime, size, record["options"][:1], baud)
    line = estimate_seconds(xfertime, size, record["options"] + ["--rtt=%.3f" % (2 * delay_ms + relay_ms),
                                                                 "--frame=8N1"], baud)
    note = unjudged_because(record, result, baud, delay_ms)
    seconds = result["seconds"]
    told = note or ("no estimate" if line is None else "")
    if result.get("receiver_aborted"):
        told = ", ".join(filter(None, [told, "rz aborted after the last byte: time until the sender ended"]))
    row = {"label": label, "kind": kind, "size": size, "baud": baud, "delay_ms": delay_ms, "seconds": seconds,
           "fixed": fixed, "line": line, "judged": note is None, "note": told,
           "relay_ms": relay_ms, "latest_ms": result.get("latest_ms", 0.0)}
    if seconds is not None:
        row["fixed_ratio"] = None if fixed is None else fixed / seconds
        row["line_ratio"] = None if line is None else line / seconds
        row["pass"] = line is not None and within_target(label, size, line, seconds)
    return row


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
        if label in LINE_LABELS:
            rows.append(line_row(xfertime, measured, case, result))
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
                   "seconds": seconds, "fixed": fixed, "line": line, "judged": judged, "note": "",
                   "latest_ms": result.get("latest_ms", 0.0)}
            if seconds is not None:
                row["fixed_ratio"] = fixed / seconds
                row["line_ratio"] = line / seconds
                row["pass"] = within_target(label, size, line, seconds)
            rows.append(row)
    return rows


def shown(value, form):
    return "-" if value is None else form % value


def print_table(rows, markdown):
    header = ["Protocol", "Data", "Bytes", "Baud", "RTT", "Measured", "Fixed", "Ratio", "Line", "Ratio", "Judged",
              "Note"]
    lines = []
    for row in rows:
        if row["seconds"] is None:
            measured, fixed_ratio, line_ratio, verdict = "failed", "-", "-", "failed" if row["judged"] else "-"
        else:
            measured = "%.1f" % row["seconds"]
            fixed_ratio, line_ratio = shown(row["fixed_ratio"], "%.2f"), shown(row["line_ratio"], "%.2f")
            verdict = ("pass" if row["pass"] else "MISS" if row["line"] is not None else "n/a") if row["judged"] else "-"
        lines.append([row["label"], row["kind"], str(row["size"]), str(row["baud"]), "%g" % (2 * row["delay_ms"]),
                      measured, shown(row["fixed"], "%d"), fixed_ratio, shown(row["line"], "%d"), line_ratio, verdict,
                      row["note"]])
    if markdown:
        print("| " + " | ".join(header) + " |")
        print("|---|---|--:|--:|--:|--:|--:|--:|--:|--:|---|---|")
        for cells in lines:
            print("| " + " | ".join(cells) + " |")
        return
    widths = [max(len(cells[i]) for cells in lines + [header]) for i in range(len(header))]
    for cells in [header] + lines:
        print(" ".join(cell.ljust(widths[i]) if i < 2 or i == len(header) - 1 else cell.rjust(widths[i])
                       for i, cell in enumerate(cells)).rstrip())


def print_summary(rows, markdown=False):
    """Per protocol, the judged rows' line-model ratios: how many, the least,
    the median and the most, and how many are within their targets."""
    if markdown:
        print("| Protocol | Judged | Within target | Min | Median | Max |")
        print("|---|--:|--:|--:|--:|--:|")
    else:
        print("Line model / measured, judged rows with an estimate, per protocol: n, within target, min, median, max")
    for label in ORDER:
        picked = [row for row in rows if row["label"] == label and row["judged"]
                  and row["seconds"] is not None and row.get("line_ratio") is not None]
        ratios = sorted(row["line_ratio"] for row in picked)
        if not ratios:
            continue
        middle = len(ratios) // 2
        median = ratios[middle] if len(ratios) % 2 else (ratios[middle - 1] + ratios[middle]) / 2
        within = sum(1 for row in picked if row["pass"])
        if markdown:
            print("| %s | %d | %d | %.2f | %.2f | %.2f |" % (label, len(ratios), within, ratios[0], median, ratios[-1]))
        else:
            print("  %-20s %3d %3d  %.2f  %.2f  %.2f" % (label, len(ratios), within, ratios[0], median, ratios[-1]))


def draw_chart(rows, path):
    """Estimate / measured against speed, one line per round trip, fixed model
    dashed and line model solid, one panel per protocol and size."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as pyplot
    matplotlib.rcParams["svg.hashsalt"] = "xfertime-accuracy"  # the same figures draw the same file
    panels = [(label, size) for size in SIZES for label in ("Xmodem", "Ymodem", "Kermit")]
    newer = [row for row in rows if row["label"] in LINE_LABELS and row.get("line_ratio") is not None]
    if newer:
        figure, all_axes = pyplot.subplots(3, 3, figsize=(12, 10.5))
        axes = all_axes[:2]
    else:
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
        if newer:
            axis.set_xlim(2000, 140000)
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
    if newer:
        draw_newer_panels(all_axes[2], newer)
    figure.legend(handles=handles, loc="lower center", ncol=6, fontsize=8,
                  title="model, round trip (the grey band: the line model's target)")
    figure.suptitle("xfertime's estimates against transfers through a paced relay (random data, 8N1)")
    figure.tight_layout(rect=(0, 0.07 if not newer else 0.05, 1, 0.96))
    figure.savefig(path, metadata={"Date": None})


NEWER_COLOURS = {0: "tab:blue", 1: "tab:green", 5: "tab:orange", 25: "tab:red"}


def draw_newer_panels(axes, rows):
    """The newer cells' line model only: Zmodem and Xmodem-1K of 1,000,000 bytes
    against speed, one line per delay; the Kermit cells of 200,000 bytes side by
    side, a mark per speed and delay (hollow: reported, not judged)."""
    for axis, label in zip(axes[:2], ("Zmodem", "Xmodem-1K")):
        axis.axhspan(0.90, 1.10, color="0.92")
        axis.axhline(1.0, color="0.6", linewidth=0.8)
        for delay_ms, colour in NEWER_COLOURS.items():
            picked = sorted((row for row in rows if row["label"] == label and row["size"] == 1000000
                             and row["delay_ms"] == delay_ms and row["seconds"] is not None),
                            key=lambda row: row["baud"])
            if picked:
                axis.plot([row["baud"] for row in picked], [row["line_ratio"] for row in picked], "-o",
                          color=colour, markersize=4)
        axis.set_xscale("log")
        axis.set_xlim(100000, 1050000)
        axis.set_title("%s, 1,000,000 bytes (line model)" % label, fontsize=10)
        axis.set_xticks([115200, 230400, 460800, 921600])
        axis.set_xticklabels(["115200", "230400", "460800", "921600"], rotation=45, fontsize=8)
        axis.minorticks_off()
        axis.set_ylim(0.5, 1.5)
        axis.set_xlabel("speed (baud)")
        axis.grid(True, which="major", color="0.85", linewidth=0.5)
    axes[0].set_ylabel("estimate / measured")
    axis = axes[2]
    cells = [record["label"] for record in LINE_TRANSFERS if record["family"] == "kermit"]
    axis.axhspan(0.85, 1.15, color="0.92")
    axis.axhline(1.0, color="0.6", linewidth=0.8)
    speeds = sorted({row["baud"] for row in rows if row["label"] in cells})
    delays = list(NEWER_COLOURS)
    for row in rows:
        if row["label"] not in cells or row["seconds"] is None:
            continue
        x = (cells.index(row["label"]) + (speeds.index(row["baud"]) - (len(speeds) - 1) / 2) * 0.25
             + (delays.index(row["delay_ms"]) - 1.5) * 0.05)
        colour = NEWER_COLOURS.get(row["delay_ms"], "black")
        axis.plot([x], [row["line_ratio"]], "o", markersize=4, color=colour,
                  markerfacecolor=colour if row["judged"] else "none")
    axis.set_xticks(range(len(cells)))
    axis.set_xticklabels([cell.replace("C-Kermit ", "C ").replace("G-Kermit ", "G ") for cell in cells],
                         rotation=60, fontsize=7)
    axis.set_ylim(0.5, 1.5)
    axis.set_title("Kermit, 200,000 bytes (line model)", fontsize=10)
    axis.set_xlabel("cell; in each, %s baud left to right" % ", ".join(str(speed) for speed in speeds), fontsize=8)
    axis.grid(True, which="major", color="0.85", linewidth=0.5)
    from matplotlib.lines import Line2D
    axis.legend(handles=[Line2D([], [], color=colour, marker="o", linestyle="", markersize=4,
                                label="%g ms each way" % delay_ms) for delay_ms, colour in NEWER_COLOURS.items()],
                fontsize=7, loc="lower left", ncol=2)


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
    parser.add_argument("--newer-only", action="store_true",
                        help="only the newer cells (Zmodem, Xmodem-1K, C-Kermit and G-Kermit receivers) and their "
                             "controls")
    parser.add_argument("--no-control", action="store_true",
                        help="leave out the transfers run again one at a time")
    arguments = parser.parse_args()

    cases, skipped = planned_cases(arguments.quick)
    if arguments.only:
        cases = [case for case in cases if re.search(arguments.only, case_key(*case))]
    if arguments.newer_only:
        cases = [case for case in cases if case[0] in LINE_LABELS]
        skipped = [case for case in skipped if case[0] in LINE_LABELS]
    measured = {}
    if arguments.load and os.path.exists(arguments.load):
        with open(arguments.load) as source:
            measured = json.load(source)
    missing = [] if arguments.report_only else [case for case in cases if case_key(*case) not in measured]
    missing.sort(key=lambda case: -rough_seconds(*case) if case[3] != UNLIMITED else 0)
    controls = [] if arguments.no_control or arguments.only else CONTROLS
    if arguments.newer_only:
        controls = [case for case in controls if case[0] in LINE_LABELS]
    alone = [case for case in controls if "alone " + case_key(*case) not in measured]
    if (missing or alone) and not arguments.report_only:
        ensure_debian_packages()
        work = tempfile.mkdtemp(prefix="xfertime-accuracy-")
        measure_relay(missing + alone, measured, work)
        shutil.rmtree(work, ignore_errors=True)
    if missing:
        work = tempfile.mkdtemp(prefix="xfertime-accuracy-")
        files = {(kind, size): make_file(work, kind, size) for kind, size in sorted({case[1:3] for case in missing})}
        with ProcessPoolExecutor(max_workers=arguments.parallel) as pool:
            jobs = {pool.submit(measure_case, case, files[(case[1], case[2])], work, relay_of(measured, case)): case
                    for case in missing}
            for job in as_completed(jobs):
                case = jobs[job]
                measured[case_key(*case)] = job.result()
                print("measured %-32s %s" % (case_key(*case), measured[case_key(*case)]), file=sys.stderr,
                      flush=True)
                if arguments.save:
                    save_measured(arguments.save, measured)
        shutil.rmtree(work, ignore_errors=True)
    if alone and not arguments.report_only:
        work = tempfile.mkdtemp(prefix="xfertime-accuracy-")
        for case in alone:
            path = make_file(work, case[1], case[2])
            measured["alone " + case_key(*case)] = measure_case(case, path, work, relay_of(measured, case))
            print("alone %s %s" % (case_key(*case), measured["alone " + case_key(*case)]), file=sys.stderr,
                  flush=True)
            if arguments.save:
                save_measured(arguments.save, measured)
        shutil.rmtree(work, ignore_errors=True)
    if arguments.measure_only:
        return 0

    rows = report_rows(arguments.xfertime, measured, cases)
    rows.sort(key=lambda row: (ORDER.index(row["label"]), row["kind"], row["size"], row["baud"], row["delay_ms"]))
    unlimited = {(case[0], case[2]): measured[case_key(*case)].get("seconds")
                 for case in cases if case[3] == UNLIMITED and case_key(*case) in measured}
    latest = max([row["latest_ms"] for row in rows] or [0.0])
    say = print if not arguments.markdown else (lambda text: print("- " + text))
    say("Relay: one byte per 10 bit-times each way plus the fixed delay; RTT = twice the delay, in ms")
    say("Machine: %s, %s, %d cores; Python %s; up to %d transfers at once"
          % (platform.machine(), platform.platform(), os.cpu_count(), platform.python_version(),
             arguments.parallel))
    say("Latest byte the relay wrote: %.1f ms past its due time" % latest)
    say("Ratio = estimate / measured; Fixed: xfertime -size; Line: the same with --rtt=RTT --frame=8N1")
    relays = sorted((key, result["ms"]) for key, result in measured.items() if key.startswith("relay "))
    say("The newer cells (%s) are given --rtt=RTT plus the relay's own time per exchange, measured at the "
          "start of the run (a one-byte ping-pong through the relay with no delay, less the two byte times): %s"
          % (", ".join(record["label"] for record in LINE_TRANSFERS),
             ", ".join("%s %.3f ms" % (key[len("relay "):], ms) for key, ms in relays) or "none measured"))
    say("Unlimited (the programs' own start and close-down, no rate limit): " +
          ", ".join("%s %d bytes %s" % (label, size, "failed" if seconds is None else "%.1f s" % seconds)
                    for (label, size), seconds in sorted(unlimited.items())))
    for case in controls:
        together = measured.get(case_key(*case), {}).get("seconds")
        by_itself = measured.get("alone " + case_key(*case), {}).get("seconds")
        if together and by_itself:
            say("Side by side %.2f s, alone %.2f s (%.3f): %s" % (together, by_itself, together / by_itself,
                                                                  case_key(*case)))
    if arguments.markdown:
        print()
    print_table([row for row in rows if row["judged"] or not arguments.judged_only], arguments.markdown)
    if arguments.markdown:
        print()
    if skipped:
        say("Not run, expected to take over %d s: " % LONGEST_EXPECTED +
              "; ".join("%s %s %d bytes %d baud RTT %g" % (label, kind, size, baud, 2 * delay_ms)
                        for label, kind, size, baud, delay_ms in skipped))
    judged = [row for row in rows if row["judged"]]
    passed = [row for row in judged if row.get("pass")]
    say("Judged: %d, within target: %d" % (len(judged), len(passed)))
    if arguments.markdown:
        print()
    print_summary(rows, arguments.markdown)
    if arguments.markdown:
        print()
    reported = [row for row in rows if row["label"] in LINE_LABELS and not row["judged"]]
    if reported:
        groups = {}
        for row in reported:
            groups.setdefault((row["label"], row["note"]), []).append(
                "%d bytes %d baud RTT %g" % (row["size"], row["baud"], 2 * row["delay_ms"]))
        say("Reported, not judged: " + "; ".join(
            "%s, %s: %s" % (label, note, ", ".join(cells) if len(cells) <= 4 else "all %d" % len(cells))
            for (label, note), cells in groups.items()))
    if arguments.chart:
        draw_chart(rows, arguments.chart)
    missed = [row for row in judged if row["seconds"] is not None and not row["pass"] and row["line"] is not None]
    unestimated = [row for row in judged if row["line"] is None]
    if unestimated:
        say("No estimate (the program does not take the options) for %d judged rows" % len(unestimated))
    if missed:
        say("Outside the target: " + "; ".join("%s %d bytes %d baud RTT %g: %s" % (
            row["label"], row["size"], row["baud"], 2 * row["delay_ms"], shown(row["line_ratio"], "%.2f"))
            for row in missed))
    failed = [key for key, result in measured.items()
              if result.get("seconds") is None and not key.startswith(("alone ", "relay "))]
    if failed:
        say("Failed: " + "; ".join(sorted(failed)))
    return 0 if len(passed) == len(judged) and not failed else 1


if __name__ == "__main__":
    sys.exit(main())
