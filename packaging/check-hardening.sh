#!/usr/bin/env bash
# Checks that ELF programs carry Debian's hardening, as lintian's hardening tags ask:
#   check-hardening.sh [--fortify-witness PROBE] PROGRAM...
# position-independent (hardening-no-pie), a GNU_RELRO segment (hardening-no-relro),
# immediate binding (hardening-no-bindnow), the stack protector, and fortified libc calls
# (hardening-no-fortify-functions). A program whose libc calls all have sizes known only at
# run time has no fortified call to show; for it, PROBE, a program built with the same
# flags around one call whose size is known, must show it. Prints what it finds; exit
# status 1 when anything is missing.
set -euo pipefail
witness=""
if [ "${1:-}" = "--fortify-witness" ]; then witness=$2; shift 2; fi
failed=0

report() { if [ "$1" = ok ]; then echo "  ok       $2"; else echo "  MISSING  $2"; failed=1; fi; }
verdict() { if "$@"; then echo ok; else echo missing; fi; }
fortified_calls() { readelf --dyn-syms --wide "$1" | { grep -oE ' __[a-z_]+_chk' || true; } | { grep -v __stack_chk || true; } | sort -u | tr -d ' '; }

x86_features() { readelf --notes --wide "$1" 2>/dev/null | sed -n 's/.*x86 feature: *//p' | tr '\n' ' ' | sed 's/ $//'; }

# The linker marks a program for IBT and SHSTK only when every object it links carries the
# mark. The objects compiled with -fcf-protection do; the C library's start files, which
# every program links, do not on Debian 12, so no program built here can carry it.
why_no_cet_note() {
  local file path unmarked=()
  for file in Scrt1.o crti.o crtn.o; do
    path=$(${CC:-cc} -print-file-name="$file" 2>/dev/null) || continue
    [ -f "$path" ] && [ -z "$(x86_features "$path")" ] && unmarked+=("$file")
  done
  [ ${#unmarked[@]} -eq 0 ] ||
    echo " (the linker marks a program only when every object is marked; this system's C start files ${unmarked[*]} are not)"
}

for program in "$@"; do
  echo "$program:"
  header=$(readelf --file-header --wide "$program")
  segments=$(readelf --program-headers --wide "$program")
  dynamic=$(readelf --dynamic --wide "$program")
  symbols=$(readelf --dyn-syms --wide "$program")
  report "$(verdict grep -q 'Type:[[:space:]]*DYN' <<<"$header")" "position-independent executable (Type: DYN)"
  report "$(verdict grep -q 'GNU_RELRO' <<<"$segments")" "read-only relocations (GNU_RELRO segment)"
  report "$(verdict grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic")" "immediate binding (BIND_NOW)"
  report "$(verdict grep -q '__stack_chk_fail' <<<"$symbols")" "stack protector (__stack_chk_fail)"
  calls=$(fortified_calls "$program" | tr '\n' ' ')
  if [ -n "$calls" ]; then
    report ok "fortified libc calls: $calls"
  elif [ -n "$witness" ] && [ -n "$(fortified_calls "$witness")" ]; then
    report ok "fortified libc calls: none of its own (no size known when compiling); the probe built alike has $(fortified_calls "$witness" | tr '\n' ' ')"
  else
    report missing "fortified libc calls (__*_chk)"
  fi
  notes=$(x86_features "$program")
  if [ -n "$notes" ]; then
    echo "  control-flow protection (x86 feature note): $notes"
  else
    echo "  control-flow protection (x86 feature note): none$(why_no_cet_note)"
  fi
done
exit "$failed"
