#!/usr/bin/env bash
# Kurswandler on an X desktop with two monitors, the right one primary: where the window opens,
# what the task bar is told, maximising and restoring while the frame cannot be dragged to
# another size, and Qt's own command-line options, which change nothing.
#                                                        usage: desktop.sh <path of pKurswandler1>
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=${1:-}
[ -n "$program" ] || cannot_run "pKurswandler1 is not part of this build"
[ -x "$program" ] || fail "$program is not an executable"

require_tools Xvfb openbox xdotool xprop xdpyinfo xwininfo wmctrl xrandr import compare convert
start_x 2560x1024x24
split_into_monitors "rechts 1280 0 1280 1024" "links 0 0 1280 1024"
start_wm

readonly main_title="Kurswandler (V1.0)"
readonly app_title="pkurswandler1"
# The lower part of the client area: picture, buttons and rate; no field there has the focus,
# so no caret blinks in it.
readonly lower_part="265x182+0+140"

text_property() { xprop -id "$1" -notype "$2" 2>/dev/null | sed -n "s/^$2 = \"\(.*\)\"$/\1/p"; }
client_size() { local _x _y w h; read -r _x _y w h < <(geometry_of "$1"); echo "${w}x$h"; }
client_size_is() { [ "$(client_size "$1")" = "$2" ]; }
client_wider_than() { local _x _y w _h; read -r _x _y w _h < <(geometry_of "$1"); ((w > $2)); }
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
grab() { import -window "$1" -crop "$3" +repage "$2" || fail "no screenshot of window $1"; }

# ---- The window opens centred on the primary monitor, right of the origin -------------------
start_app "$program"
wait_for_window "$main_title" 60
main=$window
check_centred "$main"

# ---- The task-bar entry: the application's title; the title bar: the caption -----------------
expect_eq "WM_ICON_NAME" "$(text_property "$main" WM_ICON_NAME)" "$app_title"
expect_eq "_NET_WM_ICON_NAME" "$(text_property "$main" _NET_WM_ICON_NAME)" "$app_title"
expect_eq "_NET_WM_NAME" "$(net_wm_name "$main")" "$main_title"

# ---- Maximise: allowed, and no frame handle resizes the window --------------------------------
actions=$(allowed_actions "$main")
[[ $actions == *_NET_WM_ACTION_MAXIMIZE_HORZ* && $actions == *_NET_WM_ACTION_MAXIMIZE_VERT* ]] ||
    fail "the window manager does not let the window be maximised: $actions"
motif=$(xprop -id "$main" -notype _MOTIF_WM_HINTS | sed -n 's/.*= //p')
IFS=', ' read -r _ functions decorations _ <<<"$motif"
# Motif bits: function 16 maximise; decoration 4 resize handles, 64 maximise box.
((functions & 16 && decorations & 64 && !(decorations & 4))) ||
    fail "the window asks for resize handles or no maximise box: _MOTIF_WM_HINTS = $motif"
log "ok: maximise allowed, no resize handles asked for"

grab "$main" "$e2e_tmp/normal.png" "$lower_part"
read -r x y w h < <(geometry_of "$main")
corner_x=$((x + w)) corner_y=$((y + h + 3))                # on the frame, below the client's corner
xdotool mousemove "$corner_x" "$corner_y" mousedown 1 mousemove $((corner_x + 60)) $((corner_y + 60)) \
    sleep 0.3 mousemove $((corner_x + 150)) $((corner_y + 120)) sleep 0.3 mouseup 1
sleep 0.5
expect_eq "the client size after dragging the frame's corner" "$(client_size "$main")" "265x322"

wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
wait_until 10 client_wider_than "$main" 1000 || fail "the window was not maximised: $(client_size "$main")"
sleep 0.5
read -r _ _ w h < <(geometry_of "$main")
log "maximised: client area ${w}x$h"
[ -n "${E2E_SCREENSHOTS:-}" ] && import -window "$main" "$E2E_SCREENSHOTS/maximised.png"
grab "$main" "$e2e_tmp/maximised.png" "$lower_part"
same_pixels "$e2e_tmp/normal.png" "$e2e_tmp/maximised.png" ||
    fail "the controls moved or changed when the window was maximised"
grab "$main" "$e2e_tmp/face.png" "8x8+0+56"                 # window background left of LblDollar
grab "$main" "$e2e_tmp/beyond.png" "$((w - 265))x$h+265+0"
face=$(convert "$e2e_tmp/face.png" -unique-colors txt:- | tail -n +2 | awk '{print $3}')
beyond=$(convert "$e2e_tmp/beyond.png" -unique-colors txt:- | tail -n +2 | awk '{print $3}' | tr '\n' ' ')
expect_eq "every colour right of the layout in the maximised window" "$beyond" "$face "

wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
wait_until 10 client_size_is "$main" 265x322 || fail "restored to $(client_size "$main"), not 265x322"
log "ok: restored to 265x322"
check_centred "$main"
press alt+s
expect_exit 0

# ---- Qt's own options on the command line change nothing --------------------------------------
start_app "$program" -platform offscreen -reverse -qwindowtitle Hallo -style fusion
wait_for_window "$main_title" 60
main=$window
grab "$main" "$e2e_tmp/with-options.png" "$lower_part"
same_pixels "$e2e_tmp/normal.png" "$e2e_tmp/with-options.png" ||
    fail "-reverse or -style changed the window"
log "ok: on this X server, titled \"$main_title\", neither mirrored nor restyled"
press alt+F4
expect_exit 0

log "PASS: centred on the primary monitor, named in the task bar, maximised and restored, options ignored"
