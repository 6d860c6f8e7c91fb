#!/usr/bin/env bash
# The layer's message boxes in a real X session with a window manager: what the window manager
# is told about them, where they open, every way a user closes them, and where the focus goes
# afterwards.                                   usage: dialogs.sh <path of e2e_dialog_probe>
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
probe=${1:?usage: dialogs.sh <path of e2e_dialog_probe>}

require_tools Xvfb openbox xdotool xclip xprop xdpyinfo wmctrl
start_x
start_wm
start_app "$probe"
wait_for_window "Dialogprobe"
main=$window
log "probe window $main is up and active"

# Client coordinates of the probe's controls (see dialog_probe.cpp).
field=(150 24)
info_button=(75 80)
error_button=(225 80)

# Every box the probe opened reports its result when it has closed: "MessageDlg -> 1".
results=0
expect_result() {
    results=$((results + 1))
    wait_until 5 bash -c "[ \$(grep -c ' -> 1\$' '$e2e_tmp/app.log') -ge $results ]" ||
        fail "the probe did not report the result of box number $results"
    [ "$(tail -n 1 "$e2e_tmp/app.log")" = "$1 -> 1" ] || fail "unexpected report: $(tail -n 1 "$e2e_tmp/app.log")"
}

# What the box asks of the window manager: a fixed size, a title bar with a close box and no
# minimise or maximise box (openbox draws its buttons regardless, but greys maximise out).
check_frame() {
    local box=$1 motif functions decorations actions
    fixed_size "$box" || fail "the window manager may resize the box: $(xprop -id "$box" WM_NORMAL_HINTS | tr '\n' ' ')"
    motif=$(xprop -id "$box" -notype _MOTIF_WM_HINTS | sed -n 's/.*= //p')
    IFS=', ' read -r _ functions decorations _ <<<"$motif"
    # Motif bits: functions 8 minimise, 16 maximise, 32 close; decorations 32, 64 likewise.
    ((functions & 32 && !(functions & (1 | 8 | 16)) && !(decorations & (1 | 32 | 64)))) ||
        fail "the box asks for more than a close box: _MOTIF_WM_HINTS = $motif"
    actions=$(allowed_actions "$box")
    [[ $actions == *_NET_WM_ACTION_CLOSE* && $actions != *MAXIMIZE* ]] ||
        fail "the window manager allows: $actions"
    log "ok: fixed size, a close box, no minimise or maximise box asked for"
}

# ---- The information dialog ------------------------------------------------------------------
click_at "$main" "${info_button[@]}"
wait_for_window "Informationen"
box=$window
log "information dialog $box is up and active"
check_frame "$box"
check_centred "$box"
press a                                             # no key but the closing ones does anything
sleep 0.3
window_titled "Informationen" >/dev/null || fail "the letter a closed the information dialog"

for way in Escape Return space alt+F4 close-box click-OK; do
    close_box_by "$way" "$box"
    expect_closed "Informationen"
    expect_result MessageDlg
    wait_until 10 is_active "$main" || fail "the probe window is not active again after $way"
    log "ok: $way closed the information dialog, the probe window is active again"
    # The focus is back on the Info button: Space opens the dialog again.
    press space
    wait_for_window "Informationen"
    [ "$window" != "$box" ] || fail "the dialog was not made anew"
    box=$window
done
press Escape
expect_closed "Informationen"
expect_result MessageDlg

# ---- The error box, with a text that came through the clipboard ------------------------------
text="zwölf € ist kein Betrag"
put_on_clipboard "$text"
click_at "$main" "${field[@]}"
press ctrl+a ctrl+v
click_at "$main" "${error_button[@]}"
wait_for_window "dialogprobe"
box=$window
log "error box $box is up, titled \"dialogprobe\""
check_frame "$box"
check_centred "$box"
close_box_by Return "$box"
expect_closed "dialogprobe"
expect_result ShowErrorBox
wait_until 10 is_active "$main" || fail "the probe window is not active again after the error box"
copy_field "$main" "${field[@]}"
expect_eq "the pasted text, copied back after the error box" "$copied" "$text"

# ---- A megabyte of text stays on the screen and closes --------------------------------------
click_at "$main" "${field[@]}"
press ctrl+a
type_text "lang"                                    # the probe's word for a megabyte of digits
click_at "$main" "${error_button[@]}"
wait_for_window "dialogprobe" 60
box=$window
check_centred "$box"
close_box_by click-OK "$box"
expect_closed "dialogprobe"
expect_result ShowErrorBox
log "ok: the error box for a megabyte of text fit the screen and closed with a click on OK"

# ---- The end ---------------------------------------------------------------------------------
close_box "$main"
expect_exit 0
log "PASS: every box opened, looked and closed as it should"
