#!/usr/bin/env bash
# kurswandler-batch.exe under Wine against the Linux kurswandler-batch on the same realistic
# amounts (bench/conversion/realistic_amounts.h): each program runs on the whole file and on
# an empty input, taking turns; the medians are printed, and the cost of a line (the time on
# the file less the time on the empty input, over the lines) with its ratio to Linux. Wine's
# own start-up (wineserver kept running) is the empty input's time. Both outputs are checked
# to be byte for byte the same.
#
#   bench/windows/batch_under_wine.sh [LINUX_BUILD [WINDOWS_DIR [LINES [RUNS]]]]
#     defaults: build-release (a Release build of the Linux programs and benchmarks),
#     build-windows (what scripts/build-windows made), 2000000 lines, 7 runs
# The 32-bit program is compared with a 32-bit Linux build as well when KW_LINUX_I686_BUILD
# names one (cmake/toolchain-i686.cmake), so that Wine's share shows apart from 32-bit code's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_build=${1:-$root/build-release}
windows_dir=$(cd "${2:-$root/build-windows}" && pwd)
linux_build=$(cd "$linux_build" && pwd)
lines=${3:-2000000}
runs=${4:-7}
batch=$linux_build/tools/kurswandler-batch
generator=$linux_build/bench/conversion/kw_print_realistic_amounts
for program in "$batch" "$generator"; do
  [ -x "$program" ] || { echo "missing $program: build the Linux programs and benchmarks first" >&2; exit 2; }
done
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$linux_build/CMakeCache.txt" 2>/dev/null || true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
amounts=$work/amounts.txt
"$generator" "$lines" 13 >"$amounts"
: >"$work/empty"
export WINEDEBUG=-all DISPLAY=

seconds() {  # the wall time in seconds of a command reading the file $1, its output discarded
  local input=$1 start end
  shift
  start=$(date +%s%N)
  "$@" <"$input" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.6f\n", ns / 1e9 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Two rows per target: the medians of the Linux and the Wine runs, taking turns.
measure() {
  local arch=$1 batch=$2 label=$3 exe=$windows_dir/$1/kurswandler-batch.exe prefix=$windows_dir/work/$1/wine i
  [ -f "$exe" ] || { echo "$arch: no $exe, skipped"; return; }
  export WINEPREFIX=$prefix
  wineserver -p  # kept running, as on a desktop where Wine is in use
  wine "$exe" --decimal-separator , <"$work/empty" >/dev/null  # the prefix is warm
  "$batch" --decimal-separator , <"$amounts" >"$work/linux.out" || true
  wine "$exe" --decimal-separator , <"$amounts" >"$work/wine.out" || true
  if ! cmp -s "$work/linux.out" "$work/wine.out"; then
    echo "FAIL: $arch writes otherwise than Linux" >&2
    exit 1
  fi
  : >"$work/times"
  for ((i = 0; i < runs; ++i)); do
    echo "linux_full $(seconds "$amounts" "$batch" --decimal-separator ,)"
    echo "wine_full $(seconds "$amounts" wine "$exe" --decimal-separator ,)"
    echo "linux_empty $(seconds "$work/empty" "$batch" --decimal-separator ,)"
    echo "wine_empty $(seconds "$work/empty" wine "$exe" --decimal-separator ,)"
  done >>"$work/times"
  local linux_full wine_full linux_empty wine_empty
  linux_full=$(awk '$1 == "linux_full" { print $2 }' "$work/times" | median)
  wine_full=$(awk '$1 == "wine_full" { print $2 }' "$work/times" | median)
  linux_empty=$(awk '$1 == "linux_empty" { print $2 }' "$work/times" | median)
  wine_empty=$(awk '$1 == "wine_empty" { print $2 }' "$work/times" | median)
  awk -v arch="$arch vs $label" -v n="$lines" -v lf="$linux_full" -v wf="$wine_full" -v le="$linux_empty" -v we="$wine_empty" '
    BEGIN {
      lp = (lf - le) / n * 1e9; wp = (wf - we) / n * 1e9
      printf "%-22s  whole run: Linux %.3f s, Wine %.3f s (%.2fx)   empty input: Linux %.1f ms, Wine %.1f ms\n",
             arch, lf, wf, wf / lf, le * 1000, we * 1000
      printf "%-22s  per line:  Linux %.1f ns, Wine %.1f ns, ratio %.2fx\n", arch, lp, wp, wp / lp
    }'
  wineserver -k || true
}

echo "kurswandler-batch under Wine vs Linux: $lines realistic amounts ($(stat -c %s "$amounts") bytes), median of $runs runs"
echo "Linux build: $linux_build (${build_type:-unknown build type}); $(wine --version); load:$(cut -d' ' -f1-3 /proc/loadavg)"
for arch in i686 x86_64; do measure "$arch" "$batch" "Linux x86-64"; done
linux_i686=${KW_LINUX_I686_BUILD:+$KW_LINUX_I686_BUILD/tools/kurswandler-batch}
if [ -n "$linux_i686" ] && [ -x "$linux_i686" ]; then measure i686 "$linux_i686" "Linux i686"; fi
