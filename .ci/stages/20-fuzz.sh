#!/usr/bin/env bash
# Builds every libFuzzer target (kw_fuzz_*) with clang and runs each for a bounded time on a
# fresh copy of its seed corpus (fuzz/<name>/corpus, and fuzz/<name>/dictionary if there).
# Any crash, leak or broken invariant fails the stage.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
seconds=${KW_FUZZ_SECONDS:-60}

"$root/scripts/install-deps" build conversion fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DKW_BUILD_FUZZ=ON -DKW_SANITIZE=ON -DKW_CONVERSION_ONLY=ON -DKW_BUILD_BENCH=OFF -DKW_WERROR=ON

mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\(kw_fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no kw_fuzz_* target found" >&2
  exit 1
fi
cmake --build "$build" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  binary=$(find "$build" -name "$target" -type f -perm -u+x | head -n 1)
  name=${target#kw_fuzz_}
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "$root/fuzz/$name/corpus" ]; then cp -r "$root/fuzz/$name/corpus/." "$work/corpus/"; fi
  options=()
  if [ -f "$root/fuzz/$name/dictionary" ]; then options+=(-dict="$root/fuzz/$name/dictionary"); fi
  echo "--- $target: ${seconds}s"
  # timeout is a backstop in case the target hangs outside libFuzzer's own time limit.
  if ! timeout $((seconds + 120)) "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
       -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${options[@]}" "$work/corpus"; then
    echo "$target failed; the inputs that broke it:" >&2
    for artifact in "$work/artifacts"/*; do
      [ -e "$artifact" ] && { echo "$artifact:" >&2; od -A x -t x1z "$artifact" | head -n 20 >&2; }
    done
    exit 1
  fi
  rm -rf "$work"
done
echo "fuzzing passed: ${targets[*]}"
