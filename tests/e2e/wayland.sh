#!/usr/bin/env bash
# Kurswandler on Wayland: a headless weston as the compositor, the program on Qt's Wayland
# platform. Its window must carry the desktop entry's id as app_id, which docks and portals
# match it with, and the caption as its title; the requests are read from the client's own
# protocol log.                        usage: wayland.sh <path of pKurswandler1> [desktop id]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=${1:-}
app_id=${2:-org.example.Kurswandler}
[ -n "$program" ] || cannot_run "pKurswandler1 is not part of this build"
[ -x "$program" ] || fail "$program is not an executable"
require_tools weston
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
    cannot_run "Qt's Wayland platform (qt6-wayland) is not installed"

runtime=$e2e_tmp/runtime
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket=kurswandler-test --idle-time=0 \
    >"$e2e_tmp/weston.log" 2>&1 </dev/null &
e2e_pids+=($!)
wait_until 15 test -S "$runtime/kurswandler-test" ||
    cannot_run "weston did not come up: $(tail -n 3 "$e2e_tmp/weston.log" | tr '\n' ' ')"
log "weston (headless) on $runtime/kurswandler-test"

start_app env WAYLAND_DISPLAY=kurswandler-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program"
requested() { grep -qF -- "$1" "$e2e_tmp/app.log"; }
wait_until 30 requested 'xdg_toplevel' || fail "no window was made on the Wayland display"
wait_until 10 requested ".set_app_id(\"$app_id\")" ||
    fail "app_id is not the desktop entry's id: $(grep -o 'set_app_id([^)]*)' "$e2e_tmp/app.log")"
log "ok: app_id is $app_id"
requested '.set_title("Kurswandler (V1.0)")' ||
    fail "the title is not the caption: $(grep -o 'set_title([^)]*)' "$e2e_tmp/app.log")"
log "ok: title is the caption"
sleep 1
app_running || fail "the program ended on Wayland"
log "PASS: the window on Wayland belongs to $app_id"
