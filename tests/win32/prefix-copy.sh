#!/usr/bin/env bash
# Prints the path of a copy of a Wine prefix for one purpose, made once beside it:
#   prefix-copy.sh <wine prefix> <name> <dpi>
# A program with windows needs a prefix to itself: one whose desktop another test started
# without a display cannot make windows. The copy is made with hard links, but for the registry
# files, which Wine rewrites in place; with a dpi other than 96 its LogPixels setting makes the
# system report that dpi.
set -euo pipefail
prefix=$1 name=$2 dpi=$3
copy=$prefix-$name-${dpi}dpi
if [ ! -f "$copy/.kw-ready" ]; then
    rm -rf "$copy"
    cp -al "$prefix" "$copy" 2>/dev/null || cp -a "$prefix" "$copy"
    rm -f "$copy/wineserver"
    for registry in "$prefix"/*.reg; do cp --remove-destination "$registry" "$copy/"; done
    if [ "$dpi" != 96 ]; then
        WINEPREFIX=$copy WINEDEBUG=-all DISPLAY= wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
            /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        WINEPREFIX=$copy wineserver -w
    fi
    touch "$copy/.kw-ready"
fi
echo "$copy"
