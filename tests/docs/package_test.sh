#!/bin/sh
# Installs the build into a prefix and builds the Debian package, then checks
# the package's metadata and files and runs the program it installs.
set -eu
# Without these the package cannot be built or read: the test is skipped (77).
for command in dpkg-deb dpkg-parsechangelog dpkg-shlibdeps objdump file; do
    command -v "$command" >/dev/null ||
        { printf 'package test: %s is missing: apt-get install dpkg-dev file binutils\n' "$command"; exit 77; }
done
build=$1
version=$2
maintainer=$3
source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    printf 'package test: %s\n' "$*" >&2
    exit 1
}

usage='Usage:     xfertime fspec [fspec...] [-baud] [-protocol] [-s] [-p] [-v]
Alternate: xfertime -size filesize1 [filesize2...filesizeX] [-baud] [-protocol]'

expected_files='bin/xfertime
share/bash-completion/completions/xfertime
share/doc/xfertime/README.md
share/doc/xfertime/accuracy.md
share/doc/xfertime/changelog.gz
share/doc/xfertime/copyright
share/doc/xfertime/images/accuracy.svg
share/fish/vendor_completions.d/xfertime.fish
share/man/man1/xfertime.1.gz
share/zsh/vendor-completions/_xfertime'

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$installed" = "$expected_files" ] || fail "cmake --install put: $installed"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
set -- "$work"/package/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one .deb, found: $*"
deb=$1

[ "$(dpkg-deb -f "$deb" Package)" = xfertime ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
    fail "maintainer is not the configured '$maintainer': $(dpkg-deb -f "$deb" Maintainer)"
description=$(dpkg-deb -f "$deb" Description)
case $description in
*"transfer times"*) ;;
*) fail "description: $description" ;;
esac
# The field as the package carries it, its continuation lines one space in.
long_lines=$(printf '%s\n' "$description" | awk 'length($0) > 79')
[ -z "$long_lines" ] || fail "description lines of 80 columns or more: $long_lines"
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "no long description: $description"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $NF }' | sort -k 3)
[ "$files" = "-rwxr-xr-x root/root ./usr/bin/xfertime
-rw-r--r-- root/root ./usr/share/bash-completion/completions/xfertime
-rw-r--r-- root/root ./usr/share/doc/xfertime/README.md
-rw-r--r-- root/root ./usr/share/doc/xfertime/accuracy.md
-rw-r--r-- root/root ./usr/share/doc/xfertime/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/xfertime/copyright
-rw-r--r-- root/root ./usr/share/doc/xfertime/images/accuracy.svg
-rw-r--r-- root/root ./usr/share/fish/vendor_completions.d/xfertime.fish
-rw-r--r-- root/root ./usr/share/man/man1/xfertime.1.gz
-rw-r--r-- root/root ./usr/share/zsh/vendor-completions/_xfertime" ] || fail "package files: $files"

dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/xfertime

# gzip -9n: no file name (FLG 0), no time (MTIME 0), best compression (XFL 2).
for compressed in "$work/root/usr/share/man/man1/xfertime.1.gz" "$doc/changelog.gz"; do
    header=$(od -A n -t u1 -j 3 -N 6 "$compressed" | tr -s ' ' | sed 's/^ //')
    [ "$header" = "0 0 0 0 0 2" ] || fail "$compressed: gzip header flags, time, level: $header"
done
gzip -dc "$work/root/usr/share/man/man1/xfertime.1.gz" >"$work/xfertime.1"
cmp -s "$work/xfertime.1" "$build/man/xfertime.1" || fail "packaged manual page differs from the build's"
grep -q "^\.TH XFERTIME 1 .*\"xfertime $version\"" "$work/xfertime.1" ||
    fail "manual page header does not carry version $version"

gzip -dc "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Source)" = xfertime ] || fail "changelog names another package"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    fail "changelog's top entry is not version $version"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)" = "$maintainer" ] ||
    fail "changelog trailer is not signed by '$maintainer'"

# The machine-readable copyright file: its header, the one Files paragraph and
# the licence text, which is LICENSE's from "Permission" on.
[ "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "copyright file is not in the machine-readable format"
grep -q '^Upstream-Name: xfertime$' "$doc/copyright" || fail "copyright file names no upstream"
grep -qi 'MIT licence' "$doc/copyright" || fail "copyright file does not name the MIT licence"
awk -v RS= 'NR == 2' "$doc/copyright" >"$work/files-paragraph"
[ "$(cat "$work/files-paragraph")" = "Files: *
Copyright: 2026 The xfertime authors
License: Expat" ] || fail "copyright Files paragraph: $(cat "$work/files-paragraph")"
awk -v RS= 'NR == 3' "$doc/copyright" | sed -n '1p' | grep -qx 'License: Expat' ||
    fail "copyright file has no Expat licence paragraph"
awk -v RS= 'NR == 3' "$doc/copyright" | sed '1d; s/^ //; s/^\.$//' >"$work/licence"
sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" >"$work/licence-expected"
cmp -s "$work/licence" "$work/licence-expected" || fail "copyright licence text differs from LICENSE"
grep -qx 'Copyright (c) 2026 The xfertime authors' "$source/LICENSE" || fail "LICENSE names other holders"

# The documents the banner and the manual send users to, and the completions,
# as the source has them.
for pair in "usr/share/doc/xfertime/README.md README.md" \
    "usr/share/doc/xfertime/accuracy.md doc/accuracy.md" \
    "usr/share/doc/xfertime/images/accuracy.svg images/accuracy.svg" \
    "usr/share/bash-completion/completions/xfertime completion/xfertime.bash" \
    "usr/share/zsh/vendor-completions/_xfertime completion/_xfertime" \
    "usr/share/fish/vendor_completions.d/xfertime.fish completion/xfertime.fish"; do
    set -- $pair
    cmp -s "$work/root/$1" "$source/$2" || fail "packaged /$1 differs from the source's $2"
done
# Every picture the installed README and accuracy tables show is installed
# where it points.
for document in README.md accuracy.md; do
    pictures=$(grep -o '!\[[^]]*\]([^)]*)' "$doc/$document" | sed 's/.*](\(.*\))$/\1/')
    [ -n "$pictures" ] || fail "the installed $document shows no picture"
    for picture in $pictures; do
        [ -f "$doc/$picture" ] || fail "the installed $document shows $picture, which is not in /usr/share/doc/xfertime"
    done
done
banner_contact=$("$work/root/usr/bin/xfertime" -v | sed -n 2p)
case $banner_contact in
*"man xfertime"*"/usr/share/doc/xfertime"*) ;;
*) fail "the banner's contact line points at nothing installed: $banner_contact" ;;
esac

# The dependencies are those of the libraries the program loads: the C library,
# and the C++ runtime only when it is not linked in.
depends=$(dpkg-deb -f "$deb" Depends)
needed=$(objdump -p "$work/root/usr/bin/xfertime" | awk '$1 == "NEEDED" { print $2 }')
case $depends in
*libc6*) ;;
*) fail "Depends does not name the C library: $depends" ;;
esac
case $needed in
*libstdc++*) case $depends in *libstdc++*) ;; *) fail "Depends lacks the C++ runtime: $depends" ;; esac ;;
*) case $depends in *libstdc++*) fail "Depends names a C++ runtime the program does not load: $depends" ;; esac ;;
esac
status=0
out=$("$work/root/usr/bin/xfertime" -h) || status=$?
[ "$status" -eq 0 ] || fail "installed xfertime -h exited $status"
[ "$out" = "$usage" ] || fail "installed xfertime -h printed: $out"
banner=$("$work/root/usr/bin/xfertime" -v | head -n 1)
case $banner in
"XFERTIME v$version "*) ;;
*) fail "banner does not carry version $version: $banner" ;;
esac
echo "package test: passed"
