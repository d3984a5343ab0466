#!/usr/bin/env bash
# Builds the Debian package the README's way from two clones of a repository's
# last commit, at paths of different lengths, with SOURCE_DATE_EPOCH unset (the
# archive's times are then the last commit's) and set, and fails unless the two
# packages are identical byte for byte and their members carry that time.
#
#     tests/reproducible/compare_packages.sh [repository] [jobs]
set -euo pipefail
repository=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
package_dir=$(mktemp -d)
trap 'rm -rf "$package_dir"' EXIT
clones=("$package_dir/a/xfertime" "$package_dir/a-clone-at-a-much-longer-path/xfertime")
for clone in "${clones[@]}"; do
  git clone --quiet "$repository" "$clone"
  (cd "$clone" && cmake -S . -B build -DXFERTIME_TESTS=OFF >/dev/null && cmake --build build -j "$jobs" >/dev/null)
done
commit_time=$(git -C "${clones[0]}" log -1 --format=%ct)
for epoch in "" 1700000000; do
  for clone in "${clones[@]}"; do
    rm -rf "$clone/build/package"
    (cd "$clone" && if [ -n "$epoch" ]; then export SOURCE_DATE_EPOCH=$epoch; else unset SOURCE_DATE_EPOCH; fi &&
       cpack -G DEB --config build/CPackConfig.cmake -B build/package >/dev/null)
  done
  first=$(echo "${clones[0]}"/build/package/xfertime_*.deb)
  second=$(echo "${clones[1]}"/build/package/xfertime_*.deb)
  if ! cmp "$first" "$second"; then
    echo "the packages of two clones differ (SOURCE_DATE_EPOCH ${epoch:-unset}):"
    diff <(TZ=UTC dpkg-deb -c "$first") <(TZ=UTC dpkg-deb -c "$second") | head -20
    diff <(readelf -n "${clones[0]}/build/xfertime") <(readelf -n "${clones[1]}/build/xfertime") | head -20
    exit 1
  fi
  expected_time=$(date -u -d "@${epoch:-$commit_time}" '+%Y-%m-%d %H:%M')
  member_times=$(TZ=UTC dpkg-deb -c "$first" | awk '{ print $4, $5 }' | sort -u)
  if [ "$member_times" != "$expected_time" ]; then
    echo "package members are not dated $expected_time: $member_times"; exit 1
  fi
  echo "SOURCE_DATE_EPOCH ${epoch:-unset}: the same $(basename "$first") from both clones ($(sha256sum <"$first" | cut -c1-16)), members dated $expected_time"
done
