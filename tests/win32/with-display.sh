#!/usr/bin/env bash
# Runs a Windows program under Wine on a private X display of its own, with openbox as the
# window manager (without one, Wine waits for each window to be mapped until it gives up).
#   with-display.sh <wine prefix> <dpi> <program.exe> [arguments]
#   with-display.sh <wine prefix> <dpi> --script <script.sh> [arguments]   (runs the script there)
# The program runs in a copy of the prefix set to that dpi (prefix-copy.sh; named
# KW_PREFIX_COPY, one per test that may run at the same time), on a screen of
# KW_DISPLAY_DEPTH bits per pixel (24 unless set).
set -uo pipefail
prefix=$1 dpi=$2
shift 2
tmp=$(mktemp -d)
xvfb= wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
depth=${KW_DISPLAY_DEPTH:-24}
prefix=$(bash "$(dirname "$0")/prefix-copy.sh" "$prefix" "${KW_PREFIX_COPY:-gui$depth}" "$dpi")
export KW_EXPECT_DPI=$dpi
export WINEPREFIX=$prefix

Xvfb -displayfd 3 -screen 0 "1280x1024x$depth" -noreset -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$tmp/display")"
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

if [ "${1:-}" = --script ]; then
    shift
    bash "$@"
else
    wine "$@"
fi
