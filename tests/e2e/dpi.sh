#!/usr/bin/env bash
# Kurswandler at 120 and 144 dpi (Xft.dpi): the window's own rule scales it, not a device-pixel
# ratio of Qt's. The font height becomes MulDiv(-11, dpi, 96), "0" in it is H pixels high
# (the Debian fonts that stand in for MS Sans Serif: 16 at 120 dpi, 20 at 144 dpi), and the
# client area becomes MulDiv(265, H, 13) x MulDiv(322, H, 13); a ratio of 1.25 or 1.5 would give
# 331x403 or 398x483 instead. The scaled window still converts.
#                                                            usage: dpi.sh <path of pKurswandler1>
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=${1:-}
[ -n "$program" ] || cannot_run "pKurswandler1 is not part of this build"
[ -x "$program" ] || fail "$program is not an executable"

require_tools Xvfb openbox xdotool xclip xprop xdpyinfo xwininfo wmctrl xrdb
start_x
start_wm

readonly main_title="Kurswandler (V1.0)"
declare -A client=([120]="326 396" [144]="408 495")

for dpi in 120 144; do
    printf 'Xft.dpi:\t%s\n' "$dpi" | xrdb -nocpp -merge - || fail "xrdb could not set Xft.dpi"
    start_app "$program"
    wait_for_window "$main_title" 60
    main=$window
    read -r want_w want_h <<<"${client[$dpi]}"
    read -r _ _ w h < <(geometry_of "$main")
    expect_eq "the client area at $dpi dpi" "${w}x$h" "${want_w}x$want_h"
    check_centred "$main"
    type_text "12,50"
    press alt+i
    copy_field "$main" $((224 * w / 265)) $((112 * h / 322))   # EdtEuro's centre, scaled
    expect_eq "EdtEuro at $dpi dpi" "$copied" "9,75"
    press alt+s
    expect_exit 0
done
log "PASS: scaled by the window's dpi rule at 120 and 144 dpi"
