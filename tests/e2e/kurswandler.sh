#!/usr/bin/env bash
# Kurswandler as a user has it: the real program under Xvfb with openbox, typed into with
# xdotool, its fields read back through the clipboard, its windows looked at with xprop; then
# closed with Alt+S, with the close box and with Alt+F4, exit code 0 each time.
#                                                    usage: kurswandler.sh <path of pKurswandler1>
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=${1:-}
[ -n "$program" ] || cannot_run "pKurswandler1 is not part of this build"
[ -x "$program" ] || fail "$program is not an executable"

require_tools Xvfb openbox xdotool xclip xprop xdpyinfo xwininfo wmctrl
start_x
start_wm

source "$(dirname "${BASH_SOURCE[0]}")/main_window.sh"

info_opens_then_closes_by() {
    local how_open=$1 how_close=$2 box
    case $how_open in
        click) click_on BitBtnInformation ;;
        *) press "$how_open" ;;
    esac
    wait_for_window "Informationen"
    box=$window
    check_centred "$box"
    close_box_by "$how_close" "$box"
    expect_closed "Informationen"
    app_running || fail "closing the information dialog with $how_close ended the program"
    wait_until 10 is_active "$main" || fail "the main window is not active again after $how_close"
    log "ok: information dialog opened by $how_open, closed by $how_close, main window active again"
}

# An error box titled with the application title; it closes with `key` and gives the window back.
expect_error_box() {
    local key=$1 box
    wait_for_window "$app_title"
    box=$window
    fixed_size "$box" || fail "the error box can be resized"
    log "ok: error box titled \"$app_title\" is up"
    check_centred "$box"
    press "$key"
    expect_closed "$app_title"
    wait_until 10 is_active "$main" || fail "the main window is not active again after the error box"
}

# ---- First run: the window, converting, the information dialog, errors; Alt+S ---------------
open_main_window "$program"
class=$(wm_class "$main")
expect_eq "WM_CLASS" "$class" "\"pKurswandler1\", \"$app_title\""
expect_eq "_NET_WM_NAME" "$(net_wm_name "$main")" "$main_title"

type_text "12,50"                                       # the focus starts in EdtDollar
press alt+i
expect_field EdtEuro "9,75"

click_on EdtDollar
press ctrl+a
type_text "100"
press Return                                            # Enter in an edit field converts nothing
click_on BitBtnDollarInEuro
expect_field EdtEuro "78,00"
click_on EdtDollar
press ctrl+a
type_text "2"
press Return
expect_field EdtEuro "78,00"

# The information dialog: opened by a click, and again by Enter and Space on the focused
# information button (where the focus returns), closed every way there is.
info_opens_then_closes_by click Escape
info_opens_then_closes_by Return Return
info_opens_then_closes_by space space
info_opens_then_closes_by space alt+F4
info_opens_then_closes_by space close-box
info_opens_then_closes_by space click-OK

# While the dialog is up, the main window's accelerators do nothing.
press space
wait_for_window "Informationen"
press alt+s
press alt+i
sleep 0.3
app_running || fail "Alt+S behind the information dialog closed the program"
press Escape
expect_closed "Informationen"
log "ok: Alt+S and Alt+I did nothing while the information dialog was up"

# A bad amount: the error box; the euro field keeps its text, the focus comes back.
click_on EdtDollar
press ctrl+a
type_text "abc"
press alt+i
expect_error_box Return
expect_focused_field EdtDollar "abc"
expect_field EdtEuro "78,00"

# A text beyond ASCII, pasted: no number either.
amount="12,50 €"
put_on_clipboard "$amount"
click_on EdtDollar
press ctrl+a ctrl+v
press alt+i
expect_error_box Escape
expect_focused_field EdtDollar "$amount"

# A megabyte of digits, pasted: the error box names it all, yet stays on the screen; the field
# keeps every character.
long=$(head -c 1048576 /dev/zero | tr '\0' '7')
put_on_clipboard "$long"
press ctrl+a ctrl+v alt+i
wait_for_window "$app_title" 60
check_centred "$window"
press Return
expect_closed "$app_title"
wait_until 10 is_active "$main" || fail "the main window is not active again after the error box"
copy_field
[ "$copied" = "$long" ] || fail "the amount field holds ${#copied} characters, not the 1048576 pasted"
log "ok: the amount field still holds all 1048576 digits"

# An empty amount becomes "0,00".
press ctrl+a BackSpace alt+i
expect_field EdtEuro "0,00"
expect_field EdtDollar "0,00"

press alt+s
expect_exit 0

# ---- Second run: the close box --------------------------------------------------------------
open_main_window "$program"
close_box "$main"
expect_exit 0

# ---- Third run: Alt+F4 ------------------------------------------------------------------------
open_main_window "$program"
press alt+F4
expect_exit 0

log "PASS: converted, showed information and errors, and ended by Alt+S, the close box and Alt+F4"
