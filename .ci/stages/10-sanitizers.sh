#!/usr/bin/env bash
# Builds and runs the whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
KW_BUILD_DIR="$PWD/build-sanitize" scripts/test -DKW_WERROR=ON -DKW_SANITIZE=ON -DKW_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
