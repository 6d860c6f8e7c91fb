#!/usr/bin/env bash
# The native Windows programs (mingw-w64, i686 and x86_64) built and tested on this machine
# under Wine: scripts/build-windows installs the kit, builds libjpeg and GoogleTest for each
# target, both targets and the installer, then runs every CTest test of both trees (the
# number rules, the batch converter, the resources, the installer's silent install and
# uninstall) and compares 20,000 random lines of each kurswandler-batch.exe with the Linux one.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$(date +%s)
KW_WERROR=ON timeout 3600 scripts/build-windows --test
echo "=== windows stage passed in $(( $(date +%s) - start )) s"
