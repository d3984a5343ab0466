#!/usr/bin/env python3
"""Times xfertime over large directories beside ls -l, find, two floor programs and a reference.

Every command runs with its output sent to /dev/null, interleaved with the
others and repeated; the table shows the median wall time, the minimum and the
maximum, the ratios of the median to the references', and the peak resident
memory as wait4 reports it (the largest of the process and the children it
waited for). The reference program prints what `xfertime -s '*.*'` prints, which
is checked byte for byte before it is timed; "reference -j" makes its status
calls of the names already read on every core the process may use while it is
still reading the directory. The listing floor (bench/floor.c) reads, asks and
prints on one thread; the kernel floor (bench/kernel_floor.c) only reads the
directory on one thread and makes one statx a name on every core, overlapped.
Each directory is timed as it is made and again with one hidden name, .done,
that shares no beginning with the others. With --cpus, every command runs under
that core mask (taskset -c), and the core count shown is the mask's. Where a slow file system is given (bench/slowfs.c,
a FUSE pass-through that waits in every lookup and status request), the
program's runs under it are timed beside a status loop on 16 threads over the
same names. The targets are checked and printed as pass or fail, and the exit
status is 1 when one is missed.
Usually started through bench/run.sh, which builds the programs first.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# Free space and inodes a file costs here, with room to spare: the files are
# sparse, so most of the cost is the inode and the directory entry.
BYTES_PER_FILE = 2048
SPARE_BYTES = 256 * 1024 * 1024


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the xfertime binary")
    parser.add_argument("--floor", required=True, help="the listing floor built from bench/floor.c")
    parser.add_argument("--kernel-floor", required=True, help="the kernel floor built from bench/kernel_floor.c")
    parser.add_argument("--cpus", help="a core list for taskset -c (for example 10-14): every command runs "
                                       "under that mask")
    parser.add_argument("--reference", required=True, help="the reference built from bench/reference.c")
    parser.add_argument("--measure", required=True, help="the launcher built from bench/measure.c")
    parser.add_argument("--status-loop", help="the status loop built from bench/status_loop.c "
                                              "(needed for the slow file system)")
    parser.add_argument("--slow-fs", help="the slow file system built from bench/slowfs.c; without it, or "
                                          "without FUSE, the slow file system is not timed")
    parser.add_argument("--slow-names", type=int, default=2000,
                        help="names in the slow file system's directory (default 2000; 0 for none)")
    parser.add_argument("--slow-typed", type=int, default=300,
                        help="names typed as arguments on the slow file system (default 300)")
    parser.add_argument("--slow-delay-us", type=int, default=1000,
                        help="the slow file system's wait in each lookup and status request, "
                             "in microseconds (default 1000)")
    parser.add_argument("--few-names", type=int, default=100,
                        help="names of a directory timed beside the --compare builds, as many times as "
                             "the one file (default 100; 0 for none)")
    parser.add_argument("--selective-names", type=int, default=1000000,
                        help="names of a directory where '*.TXT' matches 10, timed beside the --compare builds "
                             "(default 1000000; 0 for none)")
    parser.add_argument("--million-rounds", type=int, default=2,
                        help="rounds of the 1,000,000-name timings of xfertime and reference -j, "
                             "judged on all their runs together (default 2)")
    parser.add_argument("--compare", action="append", default=[], metavar="PROGRAM",
                        help="another xfertime build, timed beside the first over the same names "
                             "(for before-and-after figures); may be given more than once")
    parser.add_argument("--counts", help="comma-separated directory sizes instead of 1000,100000,1000000 "
                                         "(empty for none)")
    parser.add_argument("--repeats", type=int, default=7, help="timed runs of each command (default 7)")
    parser.add_argument("--upper-names", type=int, default=50000,
                        help="upper-cased names given as arguments (default 50000)")
    parser.add_argument("--sizes", type=int, default=100000,
                        help="bare sizes given as arguments in size mode (default 100000)")
    parser.add_argument("--one-file-repeats", type=int, default=41,
                        help="timed runs of each command over one file and over few names (default 41)")
    parser.add_argument("--crossover", default="128,512,1000,1024,2048,4096",
                        help="comma-separated small directory sizes timed on one thread and on all cores "
                             "(default 128,512,1000,1024,2048,4096; empty for none)")
    parser.add_argument("--smoke", action="store_true",
                        help="200 names, one run each: checks that the benchmark runs, judges nothing")
    parser.add_argument("--tmpdir", help="where the scratch directories go (default $TMPDIR or /tmp)")
    options = parser.parse_args()
    if options.smoke:
        options.counts = "200"
        options.repeats = 1
        options.one_file_repeats = 1
        options.crossover = "32"
        options.upper_names = 200
        options.sizes = 200
        options.few_names = 20
        options.selective_names = 200
        options.million_rounds = 1
        # The slow file system mounts with FUSE, which a build machine may not have.
        options.slow_fs = None
    for program in ("program", "floor", "kernel_floor", "reference", "measure", "status_loop", "slow_fs"):
        if getattr(options, program) is not None:
            setattr(options, program, os.path.abspath(getattr(options, program)))
    if options.counts is None:
        counts = [1000, 100000, 1000000]
    else:
        counts = [int(c) for c in options.counts.split(",") if c]
    options.count_list = counts
    # The commands run in the scratch directories, so a relative path would miss.
    options.compare = [os.path.abspath(other) for other in options.compare]
    options.crossover_list = [int(c) for c in options.crossover.split(",")] if options.crossover else []
    options.launcher = ["taskset", "-c", options.cpus] if options.cpus else []
    return options


# The name added to each directory for its second timing: hidden, so that every
# command lists what it lists without it, and sharing no beginning with the others.
ODD_NAME = ".done"


def mask_cores(options):
    """The cores a command may use, as it finds them under the mask."""
    if not options.cpus:
        return len(os.sched_getaffinity(0))
    result = subprocess.run(options.launcher + ["nproc"], stdout=subprocess.PIPE, check=True, text=True)
    return int(result.stdout)


def check_free_space(directory, files):
    usage = os.statvfs(directory)
    free_bytes = usage.f_bavail * usage.f_frsize
    needed = files * BYTES_PER_FILE + SPARE_BYTES
    if free_bytes < needed:
        sys.exit(f"bench: {directory} has {free_bytes >> 20} MiB free, {needed >> 20} MiB needed")
    if usage.f_files != 0 and usage.f_favail < files + 1000:
        sys.exit(f"bench: {directory} has {usage.f_favail} free inodes, {files + 1000} needed")


def file_size(index):
    # Mostly small and middling sizes, with a sparse giant now and then so the
    # wide fields and the large-file estimate are exercised too.
    if index % 997 == 0:
        return 3_000_000_000 + index
    return (index * 7919) % 5_000_000


def make_files(directory, names):
    base_time = 1_700_000_000
    for index, name in enumerate(names):
        path = os.path.join(directory, name)
        descriptor = os.open(path, os.O_CREAT | os.O_WRONLY | os.O_TRUNC, 0o644)
        try:
            os.ftruncate(descriptor, file_size(index))
        finally:
            os.close(descriptor)
        # Times spread over about two years, across daylight-saving changes.
        changed = base_time - (index * 641) % 63_000_000
        os.utime(path, (changed, changed))


class Command:
    def __init__(self, label, argv, keys=None):
        self.label = label
        self.argv = argv
        self.keys = keys  # key bytes piped to standard input, or None for /dev/null
        self.seconds = []
        self.peak_kib = 0
        self.later_rounds = []  # seconds of the same command timed again in later rounds


def pooled_median(command):
    return statistics.median(command.seconds + command.later_rounds)


def run_once(command, directory, environment, options):
    measure = options.measure
    launcher = options.launcher + ([measure] if command.keys is None else [measure, "-k", str(command.keys)])
    result = subprocess.run(launcher + command.argv, cwd=directory, env=environment, stdout=subprocess.PIPE,
                            check=True, text=True)
    seconds, peak_kib, status = result.stdout.split()
    # xfertime ends with 1 after a re-run; any other status but 0 is a failure.
    if int(status) not in (0, 1):
        sys.exit(f"bench: {command.label} ended with status {status}")
    command.peak_kib = max(command.peak_kib, int(peak_kib))
    return float(seconds)


def time_commands(commands, directory, options, environment, repeats=None):
    for command in commands:  # one untimed run each, so every run finds the caches warm
        run_once(command, directory, environment, options)
    for repeat in range(options.repeats if repeats is None else repeats):
        # Rotating the order keeps any drift of the machine from favouring one command.
        shift = repeat % len(commands)
        for command in commands[shift:] + commands[:shift]:
            command.seconds.append(run_once(command, directory, environment, options))


def median(command):
    return statistics.median(command.seconds)


def seconds_text(seconds):
    # Runs of a few milliseconds need a fourth decimal to be told apart.
    return f"{seconds:.3f}" if seconds >= 0.1 else f"{seconds:.4f}"


def print_table(title, commands, references):
    print(f"\n### {title}\n")
    header = "| command | median s | min s | max s |"
    rule = "| --- | ---: | ---: | ---: |"
    for reference in references:
        header += f" / {reference.label} |"
        rule += " ---: |"
    header += " peak RSS MiB |"
    rule += " ---: |"
    print(header)
    print(rule)
    for command in commands:
        row = (f"| `{command.label}` | {seconds_text(median(command))} | {seconds_text(min(command.seconds))} | "
               f"{seconds_text(max(command.seconds))} |")
        for reference in references:
            row += f" {median(command) / median(reference):.2f} |"
        row += f" {command.peak_kib / 1024:.1f} |"
        print(row)
    sys.stdout.flush()


def check_same_output(first, second, directory, environment):
    outputs = [subprocess.run(argv, cwd=directory, env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, check=False).stdout for argv in (first, second)]
    if outputs[0] != outputs[1]:
        sys.exit(f"bench: {' '.join(second)} does not print what {' '.join(first)} prints in {directory}")


def time_listing(options, root, count, environment):
    """The directory of `count` names, then the same with the odd name beside
    them: the commands of each timing, keyed by whether the odd name was there."""
    directory = os.path.join(root, f"names{count}")
    os.mkdir(directory)
    make_files(directory, [f"file{index:07d}.txt" for index in range(count)])
    timings = {False: time_directory(options, directory, count, environment, odd=False)}
    make_files(directory, [ODD_NAME])
    timings[True] = time_directory(options, directory, count, environment, odd=True)
    shutil.rmtree(directory)
    return timings


def time_directory(options, directory, count, environment, odd):
    star = [options.program, "-s", "*.*"]
    check_same_output(star, [options.reference], directory, environment)
    check_same_output(star, [options.reference, "-j"], directory, environment)
    commands = {
        "star": Command("xfertime -s '*.*'", star),
        "bare": Command("xfertime -s", [options.program, "-s"]),
        "ls": Command("ls -l", ["ls", "-l"]),
        "find": Command("find . -maxdepth 1 -printf '%s %t %f\\n'",
                        ["find", ".", "-maxdepth", "1", "-printf", "%s %t %f\n"]),
        "floor": Command("listing floor", [options.floor]),
        "kernel floor": Command("kernel floor", [options.kernel_floor]),
        "reference": Command("reference", [options.reference]),
        "reference -j": Command("reference -j", [options.reference, "-j"]),
    }
    for index, other in enumerate(options.compare):
        commands[f"compare{index}"] = Command(f"{other} -s '*.*'", [other, "-s", "*.*"])
    # Past 100,000 names ls -l and find take many times the others' time and
    # judge nothing there; the other columns are enough. With the odd name,
    # only what is judged there is timed again.
    if count > 100000 or odd:
        for label in ("bare", "find"):
            del commands[label]
    if odd:
        del commands["reference"]
    if count == 100000 and not odd:
        # 23 names a page, one piped key for each prompt.
        commands["paged"] = Command("xfertime -s -p '*.*' (keys piped)", [options.program, "-s", "-p", "*.*"],
                                    keys=count // 23 + 1)
    title = f"{count:,} names" + (f" and {ODD_NAME}" if odd else "")
    time_commands(list(commands.values()), directory, options, environment)
    print_table(title, list(commands.values()),
                [commands[label] for label in ("ls", "floor", "kernel floor", "reference", "reference -j")
                 if label in commands])
    if count >= 1000000:
        # The host scales unevenly here: the program, the all-cores reference
        # and the kernel floor are timed again and judged on all their runs together.
        again_labels = ["star", "reference -j", "kernel floor"] + [label for label in commands
                                                                   if label.startswith("compare")]
        for round_number in range(2, options.million_rounds + 1):
            again = {label: Command(f"{commands[label].label}, round {round_number}", commands[label].argv)
                     for label in again_labels}
            time_commands(list(again.values()), directory, options, environment)
            print_table(f"{title}, round {round_number}", list(again.values()),
                        [again["kernel floor"], again["reference -j"]])
            for label, command in again.items():
                commands[label].later_rounds.extend(command.seconds)
                commands[label].peak_kib = max(commands[label].peak_kib, command.peak_kib)
    return commands


def time_selective(options, root, environment):
    """A pattern that matches few names of a large directory ('*.TXT', 10 of
    them): the program beside the other builds given with --compare."""
    count = options.selective_names
    directory = os.path.join(root, f"selective{count}")
    os.mkdir(directory)
    step = max(1, count // 10)
    make_files(directory, [f"file{index:07d}." + ("txt" if index % step == 0 and index // step < 10 else "dat")
                           for index in range(count)])
    commands = {"selective": Command("xfertime -s '*.TXT'", [options.program, "-s", "*.TXT"])}
    for index, other in enumerate(options.compare):
        commands[f"compare{index}"] = Command(f"{other} -s '*.TXT'", [other, "-s", "*.TXT"])
    time_commands(list(commands.values()), directory, options, environment)
    references = [commands["compare0"]] if options.compare else []
    print_table(f"'*.TXT' matching 10 of {count:,} names", list(commands.values()), references)
    shutil.rmtree(directory)
    return commands


def time_few_names(options, root, environment):
    """A small directory, where the start of the run is most of its cost: the
    program beside the other builds given with --compare."""
    count = options.few_names
    directory = os.path.join(root, f"few{count}")
    os.mkdir(directory)
    make_files(directory, [f"file{index:07d}.txt" for index in range(count)])
    commands = {"star": Command("xfertime -s '*.*'", [options.program, "-s", "*.*"])}
    for index, other in enumerate(options.compare):
        commands[f"compare{index}"] = Command(f"{other} -s '*.*'", [other, "-s", "*.*"])
    commands["reference"] = Command("reference", [options.reference])
    time_commands(list(commands.values()), directory, options, environment, options.one_file_repeats)
    references = [commands["compare0"]] if options.compare else []
    print_table(f"{count:,} names", list(commands.values()), references + [commands["reference"]])
    shutil.rmtree(directory)
    return commands


def unmount(mount_point, daemon):
    """Unmounts the slow file system and waits for its program to end; a mount
    that stays is detached lazily, so that nothing is left behind."""
    tool = ["fusermount3", "-u"] if shutil.which("fusermount3") else ["umount"]
    subprocess.run(tool + [mount_point], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    try:
        daemon.wait(timeout=10)
    except subprocess.TimeoutExpired:
        daemon.send_signal(signal.SIGTERM)
        try:
            daemon.wait(timeout=10)
        except subprocess.TimeoutExpired:
            daemon.kill()
            daemon.wait()
    if os.path.ismount(mount_point):
        subprocess.run(["umount", "-l", mount_point], check=False)
    if os.path.ismount(mount_point):
        sys.exit(f"bench: could not unmount {mount_point}")


def mount_slow_file_system(options, source, mount_point):
    """The slow file system's program, once its mount is in place; None, with
    the reason printed, where it cannot be mounted."""
    if not os.path.exists("/dev/fuse"):
        print("\n(no /dev/fuse on this host: the slow file system is not timed)")
        return None
    daemon = subprocess.Popen([options.slow_fs, source, str(options.slow_delay_us), mount_point, "-f",
                               "-o", "max_threads=64,max_idle_threads=64"],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 10
    while not os.path.ismount(mount_point) and daemon.poll() is None and time.monotonic() < deadline:
        time.sleep(0.01)
    if not os.path.ismount(mount_point):
        if daemon.poll() is None:
            unmount(mount_point, daemon)
        message = daemon.stderr.read().decode(errors="replace").strip()
        print(f"\n(the slow file system could not be mounted: {message or 'no message'}; not timed in this run)")
        return None
    return daemon


def time_slow_file_system(options, root, environment):
    """Under a file system whose every lookup and status request waits, the
    program's runs beside a status loop on 16 threads over the same names: the
    least the calls can take when they are made at once."""
    if not options.slow_fs or not options.slow_names:
        print("\n(the slow file system is timed only with --slow-fs, as bench/run.sh gives it where "
              "libfuse3 is installed; not timed in this run)")
        return None
    if not options.status_loop:
        sys.exit("bench: the slow file system needs --status-loop")
    count, typed_count = options.slow_names, min(options.slow_typed, options.slow_names)
    source = os.path.join(root, "slow-source")
    mount_point = os.path.join(root, "slow")
    os.mkdir(source)
    os.mkdir(mount_point)
    names = [f"f{index:05d}.txt" for index in range(count)]
    make_files(source, names)
    daemon = mount_slow_file_system(options, source, mount_point)
    if daemon is None:
        return None
    typed = names[:typed_count]
    upper = [name.upper() for name in typed]
    loop = [options.status_loop, "16"]
    try:
        commands = {
            "star": Command("xfertime -s '*.*'", [options.program, "-s", "*.*"]),
            "star loop": Command("16-thread loop over the directory", loop + ["-d"]),
            "paged": Command("yes | xfertime -p -s '*.*' (keys piped)", [options.program, "-p", "-s", "*.*"],
                             keys=count // 23 + 1),
            "typed": Command(f"xfertime -s f00000.txt ... ({typed_count} names)", [options.program, "-s"] + typed),
            "typed loop": Command(f"16-thread loop over the {typed_count} names", loop + typed),
            "upper": Command(f"xfertime -s F00000.TXT ... ({typed_count} names)", [options.program, "-s"] + upper),
            "upper loop": Command(f"16-thread loop over the {typed_count} upper-cased and the {typed_count} real names",
                                  loop + upper + typed),
            "ls": Command("ls -l", ["ls", "-l"]),
        }
        time_commands(list(commands.values()), mount_point, options, environment)
    finally:
        unmount(mount_point, daemon)
    print_table(f"slow file system, {count:,} names, {options.slow_delay_us} microseconds in each lookup and "
                f"status request", list(commands.values()), [commands["ls"]])
    print("\n| case | xfertime s | 16-thread loop s | / loop |")
    print("| --- | ---: | ---: | ---: |")
    for case, against in SLOW_CASES:
        print(f"| `{commands[case].label}` | {seconds_text(median(commands[case]))} | "
              f"{seconds_text(median(commands[against]))} | {median(commands[case]) / median(commands[against]):.2f} |")
    sys.stdout.flush()
    return commands


# Each case on the slow file system and the loop it is held against.
SLOW_CASES = [("star", "star loop"), ("paged", "star loop"), ("typed", "typed loop"), ("upper", "upper loop")]


def time_crossover(options, root, environment):
    """Where spreading the status calls over threads starts to pay: the reference
    on one thread and on every core, and xfertime, over small directories."""
    rows = []
    for count in options.crossover_list:
        directory = os.path.join(root, f"small{count}")
        os.mkdir(directory)
        make_files(directory, [f"file{index:07d}.txt" for index in range(count)])
        commands = {
            "star": Command(f"xfertime -s '*.*'", [options.program, "-s", "*.*"]),
            "reference": Command("reference", [options.reference]),
            "reference -j": Command("reference -j", [options.reference, "-j"]),
        }
        time_commands(list(commands.values()), directory, options, environment, options.one_file_repeats)
        rows.append((count, commands))
        shutil.rmtree(directory)
    print("\n### Few names: one thread or all cores\n")
    print("| names | `xfertime -s '*.*'` s | reference s | reference -j s | reference -j / reference |")
    print("| ---: | ---: | ---: | ---: | ---: |")
    for count, commands in rows:
        one, every = median(commands["reference"]), median(commands["reference -j"])
        print(f"| {count:,} | {seconds_text(median(commands['star']))} | {seconds_text(one)} | "
              f"{seconds_text(every)} | {every / one:.2f} |")
    sys.stdout.flush()


def time_one_file(options, root, environment):
    directory = os.path.join(root, "one")
    os.mkdir(directory)
    make_files(directory, ["one.txt"])
    commands = {
        "one": Command("xfertime -s one.txt", [options.program, "-s", "one.txt"]),
        "ls": Command("ls -l one.txt", ["ls", "-l", "one.txt"]),
    }
    time_commands(list(commands.values()), directory, options, environment, options.one_file_repeats)
    print_table("one file", list(commands.values()), [commands["ls"]])
    shutil.rmtree(directory)
    return commands


def time_upper_names(options, root, count, environment):
    directory = os.path.join(root, f"upper{count}")
    os.mkdir(directory)
    make_files(directory, [f"f{index:05d}.txt" for index in range(count)])
    typed = [f"F{index:05d}.TXT" for index in range(count)]
    commands = {
        "upper": Command(f"xfertime -s F00000.TXT ... ({count:,} names)", [options.program, "-s"] + typed),
        "floor": Command("listing floor", [options.floor]),
    }
    for index, other in enumerate(options.compare):
        commands[f"compare{index}"] = Command(f"{other} -s F00000.TXT ...", [other, "-s"] + typed)
    time_commands(list(commands.values()), directory, options, environment)
    print_table(f"{count:,} upper-cased names as arguments", list(commands.values()), [commands["floor"]])
    shutil.rmtree(directory)
    return commands


def time_sizes(options, root, count, environment):
    directory = os.path.join(root, "sizes")
    os.mkdir(directory)
    # At most six digits: with the pointers, 100,000 of them stay well inside
    # the 2 MiB the kernel allows for arguments.
    sizes = [str((index * 7919) % 1_000_000) for index in range(count)]
    commands = {
        "sizes": Command(f"xfertime -size 0 ... ({count:,} sizes)", [options.program, "-size"] + sizes),
        "floor": Command(f"listing floor -n {count}", [options.floor, "-n", str(count)]),
    }
    time_commands(list(commands.values()), directory, options, environment)
    print_table(f"size mode, {count:,} sizes as arguments", list(commands.values()), [commands["floor"]])
    shutil.rmtree(directory)
    return commands


def judge(label, ratio, limit, results, below=False, at_least=False):
    if at_least:
        passed, wording = ratio >= limit, "at least"
    else:
        passed, wording = (ratio < limit, "below") if below else (ratio <= limit, "at most")
    results.append(passed)
    print(f"{'PASS' if passed else 'FAIL'}  {label}: {ratio:.2f} ({wording} {limit})")


def listing_targets(listings, results):
    """The targets of the listings at 100,000 and 1,000,000 names, with and
    without the odd name."""
    for count, most_memory in ((100000, 0.5), (1000000, 0.40)):
        if count not in listings:
            print(f"(the {count:,}-name targets need --counts with {count}; not timed in this run)")
            continue
        for odd in (False, True):
            commands = listings[count][odd]
            where = f"{count:,} names" + (f" and {ODD_NAME}" if odd else "")
            star = pooled_median(commands["star"])
            runs = len(commands["star"].seconds + commands["star"].later_rounds)
            judge(f"{where}, xfertime -s '*.*' / reference -j, medians of {runs}",
                  star / pooled_median(commands["reference -j"]), 1.0, results)
            judge(f"{where}, xfertime -s '*.*' / kernel floor, medians of {runs}",
                  star / pooled_median(commands["kernel floor"]), 1.5, results)
            judge(f"{where}, peak RSS xfertime -s '*.*' / ls -l",
                  commands["star"].peak_kib / commands["ls"].peak_kib, most_memory, results)
            # Not a target of the program: how strong the yardstick is in this run.
            print(f"({where}, reference -j / kernel floor: "
                  f"{pooled_median(commands['reference -j']) / pooled_median(commands['kernel floor']):.2f})")
    if 100000 in listings:
        big = listings[100000][False]
        star = median(big["star"])
        judge("100,000 names, xfertime -s '*.*' / ls -l", star / median(big["ls"]), 0.6, results)
        judge("100,000 names, xfertime -s '*.*' / listing floor", star / median(big["floor"]), 1.5, results)
        judge("100,000 names, xfertime -s '*.*' / reference (one thread)", star / median(big["reference"]),
              0.6, results)
        if 1000000 in listings:
            judge("xfertime -s '*.*', 1,000,000-name time / 100,000-name time",
                  median(listings[1000000][False]["star"]) / star, 11, results)


def print_targets(listings, one_file, upper, upper_count, few, few_count, selective, slow):
    print("\n### Targets\n")
    results = []
    listing_targets(listings, results)
    if one_file is not None:
        judge("one file, xfertime -s one.txt / ls -l one.txt", median(one_file["one"]) / median(one_file["ls"]),
              1.0, results)
    if upper is not None and upper_count >= 50000:
        judge("50,000 upper-cased names / listing floor", median(upper["upper"]) / median(upper["floor"]), 2,
              results)
    else:
        print("(the upper-cased-name target is judged at 50,000 names; not timed in this run)")
    if few is not None and "compare0" in few:
        judge(f"{few_count:,} names, xfertime -s '*.*' / {few['compare0'].argv[0]} (--compare), "
              f"medians of {len(few['star'].seconds)}",
              median(few["star"]) / median(few["compare0"]), 1.05, results)
    else:
        print("(the few-name target is judged against a build given with --compare; not timed in this run)")
    if selective is not None and "compare0" in selective:
        judge(f"'*.TXT' matching 10 names, xfertime / {selective['compare0'].argv[0]} (--compare), "
              f"medians of {len(selective['selective'].seconds)}",
              median(selective["selective"]) / median(selective["compare0"]), 1.0, results)
    else:
        print("(the selective-pattern target is judged against a build given with --compare; not timed in this run)")
    if slow is not None:
        for case, against in SLOW_CASES:
            judge(f"slow file system, {slow[case].label} / {slow[against].label}",
                  median(slow[case]) / median(slow[against]), 1.5, results)
        judge("slow file system, ls -l / xfertime -s '*.*'", median(slow["ls"]) / median(slow["star"]), 10,
              results, at_least=True)
    else:
        print("(the slow-file-system targets need --slow-fs and FUSE; not timed in this run)")
    return all(results)


def main():
    options = parse_arguments()
    root_parent = options.tmpdir or tempfile.gettempdir()
    largest = max(options.count_list + [options.upper_names, options.selective_names])
    check_free_space(root_parent, largest)

    # One locale for every command, so ls compares bytes as the program does;
    # TZ is left as the caller has it.
    environment = dict(os.environ, LC_ALL="C")
    mask = (f"every command under core mask {options.cpus} (taskset -c {options.cpus}), {mask_cores(options)} cores"
            if options.cpus else f"all {mask_cores(options)} cores the bench may use")
    print(f"xfertime benchmark: {mask} of the machine's {os.cpu_count()}; {options.repeats} timed runs of each "
          f"command, interleaved; output to /dev/null; load average before: "
          f"{' '.join(f'{load:.2f}' for load in os.getloadavg())}")
    root = tempfile.mkdtemp(prefix="xfertime-bench-", dir=root_parent)
    try:
        listings = {}
        for count in options.count_list:
            listings[count] = time_listing(options, root, count, environment)
        one_file = time_one_file(options, root, environment) if options.one_file_repeats else None
        if options.crossover_list:
            time_crossover(options, root, environment)
        upper = time_upper_names(options, root, options.upper_names, environment) if options.upper_names else None
        if options.sizes:
            time_sizes(options, root, options.sizes, environment)
        few = time_few_names(options, root, environment) if options.few_names and options.one_file_repeats else None
        selective = time_selective(options, root, environment) if options.selective_names else None
        slow = time_slow_file_system(options, root, environment)
        print(f"\n(load average after: {' '.join(f'{load:.2f}' for load in os.getloadavg())})")
        passed = print_targets(listings, one_file, upper, options.upper_names, few, options.few_names, selective,
                               slow)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    # A smoke run's figures mean nothing at its size: it judges nothing.
    if not options.smoke and not passed:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
