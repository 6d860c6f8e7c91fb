#!/usr/bin/env bash
# Start-up of the Windows window program under Wine against a bare Win32 window with the same
# thirteen controls (bench/startup/win32), both measured in one run, taking turns, for each
# target: the time from process start to the first painted frame, on Xvfb with openbox in a
# copy of the target's Wine prefix (tests/win32/with-display.sh), and the machine's load.
#
#   bench/windows/startup_under_wine.sh [WINDOWS_DIR [RUNS]]
#     defaults: build-windows (what scripts/build-windows made), 21 runs
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
windows_dir=$(cd "${1:-$root/build-windows}" && pwd)
runs=${2:-21}
echo "load before: $(uptime)"
for arch in i686 x86_64; do
  tree=$windows_dir/work/$arch/tree
  bench=$tree/bench/startup/win32
  if [ ! -f "$bench/kw_bench_startup_win32.exe" ] || [ ! -f "$tree/pKurswandler1.exe" ]; then
    echo "$arch: not built, skipped"
    continue
  fi
  echo "=== $arch"
  LC_ALL=de_DE.UTF-8 KW_PREFIX_COPY=bench bash "$root/tests/win32/with-display.sh" "$windows_dir/work/$arch/wine" 96 \
    "$bench/kw_bench_startup_win32.exe" --runs "$runs" "$bench/kw_bench_bare_window_win32.exe" "$tree/pKurswandler1.exe" 2>&1 |
    grep -v '^X connection to'
done
echo "load after: $(uptime)"
