#!/usr/bin/env bash
# A start-up that fails: the box "Anwendungsfehler" names the exception and its message, no
# window is shown, and the exit code is 1.      usage: broken-start.sh <wine prefix> <program.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(KW_PREFIX_COPY=broken bash "$here/with-display.sh" "$1" 96 "$2" | tr -d '\r')
status=${PIPESTATUS[0]}
echo "$out"
fail() { echo "FAIL: $*"; exit 1; }
[ "$status" -eq 1 ] || fail "exit code $status, expected 1"
grep -q '^TITLE Anwendungsfehler$' <<<"$out" || fail "no box \"Anwendungsfehler\""
grep -q '^TEXT Exception EReadError in Modul ' <<<"$out" || fail "the box does not name the exception"
grep -q 'Klasse TUnbekannt nicht gefunden\.' <<<"$out" || fail "the box does not give the message with its period"
grep -q 'WINDOW SHOWN' <<<"$out" && fail "a window was shown"
echo "ok: the start-up error box, no window, exit code 1"
