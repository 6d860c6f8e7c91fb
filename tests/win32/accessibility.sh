#!/usr/bin/env bash
# Kurswandler for Windows as a screen reader reads it through MSAA, from another process: the
# main window, the information dialog and the error box, each compared with its table. Runs
# inside with-display.sh (Xvfb, openbox, a Wine prefix of its own).
#   usage: accessibility.sh <pKurswandler1.exe> <msaa_tree.exe> <maker, year> <contact address>
# (the information text's lines 4 and 10 name the maker and the address the build was made with)
set -uo pipefail
program=$1 reader=$2 maker_line=$3 contact=$4
main_title="Kurswandler (V1.0)"
log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*"; }
fail() {
    log "FAIL: $*"
    wineserver -k 2>/dev/null
    exit 1
}
read_tree() { timeout 60 wine "$reader" "$@" | tr -d '\r'; }
expect_tree() {
    local what=$1 title=$2 expected=$3 seen
    seen=$(read_tree "$title") || fail "could not read $what: $seen"
    [ "$seen" = "$expected" ] || fail "$what reads:
$seen
expected:
$expected"
    log "ok: $what reads as expected"
}
press() { timeout 60 wine "$reader" "$1" press "$2" || fail "could not press $2 in $1"; }

wine "$program" &
app=$!

expect_tree "the main window" "$main_title" "client '$main_title'
  text 'Betrag in US-Dollar \$:'
  text 'Betrag in Euro €:'
  graphic 'Foto: Euro-Münzen, dahinter Euro-Banknoten'
  white space ''
  text 'Kurs:    1 US-Dollar  ='
  text 'Euro'
  text 'Kurswandler'
  editable text 'Betrag in US-Dollar \$:' value=''
  editable text 'Betrag in Euro €:' value='' readonly
  editable text 'Kurs: 1 US-Dollar = … Euro' value='0,78' readonly
  push button '\$ in €' keys=Alt+I
  push button 'Information'
  push button 'Schließen' keys=Alt+S"

press "$main_title" Information
expect_tree "the information dialog" Informationen "dialog 'Informationen'
  graphic ''
  text 'Kurswandler (V1.0)\nProgramm zur Umrechnung von US-Dollar in Euro.\n\n$maker_line\n\nDieses Programm ist Freeware.\nEs darf kostenlos weitergegeben werden.\nDie Nutzung erfolgt ohne jede Gewährleistung.\n\nKontakt: $contact'
  push button 'OK'"
press Informationen OK

# A value that is no amount: the error box, the system's message box, reads as well.
timeout 60 wine "$reader" "$main_title" type "12x" || fail "could not type into the amount field"
read_tree "$main_title" | grep -qxF "  editable text 'Betrag in US-Dollar \$:' value='12x'" ||
    fail "the amount field does not read as holding 12x"
press "$main_title" '$ in €'
expect_tree "the error box" pkurswandler1 "dialog 'pkurswandler1'
  graphic ''
  push button 'OK'
  text ''12x' ist kein gültiger Gleitkommawert.'"
press pkurswandler1 OK

# The reader's actions press the buttons: Schließen ends the program.
press "$main_title" Schließen
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program is still running after Schließen"
log "PASS: every control speaks, the boxes too"
