#!/usr/bin/env bash
# Kurswandler as a screen reader meets it: a private session bus with the AT-SPI bus on it,
# the program with Qt's accessibility on, its tree read with pyatspi. Every control is named
# as a user would name it; the fields by the labels on their rows; the buttons carry the keys
# that press them; the window is a frame. The information dialog, opened through the
# information button's Press action, reads as a dialog with its text and its OK button, and
# each LINE given is one of the lines of its text.
#                                     usage: accessibility.sh <path of pKurswandler1> [LINE...]
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
here=$(dirname "${BASH_SOURCE[0]}")
program=${1:-}
[ -n "$program" ] || cannot_run "pKurswandler1 is not part of this build"
[ -x "$program" ] || fail "$program is not an executable"
shift
information_lines=("$@")

require_tools Xvfb openbox xdotool xprop xdpyinfo xwininfo wmctrl dbus-daemon
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || cannot_run "no AT-SPI bus launcher (at-spi2-core) here"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || cannot_run "no python3-pyatspi here"

dbus-daemon --session --nofork --print-address=3 3>"$e2e_tmp/session-bus" 2>"$e2e_tmp/bus.log" &
e2e_pids+=($!)
wait_until 10 test -s "$e2e_tmp/session-bus" || fail "no session bus: $(cat "$e2e_tmp/bus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$e2e_tmp/session-bus")
export DBUS_SESSION_BUS_ADDRESS
start_x
start_wm
"$launcher" --launch-immediately >"$e2e_tmp/atspi.log" 2>&1 &
e2e_pids+=($!)
log "AT-SPI bus launched on the session bus $DBUS_SESSION_BUS_ADDRESS"

atspi() { timeout 60 /usr/bin/python3 "$here/atspi_tree.py" "$@"; }
expect_tree() {
    local what=$1 seen
    seen=$(atspi tree pkurswandler1) || fail "could not read the accessibility tree: $seen"
    [ "$seen" = "$2" ] || fail "$what reads:
$seen
expected:
$2"
    log "ok: $what reads as expected"
}

start_app env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program"
wait_for_window "Kurswandler (V1.0)" 60
main=$window

expect_tree "the main window" "frame 'Kurswandler (V1.0)'
  label 'Betrag in US-Dollar \$:' label-for['Betrag in US-Dollar \$:']
  label 'Betrag in Euro €:' label-for['Betrag in Euro €:']
  image 'Foto: Euro-Münzen, dahinter Euro-Banknoten'
  filler ''
  label 'Kurs:    1 US-Dollar  =' label-for['Kurs: 1 US-Dollar = … Euro']
  label 'Euro' label-for['Kurs: 1 US-Dollar = … Euro']
  label 'Kurswandler'
  text 'Betrag in US-Dollar \$:' labelled-by['Betrag in US-Dollar \$:']
  text 'Betrag in Euro €:' labelled-by['Betrag in Euro €:']
  text 'Kurs: 1 US-Dollar = … Euro' labelled-by['Kurs:    1 US-Dollar  ='] labelled-by['Euro']
  push button '\$ in €' keys[Press=Alt+I]
  push button 'Information'
  push button 'Schließen' keys[Press=Alt+S]"

atspi press pkurswandler1 Information || fail "the information button could not be pressed"
wait_for_window "Informationen"
box=$window
dialog=$(atspi tree pkurswandler1 | sed -n "/^dialog 'Informationen'/,\$p")
grep -q "^  label 'Kurswandler (V1.0)" <<<"$dialog" || fail "the dialog's text is not there to read:
$dialog"
grep -q "^  push button 'OK'" <<<"$dialog" || fail "the dialog's OK button is not there to read:
$dialog"
# The tree shows the text as Python writes it, with its line breaks as \n.
for line in "${information_lines[@]}"; do
  label=$(grep "^  label " <<<"$dialog" | head -n 1)
  [[ $label == *"\\n$line\\n"* || $label == *"\\n$line'"* || $label == *"\\n$line\""* ]] ||
    fail "the information text has no line '$line': $label"
done
log "ok: the information dialog reads as a dialog with its text and its OK button${information_lines[*]:+, with the lines: ${information_lines[*]}}"
atspi press pkurswandler1 OK || fail "OK could not be pressed"
expect_closed "Informationen"
wait_until 10 is_active "$main" || fail "the main window is not active again after the dialog"

press alt+s
expect_exit 0
log "PASS: every control speaks, the dialog too"
