#!/usr/bin/env bash
# The abuse soak run long: the main window under KW_SOAK_INPUTS random inputs (20,000 unless
# set; the test command sends 1000) from the soak's own fixed seed, so that CI gives the same
# verdict on the same code; KW_ABUSE_SEED=random draws a fresh one, any other value replays a run.
# Uses the build of the test command; a failure names the seed and the command that replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${KW_BUILD_DIR:-$root/build}
inputs=${KW_SOAK_INPUTS:-20000}
seed=${KW_ABUSE_SEED:-20270102}
[ "$seed" != random ] || seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
# QtTest ends a test function after five minutes unless told otherwise; allow 30 ms an input.
function_timeout_ms=$(( inputs * 30 + 120000 ))

"$root/scripts/install-deps"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target abuse_test_abuse

echo "--- abuse soak: $inputs inputs, KW_ABUSE_SEED=$seed"
start=$(date +%s)
status=0
# The test's own guard ends a hung input after two minutes; this ends a run that creeps.
QT_QPA_PLATFORM=offscreen KW_ABUSE_SEED=$seed KW_ABUSE_INPUTS=$inputs QTEST_FUNCTION_TIMEOUT=$function_timeout_ms \
  timeout $(( function_timeout_ms / 1000 + 120 )) "$build/tests/abuse/abuse_test_abuse" randomInputsLeaveTheWindowWorking || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: the abuse soak ended with status $status; replay it with" >&2
  echo "  KW_ABUSE_SEED=$seed KW_ABUSE_INPUTS=$inputs QTEST_FUNCTION_TIMEOUT=$function_timeout_ms QT_QPA_PLATFORM=offscreen $build/tests/abuse/abuse_test_abuse randomInputsLeaveTheWindowWorking" >&2
  exit 1
fi
echo "=== abuse soak passed: $inputs inputs in $(( $(date +%s) - start )) s"
