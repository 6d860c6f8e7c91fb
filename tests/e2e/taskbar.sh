#!/usr/bin/env bash
# The program's one entry in a task bar that lists windows by their names (tint2), under openbox:
# it reads "pkurswandler1" with the program's icon while the main window keeps its caption;
# restoring the minimised program from it gives the focus back where it was; the boxes stay
# with the window they block and come back when a user tries to minimise them.
#                                                      usage: taskbar.sh <path of pKurswandler1>
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=${1:?usage: taskbar.sh <path of pKurswandler1>}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

require_tools Xvfb openbox tint2 xdotool xprop wmctrl
start_x
start_wm
tint2 -c "$here/tint2rc" >"$e2e_tmp/tint2.log" 2>&1 &
e2e_pids+=($!)
wait_until 15 xdotool search --class tint2 || fail "tint2 did not come up: $(tail -n 3 "$e2e_tmp/tint2.log")"
# The task bar's first entry, in the middle of it.
entry_x=100
entry_y=$(($(xdpyinfo | sed -n 's/^ *dimensions: *[0-9]*x\([0-9]*\) pixels.*/\1/p') - 15))

start_app "$program"
wait_for_window "Kurswandler (V1.0)"
main=$window

# The windows a task bar lists: the window manager's clients that skip neither the task bar
# nor are docks.
task_entries() {
    local id
    for id in $(xprop -root -notype _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        [[ $(xprop -id "$id" -notype _NET_WM_STATE) == *_NET_WM_STATE_SKIP_TASKBAR* ]] && continue
        [[ $(xprop -id "$id" -notype _NET_WM_WINDOW_TYPE) == *_NET_WM_WINDOW_TYPE_DOCK* ]] && continue
        echo $((id))
    done
}
screenshot() { [ -z "${E2E_SCREENSHOTS:-}" ] || import -window root "$1"; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
# What a failure prints: the program's windows and their states.
describe_windows() {
    local id
    for id in $(xprop -root -notype _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        log "  window $((id)) \"$(net_wm_name "$id")\" $(wm_state "$id") $(xprop -id "$id" -notype _NET_WM_STATE | sed 's/.*= //')"
    done
}
state_is() { [ "$(wm_state "$1")" = "$2" ]; }

# ---- One entry, with the title and the icon ---------------------------------------------------
mapfile -t entries < <(task_entries)
[ "${#entries[@]}" -eq 1 ] || fail "the task bar lists ${#entries[@]} windows: ${entries[*]}"
entry=${entries[0]}
[ "$(net_wm_name "$entry")" = "pkurswandler1" ] || fail "the entry reads \"$(net_wm_name "$entry")\""
[ "$(net_wm_name "$main")" = "Kurswandler (V1.0)" ] || fail "the main window's caption is \"$(net_wm_name "$main")\""
[ "$(wm_class "$entry")" = "$(wm_class "$main")" ] || fail "the entry's WM_CLASS $(wm_class "$entry") is not the window's"
icon=$(xprop -id "$entry" -notype _NET_WM_ICON)    # read whole before it is searched
[[ $icon == *"Icon (32 x 32)"* ]] || fail "the entry has no 32 x 32 icon: ${icon:0:200}"
[[ $(xprop -id "$entry" WM_HINTS) == *"input or input focus: False"* ]] || fail "the entry would take the focus"
main_state=$(xprop -id "$main" -notype _NET_WM_STATE)
[[ $main_state == *SKIP_TASKBAR* && $main_state == *SKIP_PAGER* ]] || fail "the main window does not skip task bar and pager: $main_state"
screenshot "${E2E_SCREENSHOTS:-}/taskbar-tint2.png" 2>/dev/null || true
log "ok: one task-bar entry \"pkurswandler1\" with the icon; the window keeps its caption"

# ---- Minimised and restored from the entry, the focus where it was ---------------------------
press Tab Tab Tab                                     # EdtEuro, convert, information button
xdotool windowminimize "$main"
wait_until 10 state_is "$main" Iconic || fail "the main window was not minimised"
wait_until 10 state_is "$entry" Iconic || fail "the entry was not minimised with the window"
xdotool mousemove "$entry_x" "$entry_y" click 1
wait_until 10 state_is "$main" Normal || fail "the entry did not restore the main window"
wait_until 10 is_active "$main" || fail "the restored main window is not active (active: $(active_window))"
press space                                           # the focus is on the information button
wait_for_window "Informationen"
box=$window
log "ok: restored from the entry, the focus back on the information button"

# ---- The boxes: transient for the window, close box only, not to be lost ---------------------
check_box() {
    local box=$1 motif functions decorations
    [ "$(xprop -id "$box" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')" = "$(printf '0x%x' "$main")" ] ||
        fail "the box is not transient for the main window: $(xprop -id "$box" WM_TRANSIENT_FOR)"
    [[ $(xprop -id "$box" -notype _NET_WM_WINDOW_TYPE) == *_NET_WM_WINDOW_TYPE_DIALOG* ]] || fail "the box is no dialog"
    [[ $(xprop -id "$box" -notype _NET_WM_STATE) == *_NET_WM_STATE_MODAL* ]] || fail "the box is not modal"
    motif=$(xprop -id "$box" -notype _MOTIF_WM_HINTS | sed -n 's/.*= //p')
    IFS=', ' read -r _ functions decorations _ <<<"$motif"
    ((functions == (4 | 32) && !(decorations & (1 | 32 | 64)))) || fail "the box asks for more than move and close: $motif"
    [[ $(allowed_actions "$box") != *MAXIMIZE* ]] || fail "the box can be maximised"
    [[ $(xprop -id "$box" -notype _NET_WM_STATE) == *SKIP_TASKBAR* ]] || fail "the box has an entry of its own"
}
check_box "$box"
# openbox lets every window be minimised whatever it asks for; it takes the blocked window along.
xdotool windowminimize "$box"
wait_until 10 state_is "$box" Iconic || fail "the box was not minimised"
xdotool mousemove "$entry_x" "$entry_y" click 1
wait_until 10 state_is "$main" Normal || fail "the entry did not bring the window back"
wait_until 10 is_active "$box" || fail "the box did not come back to the front (active: $(active_window))"
click_at "$main" 20 20
sleep 0.5
is_active "$box" || fail "a click on the blocked window took the front from the box"
screenshot "${E2E_SCREENSHOTS:-}/taskbar-information.png" 2>/dev/null || true
press Escape
expect_closed "Informationen"
wait_until 10 is_active "$main" || fail "the main window is not active after the box"
log "ok: after minimising the box, the entry and a click bring it back in front of its window"

press shift+Tab shift+Tab shift+Tab x alt+i            # into the amount field, a bad amount
wait_for_window "pkurswandler1"
box=$window
[ "$box" != "$entry" ] || fail "the entry was taken for the error box"
check_box "$box"
screenshot "${E2E_SCREENSHOTS:-}/taskbar-error.png" 2>/dev/null || true
press Return
wait_until 10 is_active "$main" || fail "the main window is not active after the error box"
log "ok: the error box is transient and modal for the window, with a close box only"

# ---- The task switcher, and closing from the entry -------------------------------------------
xdotool keydown alt key Tab
sleep 0.5
screenshot "${E2E_SCREENSHOTS:-}/taskbar-alt-tab.png" 2>/dev/null || true
xdotool keyup alt
wait_until 10 is_active "$main" || fail "Alt+Tab did not lead to the main window (active: $(active_window))"
log "ok: Alt+Tab leads to the main window"
wmctrl -i -c "$entry"
expect_exit 0
log "ok: closing the entry ends the program"
