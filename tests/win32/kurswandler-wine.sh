#!/usr/bin/env bash
# Kurswandler for Windows as a user has it: the real program under Wine, on Xvfb with openbox,
# typed into with xdotool, its fields read back through the clipboard; closed with Alt+S and
# Alt+F4 (exit code 0 each time); started maximised, minimised and normal.
#   usage: kurswandler-wine.sh <wine prefix> <pKurswandler1.exe> <text_height.exe> <launch_minimized.exe>
# Facts of Wine this relies on: its edit fields know no Ctrl+A (Home, Shift+End select all);
# typing "€" through xdotool can be lost, so such text comes in through the clipboard; for a
# Wine window under openbox the X window is the Win32 client area; and openbox declines to
# maximise a window without a sizing frame, so a maximised start shows in _NET_WM_STATE only.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/main_window.sh"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -eq 4 ] || fail "usage: kurswandler-wine.sh <wine prefix> <pKurswandler1.exe> <text_height.exe> <launch_minimized.exe>"
prefix=$1 program=$2 text_height=$3 launcher=$4
[ -f "$program" ] || fail "$program is not there"

require_tools Xvfb openbox xdotool xclip xprop xdpyinfo xwininfo wmctrl wine winepath
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
WINEPREFIX=$(bash "$here/prefix-copy.sh" "$prefix" e2e 96) || fail "no Wine prefix"
export WINEPREFIX
start_x
start_wm

# The program's windows are Wine's: found by their class, not by the pid of the wine command.
# The hidden application window (1 x 1 on X) carries the task-bar entry and the title too.
program_windows() { xdotool search --class "^pkurswandler1\.exe$" 2>/dev/null; }
is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
size_of() { xwininfo -id "$1" | awk '/^ *Width/{w=$2} /^ *Height/{h=$2} END{print w "x" h}'; }
window_titled() {
    local id
    for id in $(program_windows); do
        is_viewable "$id" || continue
        [ "$(size_of "$id")" = 1x1 ] && continue
        [ "$(net_wm_name "$id")" = "$1" ] && { echo "$id"; return 0; }
    done
    return 1
}
application_window() {
    local id
    for id in $(program_windows); do
        [ "$(size_of "$id")" = 1x1 ] && [ "$(net_wm_name "$id")" = "$app_title" ] && { echo "$id"; return 0; }
    done
    return 1
}
net_wm_state() { xprop -id "$1" -notype _NET_WM_STATE 2>/dev/null; }
describe_windows() {
    local id
    for id in $(program_windows); do
        log "window $id: $(size_of "$id"), $(xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *Map State: //p')," \
            "\"$(net_wm_name "$id")\", $(net_wm_state "$id")"
    done
    log "clipboard: \"$(clipboard)\""
}

# Wine takes keys only once the X focus is in its window, which may come a little after the
# window manager made it active. openbox hands the focus over by WM_TAKE_FOCUS, and under load
# the X focus now and then stays on openbox's own window while the Wine window is the active
# one (its frame drawn inactive). A user clicks into the window then; so does the test, on the
# heading, which takes no focus itself.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
ensure_focus() {
    wait_until 5 has_focus "$main" && return 0
    log "the X focus is on window $(xdotool getwindowfocus 2>/dev/null), not on the active main window: a click on the heading"
    click_on PnlUeberschrift
    wait_until 10 has_focus "$main" || fail "the main window does not get the keyboard focus"
}

# Select all as Wine's edit fields allow it, then copy.
copy_field() {
    put_on_clipboard "$copied_marker"
    ensure_focus
    [ $# -eq 3 ] && click_at "$1" "$2" "$3"
    press Home shift+End ctrl+c
    wait_until 5 clipboard_changed || fail "nothing was copied from the field${1:+ at $2,$3}"
    copied=$(clipboard)
}
replace_text() {
    click_on "$1"
    press Home shift+End
    type_text "$2"
}

mul_div() { echo $((($1 * $2 * 2 + $3) / ($3 * 2))); }   # MulDiv for positive numbers

expect_error_box() {
    local key=$1
    wait_for_window "$app_title"
    log "ok: error box titled \"$app_title\" is up"
    press "$key"
    expect_closed "$app_title"
    wait_until 10 is_active "$main" || fail "the main window is not active again after the error box"
    ensure_focus
}

close_by() {
    ensure_focus
    press "$1"
    expect_exit 0
}

h=$(wine "$text_height" | tr -d '\r')
[ -n "$h" ] || fail "text_height.exe printed nothing"
log "H, the height of \"0\" in the window font, is $h here"
windows_program=$(winepath -w "$program")

# ---- First run: the window, converting, errors, the information dialog; Alt+S ---------------
open_main_window wine "$program"
expect_eq "client area" "${client_w}x${client_h}" "$(mul_div 265 "$h" 13)x$(mul_div 322 "$h" 13)"
check_centred "$main"

ensure_focus
type_text "1875,25"                                     # the focus starts in EdtDollar
press alt+i
expect_focused_field EdtDollar "1875,25"
expect_field EdtEuro "1462,70"

replace_text EdtDollar "abc"
press alt+i
expect_error_box Return
expect_focused_field EdtDollar "abc"
expect_field EdtEuro "1462,70"

amount="12,50 €"
put_on_clipboard "$amount"
click_on EdtDollar
press Home shift+End ctrl+v alt+i
expect_error_box Escape
expect_focused_field EdtDollar "$amount"

click_on BitBtnInformation
wait_for_window "Informationen"
check_centred "$window"
press Escape
expect_closed "Informationen"
wait_until 10 is_active "$main" || fail "the main window is not active again after the information dialog"
log "ok: the information dialog opened by a click and closed by Escape"

close_by alt+s

# ---- Alt+F4 ---------------------------------------------------------------------------------
open_main_window wine "$program"
close_by alt+F4

# ---- Show modes: start /max passes 3, start /min 2, the launcher 7 ----------------------------
open_main_window wine start /wait /max "$windows_program"
state=$(net_wm_state "$main")
[[ $state == *_NET_WM_STATE_MAXIMIZED_HORZ* && $state == *_NET_WM_STATE_MAXIMIZED_VERT* ]] ||
    fail "started with show mode 3, the window is not maximised: $state"
log "ok: show mode 3 asks for a maximised window ($state)"
close_by alt+F4

open_main_window wine start /wait /min "$windows_program"
state=$(net_wm_state "$main")
[[ $state != *MAXIMIZED* && $state != *HIDDEN* ]] || fail "started with show mode 2, the window is not normal: $state"
check_centred "$main"
log "ok: show mode 2 shows the window normally"
close_by alt+F4

start_app wine "$launcher" "$windows_program"
wait_until 60 application_window || fail "no task-bar entry after a start with show mode 7"
entry=$(application_window)
wait_until 10 bash -c "xprop -id $entry WM_STATE | grep -q Iconic" || fail "the task-bar entry is not minimised: $(xprop -id "$entry" WM_STATE)"
sleep 1
window_titled "$main_title" >/dev/null && fail "started with show mode 7, the main window is shown"
log "ok: show mode 7 shows only the task-bar entry"
wmctrl -i -a "$entry"
wait_for_window "$main_title" 20
main=$window
check_centred "$main"
log "ok: restored from the task-bar entry, the main window is shown, centred"
close_by alt+F4

log "PASS"
