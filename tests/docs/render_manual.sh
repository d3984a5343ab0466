#!/bin/sh
# Renders the manual page with every groff warning enabled; any warning fails.
set -eu
page=$1
if ! warnings=$(groff -man -ww -z "$page" 2>&1); then
    printf '%s\n' "$warnings"
    exit 1
fi
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    exit 1
fi
