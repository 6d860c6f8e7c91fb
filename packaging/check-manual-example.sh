#!/usr/bin/env bash
# Runs the first example of the batch converter's manual page and compares what the program
# prints, and its exit status, with what the page shows, so the page cannot drift from the
# program.
#
#   check-manual-example.sh PAGE PROGRAM
#
# The example is the rendered block that starts with "$ printf '...' | ENV=... kurswandler-batch",
# goes on with the expected output lines and ends with "$ echo $?" and the exit status.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PAGE PROGRAM" >&2; exit 2; }
page=$1 program=$2

rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | sed 's/^ *//')
command_line=$(grep -m1 "^\\\$ printf '.*' | [A-Z_]*=[^ ]* kurswandler-batch\$" <<<"$rendered") || {
  echo "FAIL: no example pipeline found in $page" >&2; exit 1; }
format=$(sed "s/^\\\$ printf '\\(.*\\)' | .*/\\1/" <<<"$command_line")
assignment=$(sed 's/.* | \([A-Z_]*=[^ ]*\) kurswandler-batch$/\1/' <<<"$command_line")
expected=$(FIRST=$command_line awk '
  $0 == ENVIRON["FIRST"] { taking = 1; next }
  taking && $0 == "$ echo $?" { getline; print "exit status " $0; exit }
  taking { print }' <<<"$rendered")

# shellcheck disable=SC2059  # the format is the example's own printf argument
actual=$(printf "$format" | env "$assignment" "$program"; echo "exit status $?") || true

if [ "$actual" != "$expected" ]; then
  echo "FAIL: the example in $(basename "$page") does not match the program" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
echo "ok: the example of $(basename "$page") ($(wc -l <<<"$expected") lines) matches the program"
