#!/bin/sh
# Checks the manual page with one of the tools that read it:
#   groff    renders it with every groff warning enabled;
#   man      formats it with man -l, warnings on, as Debian's checks do, and
#            reads it at two widths, where no word may be broken with a
#            hyphen (an option such as -recurse must read as it is typed)
#            and, at 80 columns, no line may be longer than 80;
#   lexgrog  finds its NAME line, as mandb does for whatis and apropos;
#   apropos  indexes it alone with mandb and asks apropos for each word a
#            user would look it up by.
# Any warning, a NAME line other than the program's, or a word that apropos
# does not find it by, fails. A missing tool ends it with status 77, which the
# test's registration reads as skipped.
set -eu
tool=$1
page=$2
case $tool in
groff) needed=groff ;;
apropos) needed='mandb apropos' ;;
*) needed=$tool ;;
esac
for command in $needed; do
    command -v "$command" >/dev/null || { printf '%s is missing: apt-get install groff-base man-db\n' "$command"; exit 77; }
done
case $tool in
groff)
    warnings=$(groff -man -ww -z "$page" 2>&1) || { printf '%s\n' "$warnings"; exit 1; }
    ;;
man)
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
        { printf '%s\n' "$warnings"; exit 1; }
    hyphen=$(printf '\342\200\220') # U+2010, where man breaks a word
    for width in 80 60; do
        broken=$(LC_ALL=C.UTF-8 MANWIDTH=$width man -E UTF-8 -l "$page" 2>/dev/null | grep -n "$hyphen\$" || true)
        [ -z "$broken" ] || { printf 'words broken with a hyphen at %s columns:\n%s\n' "$width" "$broken"; exit 1; }
    done
    # Counted in characters: the page holds UTF-8 quotes and signs.
    wide=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | LC_ALL=C.UTF-8 grep -nE '^.{81,}$' || true)
    [ -z "$wide" ] || { printf 'lines longer than 80 columns at MANWIDTH=80:\n%s\n' "$wide"; exit 1; }
    ;;
lexgrog)
    name=$(lexgrog "$page") || { printf 'lexgrog found no NAME line: %s\n' "$name"; exit 1; }
    expected="$page: \"xfertime - list files with their serial modem transfer times by Xmodem, Ymodem or Kermit\""
    [ "$name" = "$expected" ] || { printf 'lexgrog read: %s\n' "$name"; exit 1; }
    warnings=
    ;;
apropos)
    index=$(mktemp -d)
    trap 'rm -rf "$index"' EXIT
    mkdir -p "$index/man1"
    gzip -9n -c "$page" >"$index/man1/xfertime.1.gz"
    mandb -q -u -c "$index" >/dev/null 2>&1 || { printf 'mandb could not index %s\n' "$page"; exit 1; }
    for word in modem serial Xmodem Ymodem Kermit transfer; do
        found=$(LC_ALL=C apropos -M "$index" "$word" 2>&1) || true
        case $found in
        "xfertime (1) "*) ;;
        *) printf 'apropos -M %s %s found: %s\n' "$index" "$word" "$found"; exit 1 ;;
        esac
    done
    warnings=
    ;;
*)
    printf 'unknown tool: %s\n' "$tool"
    exit 2
    ;;
esac
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    exit 1
fi
