#!/usr/bin/env bash
# Runs a Windows program (under Wine) with the CR of its CR LF line ends taken off its standard
# output, and ends with its exit status.
set -o pipefail
"$@" | sed 's/\r$//'
