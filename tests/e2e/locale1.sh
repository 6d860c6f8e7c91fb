#!/usr/bin/env bash
# A changed regional format reaches the running program: a private system bus, a stand-in for
# systemd-localed on it, and the format changed from another process (dbus-send), as
# localectl would. The next conversion reads numbers by the announced LC_NUMERIC, else LANG,
# unless LC_ALL is set in the program's environment.      usage: locale1.sh <path of pKurswandler1>
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
here=$(dirname "${BASH_SOURCE[0]}")
program=${1:-}
[ -n "$program" ] || cannot_run "pKurswandler1 is not part of this build"
[ -x "$program" ] || fail "$program is not an executable"

require_tools Xvfb openbox xdotool xclip xprop xdpyinfo xwininfo wmctrl dbus-daemon dbus-send
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null ||
    cannot_run "no python3-gi for the stand-in service"

# ---- The private system bus and the stand-in for localed --------------------------------------
dbus-daemon --config-file="$here/private-system-bus.conf" --nofork --print-address=3 \
    3>"$e2e_tmp/bus" 2>"$e2e_tmp/bus.log" &
e2e_pids+=($!)
wait_until 10 test -s "$e2e_tmp/bus" || fail "the private system bus did not start: $(cat "$e2e_tmp/bus.log")"
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$e2e_tmp/bus")
export DBUS_SYSTEM_BUS_ADDRESS
/usr/bin/python3 "$here/locale1_standin.py" LANG=de_DE.UTF-8 >"$e2e_tmp/standin.log" 2>&1 &
e2e_pids+=($!)
wait_until 10 grep -q ready "$e2e_tmp/standin.log" ||
    fail "the stand-in for localed did not come up: $(cat "$e2e_tmp/standin.log")"
log "private system bus at $DBUS_SYSTEM_BUS_ADDRESS, org.freedesktop.locale1 owned by the stand-in"

# What localectl set-locale does: the new list of assignments, from a process of its own.
announce() {
    dbus-send --system --print-reply --dest=org.freedesktop.locale1 /org/freedesktop/locale1 \
        org.freedesktop.locale1.SetLocale "array:string:$1" boolean:false >/dev/null ||
        fail "SetLocale $1 failed"
    log "announced: $1"
    sleep 0.5   # the signal travels to the program
}

start_x
start_wm

readonly main_title="Kurswandler (V1.0)" app_title="pkurswandler1"
readonly euro_field=(224 112)

open_window() {
    start_app env "$@" "$program"
    wait_for_window "$main_title" 60
    main=$window
}
expect_euro() {
    copy_field "$main" "${euro_field[@]}"
    expect_eq "EdtEuro" "$copied" "$1"
    press Tab Tab Tab Tab Tab                            # EdtEuro -> ... -> EdtDollar again
}
expect_error_box() {
    wait_for_window "$app_title" 10
    press Return
    expect_closed "$app_title"
    wait_until 10 is_active "$main" || fail "the main window is not active again after the error box"
    log "ok: the conversion failed with an error box ($1)"
}
no_error_box() {
    sleep 0.5
    ! window_titled "$app_title" >/dev/null || fail "an error box came up ($1)"
}

# ---- LC_ALL not set: the announcement decides --------------------------------------------------
open_window -u LC_ALL -u LC_NUMERIC LANG=de_DE.UTF-8
type_text "12,50"
press alt+i
expect_euro "9,75"

announce "LANG=de_DE.UTF-8,LC_NUMERIC=en_US.UTF-8"
press alt+i                                              # "0,78" is no number with "."
expect_error_box "LC_NUMERIC=en_US.UTF-8 announced"

announce "LANG=en_US.UTF-8,LC_NUMERIC=de_DE.UTF-8"
press ctrl+a
type_text "100"
press alt+i
no_error_box "LC_NUMERIC=de_DE.UTF-8 comes before LANG"
expect_euro "78,00"

announce "LANG=en_US.UTF-8"
press alt+i
expect_error_box "LANG=en_US.UTF-8 announced, no LC_NUMERIC"

announce "LANG=de_DE.UTF-8"
press alt+i
no_error_box "LANG=de_DE.UTF-8 announced"
expect_euro "78,00"
press alt+s
expect_exit 0

# ---- LC_ALL set: it stays the program's numeric locale -----------------------------------------
open_window -u LC_NUMERIC LC_ALL=de_DE.UTF-8
announce "LANG=en_US.UTF-8,LC_NUMERIC=en_US.UTF-8"
type_text "12,50"
press alt+i
no_error_box "LC_ALL=de_DE.UTF-8 set"
expect_euro "9,75"
press alt+s
expect_exit 0

log "PASS: announced regional formats reach the next conversion, LC_ALL keeps its say"
