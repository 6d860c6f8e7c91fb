#!/usr/bin/env bash
# kurswandler-batch past one core, with GNU parallel instead of threads of its own: parallel
# cuts the input into blocks at line ends, runs one batch converter per block on each core
# and writes their outputs back in the input's order. On a generated file of realistic
# amounts this prints the time of one process, of `parallel --pipe --keep-order` and of
# `parallel --pipepart --keep-order` (which reads the file itself, without passing the data
# through its own process), the speed-ups on this machine's cores, and checks that every
# output is byte for byte the one of the single process. Each command runs KW_PARALLEL_RUNS
# times (default 3), in turns, and the medians are printed with the machine's load.
#
#   bench/parallel/parallel_bench.sh [BUILD_DIR [MEGABYTES]]   defaults: build, about 1100
#   KW_PARALLEL_CHECK=1 bench/parallel/parallel_bench.sh BUILD_DIR 2   the identity check alone
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
megabytes=${2:-1100}
batch=$build/tools/kurswandler-batch
generator=$build/bench/conversion/kw_print_realistic_amounts
for program in "$batch" "$generator"; do
  [ -x "$program" ] || { echo "missing $program: build the project first" >&2; exit 2; }
done
command -v parallel >/dev/null || { echo "GNU parallel is missing (Debian package parallel)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
amounts=$work/amounts.txt
"$generator" $((megabytes * 1000000 / 6)) 13 >"$amounts"  # a little over six bytes a line
bytes=$(stat -c %s "$amounts")
lines=$(wc -l <"$amounts")
cores=$(nproc)
# Blocks of a fortieth of the file, at least 1 MB: several blocks for every core.
block=$(( bytes / 40 > 1000000 ? bytes / 40 : 1000000 ))

convert=("$batch" --decimal-separator ,)
nanoseconds() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e9 }'; }

run() {  # run OUTPUT COMMAND... ; prints the time in nanoseconds
  local start end
  start=$(nanoseconds)
  "${@:2}" >"$1"
  end=$(nanoseconds)
  echo $((end - start))
}

runs=${KW_PARALLEL_RUNS:-3}
[ "${KW_PARALLEL_CHECK:-0}" = 1 ] && runs=1
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
singles=() pipes=() pipeparts=()
for ((round = 0; round < runs; ++round)); do
  singles+=("$(run "$work/single.txt" "${convert[@]}" <"$amounts")")
  pipes+=("$(run "$work/pipe.txt" parallel --will-cite --pipe --keep-order --block "$block" "${convert[@]}" <"$amounts")")
  pipeparts+=("$(run "$work/pipepart.txt" parallel --will-cite --pipepart -a "$amounts" --keep-order --block "$block" \
    "${convert[@]}")")
  for output in pipe pipepart; do
    if ! cmp -s "$work/single.txt" "$work/$output.txt"; then
      echo "parallel --$output --keep-order writes otherwise than one process:" >&2
      cmp "$work/single.txt" "$work/$output.txt" >&2 || true
      exit 1
    fi
  done
done
echo "identical output: one process, parallel --pipe and parallel --pipepart ($lines lines)"
[ "${KW_PARALLEL_CHECK:-0}" = 1 ] && exit 0

single=$(median "${singles[@]}")
pipe=$(median "${pipes[@]}")
pipepart=$(median "${pipeparts[@]}")
echo "$((bytes / 1000000)) MB, $lines realistic amounts, $cores cores, blocks of $((block / 1000000)) MB," \
  "median of $runs runs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '  %-42s %7s s\n' "one kurswandler-batch" "$(seconds "$single")"
printf '  %-42s %7s s   speed-up %s\n' "parallel --pipe --keep-order" "$(seconds "$pipe")" \
  "$(awk -v a="$single" -v b="$pipe" 'BEGIN { printf "%.1f", a / b }')"
printf '  %-42s %7s s   speed-up %s\n' "parallel --pipepart -a FILE --keep-order" "$(seconds "$pipepart")" \
  "$(awk -v a="$single" -v b="$pipepart" 'BEGIN { printf "%.1f", a / b }')"
