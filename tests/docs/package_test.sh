#!/bin/sh
# Installs the build into a prefix and builds the Debian package, then checks
# the package's metadata and files and runs the program it installs.
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    printf 'package test: %s\n' "$*" >&2
    exit 1
}

usage='Usage:     xfertime fspec [fspec...] [-baud] [-protocol] [-s] [-p] [-v]
Alternate: xfertime -size filesize1 [filesize2...filesizeX] [-baud] [-protocol]'

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sort)
[ "$installed" = "./bin/xfertime
./share/man/man1/xfertime.1" ] || fail "cmake --install put: $installed"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
set -- "$work"/package/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one .deb, found: $*"
deb=$1

[ "$(dpkg-deb -f "$deb" Package)" = xfertime ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version: $(dpkg-deb -f "$deb" Version)"
case $(dpkg-deb -f "$deb" Maintainer) in
*xfertime*) ;;
*) fail "maintainer does not name the project: $(dpkg-deb -f "$deb" Maintainer)" ;;
esac
case $(dpkg-deb -f "$deb" Description) in
*"transfer time"*) ;;
*) fail "description: $(dpkg-deb -f "$deb" Description)" ;;
esac
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
[ "$files" = "./usr/bin/xfertime
./usr/share/man/man1/xfertime.1" ] || fail "package files: $files"

dpkg-deb -x "$deb" "$work/root"
status=0
out=$("$work/root/usr/bin/xfertime" -h) || status=$?
[ "$status" -eq 0 ] || fail "installed xfertime -h exited $status"
[ "$out" = "$usage" ] || fail "installed xfertime -h printed: $out"
banner=$("$work/root/usr/bin/xfertime" -v | head -n 1)
case $banner in
"XFERTIME v$version "*) ;;
*) fail "banner does not carry version $version: $banner" ;;
esac
grep -q "^\.TH XFERTIME 1 .*\"xfertime $version\"" "$work/root/usr/share/man/man1/xfertime.1" ||
    fail "manual page header does not carry version $version"
echo "package test: passed"
