#!/usr/bin/env python3
"""Runs two builds of xfertime over one fixture set and compares the whole of
each run's standard output, standard error and exit status byte for byte.

    compare_outputs.py NATIVE OTHER_COMMAND...

NATIVE is the host's own build; OTHER_COMMAND is how the other build is started,
with an emulator in front where it needs one:

    compare_outputs.py build/xfertime build-m32/xfertime
    compare_outputs.py build/xfertime qemu-arm -L /usr/arm-linux-gnueabihf build-armhf/xfertime
    compare_outputs.py --environment LOCPATH=build-s390x/locale build/xfertime \\
        qemu-s390x -L /usr/s390x-linux-gnu build-s390x/xfertime

(A big-endian C library reads no little-endian locale, hence LOCPATH to a
C.UTF-8 made with `localedef --big-endian -i C -f UTF-8 DIR/C.UTF-8`.)

The fixture holds directories of over 2,048 names, so that their sort takes its
radix passes, with common beginnings of 0 to 13 bytes and bytes past 0x7f;
names differing in case, UTF-8 and other bytes; sizes up to 2^43 (sparse);
times from 1901 to 2199, shown in zones around their changes of offset; every
protocol and speed, the line model's options, and size mode. Every run lists
something, so none starts the re-run, which would start the program's own path
without the emulator.
"""

import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile
import time
from calendar import timegm

PROTOCOLS = ["-x", "-r", "-t", "-y", "-k"]
# The faster speeds are ignored (as every unknown word is) by a build without
# them, which then prints its default speed in both runs.
SPEEDS = ["-300", "-1200", "-2400", "-4800", "-9600", "-19200",
          "-38400", "-57600", "-115200", "-230400", "-460800", "-921600"]

# The line model's round trips and framings, at a slow, a middle and the
# fastest speed; a build without the line options ignores them as well.
LINE_SPEEDS = ["-2400", "-115200", "-921600"]
LINE_OPTIONS = [["--rtt=10"], ["--rtt=100.5", "--frame=8E2"]]

NEWER_PROTOCOLS = ["-z", "-x1k"]
NEWER_SPEEDS = [["-2400"], ["--baud=7200"], ["--baud=50"], ["--baud=16000000", "--rtt=16"],
                ["-921600", "--rtt=1", "--frame=8O2"]]
KERMIT_OPTIONS = [["-115200", "--rtt=16", "--packet=90", "--window=1"],
                  ["-921600", "--rtt=100.5", "--frame=7E1", "--packet=4000", "--window=30", "--prefixing=cautious"],
                  ["--baud=300", "--rtt=60000", "--frame=8O2", "--packet=20", "--window=5", "--prefixing=minimal"]]

# Zones with their files (an offset of seconds in 1901, half-hour and
# quarter-hour offsets, a negative summer offset in the file's rules) and POSIX
# rules that need none. Runs in a zone whose file is missing show UTC in both.
ZONES = ["UTC", "Europe/Berlin", "America/New_York", "America/St_Johns", "Asia/Kathmandu",
         "Australia/Lord_Howe", "Europe/Dublin", "EST5EDT,M3.2.0,M11.1.0", "<+0330>-3:30"]

SIZES = [0, 1, 127, 128, 129, 1234, 1048575, 1048576, 2**31 - 1, 2**31, 3000000000,
         2**32 - 1, 2**32, 2**40 - 1, 2**40, 2**43]

RUN_SECONDS = 120


def utc(year, month, day, hour=0, minute=0, second=0):
    return timegm((year, month, day, hour, minute, second))


# Last changes, each once in the times directory.
TIMES = {
    b"T1901MIN": -2**31,                      # the first second of a signed 32-bit clock
    b"T1901DEC": utc(1901, 12, 14, 12, 0),
    b"T1969": -1,
    b"T1970": 0,
    b"T2000": utc(2000, 1, 1, 0, 0),
    b"T2024MAR": utc(2024, 3, 31, 0, 59, 59),  # Berlin's summer time begins at 01:00 UTC
    b"T2024MAS": utc(2024, 3, 31, 1, 0, 0),
    b"T2024OCT": utc(2024, 10, 27, 0, 59, 59),
    b"T2024OCU": utc(2024, 10, 27, 1, 0, 0),
    b"T2038MAX": 2**31 - 1,                   # the last second of a signed 32-bit clock
    b"T2038OUT": 2**31,
    b"Y2040.TXT": utc(2040, 2, 29, 13, 5),
    b"T2040MAR": utc(2040, 3, 11, 6, 59, 59),  # New York's summer time, past the zone file's table
    b"T2040MAS": utc(2040, 3, 11, 7, 0, 0),
    b"T2040BER": utc(2040, 3, 25, 1, 0, 0),
    b"T2040NOV": utc(2040, 11, 4, 5, 59, 59),
    b"T2040NOW": utc(2040, 11, 4, 6, 0, 0),
    b"T2100": utc(2100, 3, 1, 0, 30),
    b"T2106": 2**32 - 1,                      # the last second of an unsigned 32-bit clock
    b"T2199": utc(2199, 12, 31, 23, 59, 59),
}

# Common beginnings of the sorted directories; the two of 5 and 13 bytes hold
# bytes past 0x7f.
SORTED_PREFIXES = [b"", b"x", "\u00e9t\u00e9".encode(), b"IMG_2026", b"report-\xc3\xa9-26-0"]
SORTED_NAMES = 2100
# What names are made of: letters in both cases, digits, punctuation, UTF-8
# lead and continuation bytes and bytes that are no UTF-8 at all.
NAME_BYTES = (b"ABCXYZabcxyz019_-~ "
              + bytes(range(0x80, 0x100, 7)) + b"\xc3\xa9\xe6\x97\xa5\xff\xfe")


def sorted_names(prefix):
    """Names that share `prefix` and differ first within the eight bytes after it
    or only past them, some ending inside those eight bytes."""
    state = 12345 + len(prefix)
    names = set()
    while len(names) < SORTED_NAMES:
        state = (state * 1103515245 + 12345) % 2**31
        length = 1 + (state >> 8) % 12
        tail = bytearray()
        for _ in range(length):
            state = (state * 1103515245 + 12345) % 2**31
            tail.append(NAME_BYTES[(state >> 12) % len(NAME_BYTES)])
        name = prefix + bytes(tail)
        # Hidden names are never listed; a name that starts with "-" is an option.
        if name.startswith((b".", b"-")):
            continue
        names.add(name)
        # The same eight bytes after the prefix with more after them: equal keys.
        if len(tail) >= 8 and len(names) < SORTED_NAMES:
            names.add(name + b"Z")
    return sorted(names)


def make_file(path, size, changed):
    with open(path, "wb") as f:
        f.truncate(size)
    os.utime(path, ns=(changed * 10**9, changed * 10**9))


def make_fixture(root):
    """Makes the directories and returns the runs: (description, directory,
    arguments, zone, standard input)."""
    runs = []
    fixed = utc(2024, 2, 29, 13, 5)

    for prefix in SORTED_PREFIXES:
        directory = os.path.join(root, b"sorted-%d" % len(prefix))
        os.mkdir(directory)
        for index, name in enumerate(sorted_names(prefix)):
            # A size and time of its own, so that any other order shows.
            make_file(os.path.join(directory, name), index * 37 % 100003, fixed + index * 3607)
        label = "sorted, common beginning of %d bytes" % len(prefix)
        runs.append((label, directory, ["*.*", "-s"], "UTC", b""))
        runs.append((label + ", Kermit at 19200", directory, ["*.*", "-k", "-19200", "-s"], "UTC", b""))
        runs.append((label + ", names without a dot", directory, ["*", "-y"], "UTC", b""))

    sizes = os.path.join(root, b"sizes")
    os.mkdir(sizes)
    for size in SIZES:
        make_file(os.path.join(sizes, b"S%d.BIN" % size), size, fixed)
    make_file(os.path.join(sizes, b"big.iso"), 3000000000, fixed)
    for protocol in PROTOCOLS:
        for speed in SPEEDS:
            runs.append(("sizes %s %s" % (protocol, speed), sizes, ["*.*", protocol, speed, "-s"], "UTC", b""))

    counts = [str(size) for size in SIZES] + [
        "2147483649", "4294967297", "9223372036854775807", "9223372036854775807",
        "99999999999999999999", "12abc", "0x10", "007", "-5"]
    for protocol in PROTOCOLS:
        for speed in SPEEDS:
            runs.append(("size mode %s %s" % (protocol, speed), sizes,
                         ["-size"] + counts + [protocol, speed], "UTC", b""))
    runs.append(("size mode, options first", sizes, ["-19200", "-t", "-size", "1", "3000000000"], "UTC", b""))
    for protocol in PROTOCOLS:
        for speed in LINE_SPEEDS:
            for line in LINE_OPTIONS:
                runs.append(("sizes %s %s %s" % (protocol, speed, " ".join(line)), sizes,
                             ["*.*", protocol, speed] + line + ["-s"], "UTC", b""))
                runs.append(("size mode %s %s %s" % (protocol, speed, " ".join(line)), sizes,
                             ["-size"] + counts + [protocol, speed] + line, "UTC", b""))
    runs.append(("size mode, Kermit over 7 data bits", sizes,
                 ["-size"] + counts + ["-k", "--frame=7E1", "--rtt=60000"], "UTC", b""))
    # Zmodem, Xmodem-1K, any speed and Kermit's packets and windows; a build
    # without them ignores the words and prints its default protocol or speed.
    for protocol in NEWER_PROTOCOLS:
        for speed in NEWER_SPEEDS:
            runs.append(("size mode %s %s" % (protocol, " ".join(speed)), sizes,
                         ["-size"] + counts + [protocol] + speed, "UTC", b""))
    for options in KERMIT_OPTIONS:
        runs.append(("size mode -k %s" % " ".join(options), sizes, ["-size"] + counts + ["-k"] + options,
                     "UTC", b""))

    times = os.path.join(root, b"times")
    os.mkdir(times)
    for name, changed in TIMES.items():
        make_file(os.path.join(times, name), 1000, changed)
    for zone in ZONES:
        runs.append(("times in %s" % zone, times, ["*.*", "-s"], zone, b""))

    # The failing listing of a 32-bit build without 64-bit sizes and times.
    mixed = os.path.join(root, b"mixed")
    os.mkdir(mixed)
    make_file(os.path.join(mixed, b"big.iso"), 3000000000, fixed)
    make_file(os.path.join(mixed, b"y2040.txt"), 0, utc(2040, 2, 29, 13, 5))
    make_file(os.path.join(mixed, b"small.txt"), 3, fixed)
    runs.append(("large and 2040 files by pattern", mixed, ["*.*", "-s"], "UTC", b""))
    runs.append(("large and 2040 files by name", mixed, ["big.iso", "y2040.txt"], "UTC", b""))

    names = os.path.join(root, b"names")
    os.mkdir(names)
    os.mkdir(os.path.join(names, b"Sub"))
    for index, name in enumerate([
            b"Makefile", b"makefile", b"README.txt", b"readme.TXT", b"INNER.TXT.", b"NOEXT",
            "\u00fcbersicht.txt".encode(), "\u65e5\u672c\u8a9e.txt".encode(),
            "\u65e5\u672c\u8a9e\u30c6\u30ad\u30b9\u30c8.TXT".encode(), "E\u0301.txt".encode(),
            "ABCDEFG\u65e5.TXT".encode(), "X.\u65e5\u672c".encode(), b"caf\xe9.txt", b"\xff\xfe.bin",
            b"tab\there.txt", b"pkg.tar.gz", b"index.html", b"Sub/Deep.Txt", b"Sub/other.dat"]):
        make_file(os.path.join(names, name), 100 + index * 1000, fixed + index * 86400)
    os.symlink(b"README.txt", os.path.join(names, b"link.txt"))
    os.symlink(b"missing", os.path.join(names, b"broken.txt"))
    for label, arguments in [
            ("every name", ["*.*", "-s"]),
            ("names without a dot", ["*", "-s"]),
            ("one extension", ["*.TXT", "-r", "-2400"]),
            ("question marks", ["?????.*", "-t"]),
            ("UTF-8 pattern", ["\u65e5\u672c\u8a9e*.*"]),
            ("case spellings", ["Makefile", "makefile", "MAKEFILE", "readme.txt", "-s"]),
            ("DOS paths", ["SUB\\DEEP.TXT", "C:SUB\\deep.txt", "sub/*.*", "C:\\NOSUCH\\X", "INNER.TXT.", "NOEXT.", "-s"]),
            ("links and a directory", ["link.txt", "broken.txt", "Sub", "README.txt"]),
            ("options that are none", ["-sum", "-summary", "-", "--", "README.txt", "/s"]),
    ]:
        runs.append((label, names, arguments, "UTC", b""))
    for label, arguments in [("banner", ["-v"]), ("usage", ["-h"]), ("help", ["--help"]), ("usage by ?", ["/?"])]:
        runs.append((label, names, arguments, "UTC", b""))
    # Off a terminal each pause reads one byte of standard input.
    runs.append(("paged names", names, ["-p"] + ["README.txt"] * 50 + ["-s"], "UTC", b"abc"))
    runs.append(("paged sorted names", os.path.join(root, b"sorted-8"), ["*.*", "-p"], "UTC", b"x" * 200))
    return runs


def run_once(command, directory, arguments, zone, stdin, extra_environment):
    environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C", "TZ": zone}
    environment.update(extra_environment)
    try:
        done = subprocess.run(command + arguments, cwd=directory, input=stdin, capture_output=True,
                              env=environment, timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        return b"(no end within %d seconds)\n" % RUN_SECONDS, -1
    except OSError as error:
        sys.exit("compare_outputs: cannot start %s: %s" % (" ".join(command), error.strerror))
    return (done.stdout + b"--- standard error\n" + done.stderr
            + b"--- status %d\n" % done.returncode), done.returncode


def absolute(words):
    """Paths in the command made absolute, since each run has a directory of its own."""
    return [os.path.abspath(word) if os.sep in word and os.path.exists(word) else word for word in words]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("native", help="the host's own build of xfertime")
    parser.add_argument("other", nargs=argparse.REMAINDER, help="the command that starts the other build")
    parser.add_argument("--keep", metavar="DIR", help="write both transcripts to DIR")
    parser.add_argument("--environment", metavar="NAME=VALUE", action="append", default=[],
                        help="a variable for the other build's runs (a path in it is made absolute)")
    options = parser.parse_args()
    if not options.other:
        parser.error("no command for the other build")
    native = [os.path.abspath(options.native)]
    other = absolute(options.other)
    other_environment = {}
    for setting in options.environment:
        name, _, value = setting.partition("=")
        other_environment[name] = os.path.abspath(value) if os.path.exists(value) else value

    root = tempfile.mkdtemp(prefix="xfertime-compare-").encode()
    try:
        started = time.monotonic()
        runs = make_fixture(root)
        made = time.monotonic()
        transcripts = ([], [])
        differing = []
        silent = []
        for number, (label, directory, arguments, zone, stdin) in enumerate(runs, 1):
            heading = "### run %d: %s (TZ=%s)\n" % (number, label, zone)
            native_output, native_status = run_once(native, directory, arguments, zone, stdin, {})
            other_output, _ = run_once(other, directory, arguments, zone, stdin, other_environment)
            transcripts[0].append(heading.encode() + native_output)
            transcripts[1].append(heading.encode() + other_output)
            if native_status != 0:
                silent.append(heading)
            if native_output != other_output:
                differing.append((heading, native_output, other_output))
        if options.keep:
            os.makedirs(options.keep, exist_ok=True)
            for name, transcript in zip(("native.txt", "other.txt"), transcripts):
                with open(os.path.join(options.keep, name), "wb") as f:
                    f.write(b"".join(transcript))
    finally:
        shutil.rmtree(root)

    for heading in silent:
        # A run that lists nothing would start the re-run: the fixture is wrong.
        print("compare_outputs: the native build did not end with status 0: " + heading, end="")
    for heading, native_output, other_output in differing[:5]:
        print("compare_outputs: the builds differ, " + heading, end="")
        diff = difflib.unified_diff(native_output.decode("utf-8", "backslashreplace").splitlines(),
                                    other_output.decode("utf-8", "backslashreplace").splitlines(),
                                    "native", "other", lineterm="", n=1)
        for line in list(diff)[:30]:
            print("    " + line)
    print("compare_outputs: %d runs, %d differ (fixture made in %.1f s, runs took %.1f s)"
          % (len(runs), len(differing), made - started, time.monotonic() - made))
    return 1 if differing or silent else 0


if __name__ == "__main__":
    sys.exit(main())
