#!/bin/sh
# Checks the manual page with one of the tools that read it:
#   groff    renders it with every groff warning enabled;
#   man      formats it with man -l, warnings on, as Debian's checks do, and
#            reads it at two widths, where no word may be broken with a
#            hyphen (an option such as -recurse must read as it is typed);
#   lexgrog  finds its NAME line, as mandb does for whatis and apropos.
# Any warning, or a NAME line other than the program's, fails.
set -eu
tool=$1
page=$2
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
    ;;
lexgrog)
    name=$(lexgrog "$page") || { printf 'lexgrog found no NAME line: %s\n' "$name"; exit 1; }
    expected="$page: \"xfertime - list files with their estimated serial-line transfer times\""
    [ "$name" = "$expected" ] || { printf 'lexgrog read: %s\n' "$name"; exit 1; }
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
