#!/usr/bin/env bash
# A 32-bit Windows program marked large-address aware, so that it may use 4 GiB of address
# space on a 64-bit Windows instead of 2 GiB.
#   large-address-aware.sh OBJDUMP PROGRAM.exe
set -euo pipefail
objdump=$1 program=$2
headers=$("$objdump" -p "$program")
if grep -q '^[[:space:]]*large address aware' <<<"$headers"; then
  echo "$(basename "$program") is large-address aware"
else
  echo "FAIL: $(basename "$program") is not large-address aware; its characteristics:" >&2
  sed -n '/^Characteristics/,/^$/p' <<<"$headers" >&2
  exit 1
fi
