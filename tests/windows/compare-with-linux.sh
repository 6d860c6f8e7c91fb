#!/usr/bin/env bash
# The Windows batch converters against the Linux one on the same random amount texts: the
# number rules must give the same bits everywhere, so every line must be the same.
#   tests/windows/compare-with-linux.sh BUILD_WINDOWS WORK [AMOUNTS]
# BUILD_WINDOWS holds i686/ and x86_64/ with kurswandler-batch.exe; WORK/<arch>/wine are
# their Wine prefixes; the Linux converter is built in WORK/native.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$1
work=$2
amounts=${3:-${KW_WINDOWS_AMOUNTS:-20000}}
native=$work/native

cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKW_CONVERSION_ONLY=ON \
  -DKW_BUILD_BENCH=OFF >/dev/null
cmake --build "$native" --target kurswandler-batch print_amount_texts >/dev/null
"$native/tests/reference/print_amount_texts" 1222 "$amounts" >"$work/amounts.txt"
status=0
"$native/tools/kurswandler-batch" --decimal-separator , <"$work/amounts.txt" >"$work/linux.txt" || status=$?
echo "Linux: $(wc -l <"$work/linux.txt") lines, exit status $status"

for arch in i686 x86_64; do
  windows_status=0
  WINEPREFIX=$work/$arch/wine WINEDEBUG=-all DISPLAY= timeout 600 wine "$out/$arch/kurswandler-batch.exe" \
    --decimal-separator , <"$work/amounts.txt" >"$work/$arch.txt" || windows_status=$?
  if [ "$windows_status" != "$status" ] || ! cmp -s "$work/linux.txt" "$work/$arch.txt"; then
    echo "FAIL: the $arch batch converter differs from the Linux one (exit status $windows_status):" >&2
    diff "$work/linux.txt" "$work/$arch.txt" | head -20 >&2 || true
    exit 1
  fi
  echo "$arch: the same $(wc -l <"$work/$arch.txt") lines and exit status as on Linux"
done
