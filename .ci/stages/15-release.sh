#!/usr/bin/env bash
# A Release build with warnings as errors: at -O3 GCC looks further into inlined code and
# warns where the RelWithDebInfo build of the test command does not. Builds everything, the
# benchmarks too, and runs the tests but the slow window ones (end-to-end and abuse), which
# the test command ran already.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${KW_RELEASE_DIR:-$root/build-release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKW_WERROR=ON -DBUILD_TESTING=ON \
  -DKW_BUILD_BENCH=ON >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" -E '^(e2e|abuse)\.'
