#!/usr/bin/env python3
"""Measures how close xfertime's estimates come to real transfers.

Sends a 20,000-byte random file and a 20,000-byte text file with Debian's
protocol programs (lrzsz's sx/rx and sb/rb, gkermit) through a relay that
carries one byte per 10 bit-times of the chosen baud in each direction, times
each transfer and prints it beside `xfertime -size` for the same protocol and
speed. Installs lrzsz and gkermit with apt-get when they are missing.

    bench/accuracy.py [--xfertime build/xfertime] [--baud 2400 --baud 19200]
                      [--delay-ms 0] [--markdown]
"""

import argparse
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
from concurrent.futures import ProcessPoolExecutor

FILE_SIZE = 20000

# (label, xfertime option, sender command, receiver command). "{file}" is the
# path of the file to send; the receiver runs in an empty directory and
# "{name}" is the name it stores the file under.
TRANSFERS = [
    ("Xmodem", "-x", ["sx", "-q", "{file}"], ["rx", "-q", "{name}"]),
    # sb sends 128-byte blocks unless told otherwise; Ymodem's are 1024 bytes.
    ("Ymodem", "-y", ["sb", "-q", "-k", "{file}"], ["rb", "-q"]),
    ("Kermit", "-k", ["gkermit", "-q", "-i", "-s", "{file}"], ["gkermit", "-q", "-i", "-w", "-r"]),
    ("Kermit 94/stop-and-wait", "-k",
     ["gkermit", "-q", "-i", "-S", "-e", "94", "-s", "{file}"],
     ["gkermit", "-q", "-i", "-S", "-e", "94", "-w", "-r"]),
]
UNLIMITED = 10 ** 9
NO_IMPLEMENTATION = [("Rxmodem", "-r"), ("Telink", "-t")]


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
    """

    def __init__(self, source, destination, baud, delay):
        self.source = source
        self.destination = destination
        self.byte_time = 10.0 / baud
        self.delay = delay
        self.queue = deque()  # (delivery time, byte chunk of one byte)
        self.condition = threading.Condition()
        self.source_closed = False
        self.last_delivery = 0.0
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
                    while self.queue and self.queue[0][0] <= now:
                        ready.append(self.queue.popleft()[1])
            if not ready:
                time.sleep(due - now)
                continue
            try:
                os.write(self.destination, bytes(ready))
            except OSError:
                break
        try:
            os.close(self.destination)
        except OSError:
            pass


def timed_transfer(sender, receiver, source_file, baud, delay, work):
    """Runs one transfer through the relay; returns seconds, or None on failure."""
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
    directions = [PacedDirection(sender_to_relay, relay_to_receiver, baud, delay),
                  PacedDirection(receiver_to_relay, relay_to_sender, baud, delay)]
    for direction in directions:
        direction.start()
    try:
        receiving.wait(timeout=600)
        sending.wait(timeout=60)
    except subprocess.TimeoutExpired:
        sending.kill()
        receiving.kill()
        return None
    elapsed = time.monotonic() - start
    for direction in directions:
        direction.reader.join(timeout=5)
        direction.writer.join(timeout=5)
    os.close(sender_to_relay)
    os.close(receiver_to_relay)
    log.close()
    received = os.listdir(receive_directory)
    if sending.returncode != 0 or receiving.returncode != 0 or len(received) != 1:
        return None
    with open(source_file, "rb") as sent, open(os.path.join(receive_directory, received[0]), "rb") as got:
        sent_bytes, got_bytes = sent.read(), got.read()
    # Xmodem has no length field: the last block arrives padded with SUB bytes.
    if got_bytes[:len(sent_bytes)] != sent_bytes or got_bytes[len(sent_bytes):].strip(b"\x1a"):
        return None
    return elapsed


def estimate_seconds(xfertime, option, baud):
    output = subprocess.run([xfertime, "-size", str(FILE_SIZE), option, "-%d" % baud],
                            check=True, capture_output=True, text=True).stdout
    match = re.search(r"File size +\d+, +(\d+) minutes, +(\d+) seconds\.", output)
    return int(match.group(1)) * 60 + int(match.group(2))


def make_files(work):
    generator = random.Random(20000)
    random_path = os.path.join(work, "random.bin")
    with open(random_path, "wb") as out:
        out.write(bytes(generator.randrange(256) for _ in range(FILE_SIZE)))
    words = ("the quick brown fox jumps over a lazy dog while modem lines hum at "
             "low speed and every block waits for its acknowledgement").split()
    text = bytearray()
    line = ""
    while len(text) < FILE_SIZE:
        word = generator.choice(words)
        if len(line) + len(word) + 1 > 72:
            text += (line + "\n").encode()
            line = ""
        line = (line + " " + word) if line else word
    text_path = os.path.join(work, "text.txt")
    with open(text_path, "wb") as out:
        out.write(bytes(text[:FILE_SIZE]))
    return [("random", random_path), ("text", text_path)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--xfertime", default=os.path.join(here, "..", "build", "xfertime"))
    parser.add_argument("--baud", type=int, action="append", choices=[300, 1200, 2400, 4800, 9600, 19200])
    parser.add_argument("--delay-ms", type=float, default=0.0, help="fixed delay added in each direction")
    parser.add_argument("--parallel", type=int, default=max(1, (os.cpu_count() or 2) // 2),
                        help="transfers run at once, each in its own process")
    parser.add_argument("--markdown", action="store_true", help="print the table in Markdown")
    arguments = parser.parse_args()
    bauds = arguments.baud or [2400, 19200]
    delay = arguments.delay_ms / 1000.0

    ensure_debian_packages()
    work = tempfile.mkdtemp(prefix="xfertime-accuracy-")
    files = make_files(work)

    jobs = {}
    with ProcessPoolExecutor(max_workers=arguments.parallel) as pool:
        for baud in bauds:
            for label, option, sender, receiver in TRANSFERS:
                for kind, path in files:
                    jobs[(baud, label, kind)] = pool.submit(timed_transfer, sender, receiver, path, baud, delay,
                                                            work)
        # The programs' own start and close-down cost, with no line limit at all.
        for label, option, sender, receiver in TRANSFERS:
            jobs[(None, label, "random")] = pool.submit(timed_transfer, sender, receiver, files[0][1], UNLIMITED,
                                                        0.0, work)
    measured = {key: job.result() for key, job in jobs.items()}

    rows = []
    for baud in bauds:
        for label, option, _, _ in TRANSFERS:
            estimate = estimate_seconds(arguments.xfertime, option, baud)
            cells = [label, str(baud), str(estimate)]
            for kind, _ in files:
                seconds = measured[(baud, label, kind)]
                cells += ["failed", "-"] if seconds is None else ["%.1f" % seconds, "%.2f" % (estimate / seconds)]
            unlimited = measured[(None, label, "random")]
            cells.append("failed" if unlimited is None else "%.1f" % unlimited)
            rows.append(cells)
        for label, option in NO_IMPLEMENTATION:
            estimate = estimate_seconds(arguments.xfertime, option, baud)
            cells = [label + " (no Debian program: Xmodem timed)", str(baud), str(estimate)]
            for kind, _ in files:
                seconds = measured[(baud, "Xmodem", kind)]
                cells += ["failed", "-"] if seconds is None else ["%.1f" % seconds, "%.2f" % (estimate / seconds)]
            cells.append("-")
            rows.append(cells)

    header = ["Protocol", "Baud", "Estimate (s)", "Random (s)", "Ratio", "Text (s)", "Ratio", "Unlimited (s)"]
    print("%d-byte files; relay: one byte per 10 bit-times each way, fixed delay %g ms each way"
          % (FILE_SIZE, arguments.delay_ms))
    print("Machine: %s, %s, %d cores; Python %s" % (platform.machine(), platform.platform(), os.cpu_count(),
                                                    platform.python_version()))
    print("Ratio = estimate / measured (above 1: the estimate is longer than the transfer)")
    print("Unlimited = the random file sent with no rate limit: the programs' own start and close-down time")
    if arguments.markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" for _ in header) + "|")
        for cells in rows:
            print("| " + " | ".join(cells) + " |")
    else:
        widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
        for cells in [header] + rows:
            print("  ".join(cell.ljust(widths[i]) if i == 0 else cell.rjust(widths[i])
                            for i, cell in enumerate(cells)))
    shutil.rmtree(work, ignore_errors=True)
    return 0 if all(seconds is not None for seconds in measured.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
