#!/usr/bin/env bash
# The batch converter under GNU parallel writes what one process writes: the identity check on
# a small file (bench/parallel/parallel_bench.sh measures the speed-up on a large one). Uses
# the build of the test command.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-deps" conversion
KW_PARALLEL_CHECK=1 "$root/bench/parallel/parallel_bench.sh" "${KW_BUILD_DIR:-$root/build}" 4
