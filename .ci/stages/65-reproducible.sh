#!/usr/bin/env bash
# Reproducible builds: the Debian package, both pairs of Windows programs, the installer and
# the MSI package, built by the project's own commands without SOURCE_DATE_EPOCH set, come out
# bit for bit the same when built again from the same sources in another folder, with other
# file times, another time zone and another umask. The first build is the one the package and
# Windows stages left in build-package/ and build-windows/ (made here when missing); the second
# is made in a copy of the sources. Differences are shown with diffoscope.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/kurswandler-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH
step() { echo "--- $*"; }

"$root/scripts/install-deps" reproducible

first_package() { ls "$root"/build-package/packages/kurswandler_*.deb 2>/dev/null | head -n 1; }
if [ -z "$(first_package)" ]; then
  step "first build of the Debian package (none left by the package stage)"
  timeout 2400 "$root/scripts/package" >/dev/null
fi
if [ ! -f "$root/build-windows/Kurswandler-1.0.msi" ]; then
  step "first build of the Windows programs (none left by the Windows stage)"
  timeout 3600 "$root/scripts/build-windows" >/dev/null
fi

step "a copy of the sources in another folder, every file with another time"
copy=$work/another/folder/for/kurswandler
mkdir -p "$copy"
(cd "$root" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$copy"
find "$copy" -exec touch -h -d '2001-02-03 04:05:06' {} +
# The libraries built for the Windows targets are no artefact of the project: take them over.
mkdir -p "$copy/build-windows/work"
cp -a "$root/build-windows/work/src" "$copy/build-windows/work/"
for arch in i686 x86_64; do
  mkdir -p "$copy/build-windows/work/$arch"
  cp -a "$root/build-windows/work/$arch/prefix" "$copy/build-windows/work/$arch/"
done

step "second build: umask 002, time zone UTC-9, another locale"
(
  umask 002
  export TZ=JST-9 LC_ALL=C.UTF-8
  timeout 2400 "$copy/scripts/package" >/dev/null
  timeout 3600 "$copy/scripts/build-windows" >/dev/null
)

step "both builds, byte for byte"
artefacts=("build-package/packages/$(basename "$(first_package)")"
           build-windows/i686/pKurswandler1.exe build-windows/i686/kurswandler-batch.exe
           build-windows/x86_64/pKurswandler1.exe build-windows/x86_64/kurswandler-batch.exe
           build-windows/Kurswandler-1.0-setup.exe build-windows/Kurswandler-1.0.msi)
differing=0
for artefact in "${artefacts[@]}"; do
  first=$root/$artefact second=$copy/$artefact
  [ -f "$second" ] || { echo "FAIL: the second build made no $artefact" >&2; differing=$((differing + 1)); continue; }
  printf '%s\n  %s first\n  %s second\n' "$artefact" "$(sha256sum <"$first" | cut -d' ' -f1)" \
    "$(sha256sum <"$second" | cut -d' ' -f1)"
  if ! cmp -s "$first" "$second"; then
    echo "FAIL: $artefact differs between the two builds:" >&2
    timeout 600 diffoscope --text - "$first" "$second" | head -n 200 >&2 || true
    differing=$((differing + 1))
  fi
done
[ "$differing" -eq 0 ] || { echo "$differing artefact(s) are not reproducible" >&2; exit 1; }
echo "reproducibility stage passed: ${#artefacts[@]} artefacts identical"
