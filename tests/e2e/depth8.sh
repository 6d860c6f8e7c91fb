#!/usr/bin/env bash
# Kurswandler on a display of 8 bits per pixel (Xvfb -screen 0 1024x768x8), where Qt's X11
# platform cannot paint a window: the program must not crash there but say so in German and
# end with exit code 1, having shown no window.           usage: depth8.sh <path of pKurswandler1>
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=${1:-}
[ -n "$program" ] || cannot_run "pKurswandler1 is not part of this build"
[ -x "$program" ] || fail "$program is not an executable"

require_tools Xvfb openbox xdotool xprop xdpyinfo
start_x 1024x768x8
start_wm

start_app "$program"
expect_exit 1 30
expect_eq "what the program said" "$(grep -v '^QStandardPaths' "$e2e_tmp/app.log")" \
    "Kurswandler: Die Anzeige hat nur 8 Bit Farbtiefe; darauf kann Qt kein Fenster zeichnen. Bitte eine Anzeige mit mindestens 16 Bit Farbtiefe verwenden."
[ -n "${E2E_SCREENSHOTS:-}" ] && import -window root "$E2E_SCREENSHOTS/depth8.png" 2>/dev/null
log "PASS: on an 8-bit display the program explains itself and ends with exit code 1"
