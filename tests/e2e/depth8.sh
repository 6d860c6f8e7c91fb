#!/usr/bin/env bash
# Kurswandler on a display of 8 bits per pixel (Xvfb -screen 0 1024x768x8, PseudoColor), where
# Qt's X11 platform alone cannot paint a window: the window opens centred, converts, and shows
# its photograph, decoded into 236 colours, in colour; the window's face in its own colour.
#                                                           usage: depth8.sh <path of pKurswandler1>
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=${1:-}
[ -n "$program" ] || cannot_run "pKurswandler1 is not part of this build"
[ -x "$program" ] || fail "$program is not an executable"

require_tools Xvfb openbox xdotool xclip xprop xdpyinfo xwininfo wmctrl import convert
start_x 1024x768x8
start_wm

start_app "$program"
wait_for_window "Kurswandler (V1.0)" 60
main=$window
check_centred "$main"
type_text "12,50"
press alt+i
copy_field "$main" 224 112
expect_eq "EdtEuro on the 8-bit display" "$copied" "9,75"

import -window "$main" "$e2e_tmp/window.png" || fail "no screenshot of the window"
[ -n "${E2E_SCREENSHOTS:-}" ] && cp "$e2e_tmp/window.png" "$E2E_SCREENSHOTS/depth8.png"
colour_at() { convert "$e2e_tmp/window.png" -crop "1x1+$1+$2" +repage -format '%[hex:p{0,0}]' info:; }
expect_eq "the window's face left of LblDollar" "$(colour_at 4 60)" "D4D0C8"
# Right of the typed "12,50", whatever face stands in for the field's.
expect_eq "EdtDollar's background" "$(colour_at 248 80)" "FFFFFF"
convert "$e2e_tmp/window.png" -crop 136x101+8+152 +repage "$e2e_tmp/picture.png"
colours=$(identify -format '%k' "$e2e_tmp/picture.png")
saturation=$(convert "$e2e_tmp/picture.png" -colorspace HSL -channel G -separate -format '%[fx:int(100*mean)]' info:)
((colours >= 30 && colours <= 236)) || fail "the photograph shows $colours colours"
((saturation >= 25)) || fail "the photograph is shown nearly grey (mean saturation $saturation %)"
log "ok: the photograph shows $colours colours, mean saturation $saturation %"
press alt+s
expect_exit 0
log "PASS: on an 8-bit display the window runs and shows its photograph in colour"
