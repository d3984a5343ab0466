#!/usr/bin/env bash
# Builds xfertime (Release), the listing floor, the kernel floor, the reference
# program, the status loop and, where libfuse3 is installed, the slow file
# system, then times them beside ls -l and find over large scratch directories
# and under the slow file system and checks every target: the exit status is 0
# only when all of them hold. Options go on to bench.py:
#   bench/run.sh                   1,000, 100,000 and 1,000,000 names (twice), each also with one
#                                  hidden name, .done; '-p' over 100,000, one file, 50,000
#                                  upper-cased names, 100,000 sizes, 100 names, '*.TXT' matching
#                                  10 of 1,000,000 names, 2,000 names under the slow file system
#                                  (1 ms a request)
#   bench/run.sh --cpus 10-14      every command under that core mask (taskset -c)
#   bench/run.sh --counts 100000   only 100,000 names (the 1,000,000-name target is not judged)
#   bench/run.sh --smoke           200 names, one run each: only checks that it runs
#   bench/run.sh --compare OTHER/xfertime   another build timed beside this one; the
#                                  100-name and '*.TXT' runs are judged against the first such build
# BUILD names the build directory (default build-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
case "$build" in /*) ;; *) build=$root/$build ;; esac
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target xfertime >/dev/null
"${CC:-cc}" -O2 -o "$build/bench-floor" "$root/bench/floor.c"
"${CC:-cc}" -O2 -pthread -o "$build/bench-kernel-floor" "$root/bench/kernel_floor.c"
"${CC:-cc}" -O2 -pthread -o "$build/bench-reference" "$root/bench/reference.c"
"${CC:-cc}" -O2 -o "$build/bench-measure" "$root/bench/measure.c"
"${CC:-cc}" -O2 -pthread -o "$build/bench-status-loop" "$root/bench/status_loop.c"
slow_fs=()
if pkg-config --exists fuse3 2>/dev/null; then
  # shellcheck disable=SC2046  # pkg-config prints several words on purpose
  "${CC:-cc}" -O2 -o "$build/bench-slowfs" "$root/bench/slowfs.c" $(pkg-config --cflags --libs fuse3)
  slow_fs=(--slow-fs "$build/bench-slowfs")
else
  echo "bench: libfuse3 (pkg-config fuse3) not found: the slow file system is not timed" >&2
fi
exec python3 "$root/bench/bench.py" --program "$build/xfertime" --floor "$build/bench-floor" \
  --kernel-floor "$build/bench-kernel-floor" \
  --reference "$build/bench-reference" --measure "$build/bench-measure" \
  --status-loop "$build/bench-status-loop" "${slow_fs[@]}" "$@"
