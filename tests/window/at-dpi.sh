#!/usr/bin/env bash
# Runs a Qt test on a private X display whose fonts are at the given dpi (Xft.dpi), with
# openbox as the window manager:          usage: at-dpi.sh <dpi> <test program> [arguments]
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
dpi=$1
shift
require_tools Xvfb openbox xdpyinfo xprop xrdb
start_x
start_wm
printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge - || fail "xrdb could not set Xft.dpi"
# As the program starts Qt: the dpi goes into font heights, not a device-pixel ratio.
QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 "$@"
