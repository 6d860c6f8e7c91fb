#!/usr/bin/env bash
# kurswandler-batch.exe writing to a console under Wine: started on a pseudo-terminal (script),
# Wine gives it a console, and what it writes there must reach the terminal as the same
# UTF-8 text, "ü" as "ü" (bytes written as they are would be read in the console's code page
# and show as "├╝"), and control bytes of the input only escaped.
#   batch_console_win32.sh kurswandler-batch.exe      (WINEPREFIX names the prefix)
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine writes a console's text to the terminal in the locale's character set: UTF-8 here.
export WINEDEBUG=-all DISPLAY= LC_ALL=C.UTF-8

printf '1E309\n1.5\n12,50\n' >"$work/amounts"
# The console's own escapes (cursor on and off, erase to the end of line) and CRs are
# dropped; the exit status does not matter here.
on_terminal() {
  { script -qec "$1" /dev/null || true; } | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'
}
lines=$(on_terminal "wine '$program' --decimal-separator , <'$work/amounts'")
error=$(on_terminal "wine '$program' --decimal-separator ü </dev/null")
help=$(on_terminal "wine '$program' --help </dev/null")
# A text too long for one write to the console, whose pieces end inside a character.
long_text="a$(printf 'ü%.0s' $(seq 50000))"
printf '%s\n' "$long_text" >"$work/long"
long=$(on_terminal "wine '$program' --decimal-separator , <'$work/long'")
# Control bytes of the input, and of an argument echoed in a usage error, reach the console
# only escaped: raw, a console that interprets VT sequences would retitle or clear itself.
printf 'a\033]0;pwned\007b\n' >"$work/hostile"
hostile=$(on_terminal "wine '$program' --decimal-separator , <'$work/hostile'")
export KW_HOSTILE_ARGUMENT=$'\e]0;pwned\a'
hostile_argument=$(on_terminal "wine '$program' --decimal-separator \"\$KW_HOSTILE_ARGUMENT\" </dev/null")

status=0
# The console breaks lines at its width (80 columns), so the text is looked at as one.
expect() {
  if [[ "$(tr -d '\n' <<<"$1")" != *"$2"* ]]; then
    echo "FAIL: the console shows no line '$2'; it shows:" >&2
    printf '%s\n' "$1" | od -c | head -20 >&2
    status=1
  fi
}
expect "$lines" "EOverflow: GleitkommaüberlaufEConvertError: '1.5' ist kein gültiger Gleitkommawert9,75"
expect "$error" "kurswandler-batch: --decimal-separator braucht genau ein Zeichen (ein Byte), nicht 'ü'"
expect "$help" "Aufruf: kurswandler-batch [--decimal-separator Z] [--help] [--version] < Beträge"
expect "$hostile" "EConvertError: 'a\\x1b]0;pwned\\x07b' ist kein gültiger Gleitkommawert"
expect "$hostile_argument" "nicht '\\x1b]0;pwned\\x07'"
for shown in "$hostile" "$hostile_argument"; do
  if [[ "$shown" == *$'\a'* || "$shown" == *$'\e]0;'* ]]; then
    echo "FAIL: a control byte of the input reached the console raw:" >&2
    printf '%s\n' "$shown" | od -c | head -5 >&2
    status=1
  fi
done
# (Wine repaints a long text on the terminal in part, so only its end is compared.)
expect "$long" "üüü' ist kein gültiger Gleitkommawert"
if [[ "$long" == *$'\xEF\xBF\xBD'* ]]; then
  echo "FAIL: a character cut between two writes shows as U+FFFD" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "the console shows the umlauts as they are and control bytes escaped"
exit "$status"
