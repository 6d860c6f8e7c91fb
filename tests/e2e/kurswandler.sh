#!/usr/bin/env bash
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -n "${1:-}" ] || cannot_run "pKurswandler1 is not built here"
