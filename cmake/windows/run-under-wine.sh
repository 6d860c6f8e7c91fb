#!/usr/bin/env bash
# Runs a Windows test program under Wine for CTest:
#   run-under-wine.sh <command that starts wine...> -- <program.exe> [arguments...]
# Wine's background processes (services, devices) start with the first program of a session,
# inherit its standard error and end seconds after the last program: CTest, which reads the
# test's output to its end, would wait for them. A program whose output goes nowhere starts
# them first. The CR of the program's CR LF line ends is taken off its standard output.
# The exit status is the program's.
set -o pipefail
wine=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do wine+=("$1"); shift; done
shift
"${wine[@]}" hostname </dev/null >/dev/null 2>&1
"${wine[@]}" "$@" | sed 's/\r$//'
