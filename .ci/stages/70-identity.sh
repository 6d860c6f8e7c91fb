#!/usr/bin/env bash
# The program's identity in one place: a Debian package and the 32-bit Windows programs with
# their installers, built with another maker, year, contact address, homepage and desktop id
# (cmake/Identity.cmake), carry those everywhere and the defaults nowhere: the package's
# control file, copyright, changelog, metainfo and desktop entry, the information message
# (read by a screen reader), the Wayland app id, the version resources, the NSIS uninstall
# entry and the MSI's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/kurswandler-identity.XXXXXX)
trap 'rm -rf "$work"' EXIT
step() { echo "--- $*"; }
die() { echo "FAIL: $*" >&2; exit 1; }

# Another reserved example domain than the defaults' example.org.
maker="Beispiel Rechenwerk GmbH" year=2031 contact=kasse@rechenwerk.example.net
homepage=https://rechenwerk.example.net/kurswandler/ app_id=net.example.rechenwerk.Kurswandler
values=(-DKW_MAKER="$maker" -DKW_COPYRIGHT_YEAR="$year" -DKW_CONTACT="$contact" -DKW_HOMEPAGE="$homepage" -DKW_APP_ID="$app_id")
# What the defaults would leave behind.
defaults='Kurswandler-Projekt|example\.org|org\.example'

# Every text in the files of FOLDER (compressed ones unpacked, UTF-16 ones too) that names a default.
traces_of_defaults() {
  local file
  find "$1" -type f | sort | while read -r file; do
    { strings -a -n 4 "$file"; strings -a -n 4 -el "$file"; case $file in *.gz) zcat "$file" ;; esac; } |
      grep -E "$defaults" | sed "s|^|$(basename "$file"): |" || true
  done
}

step "Debian package with another identity"
KW_PACKAGE_DIR=$work/package timeout 2400 "$root/scripts/package" "${values[@]}" >/dev/null
deb=$(ls "$work"/package/packages/kurswandler_*.deb)
"$root/packaging/check-identity.sh" "$deb" "$maker" "$year" "$contact" "$homepage" "$app_id"
mkdir "$work/unpacked"
dpkg-deb --extract "$deb" "$work/unpacked"
traces=$(traces_of_defaults "$work/unpacked")
[ -z "$traces" ] || die "the package still names a default: $traces"
echo "ok: the package names none of the default maker, address, homepage or id"
"$root/packaging/check-installed-tree.sh" "$work/unpacked" >/dev/null || die "the package's desktop files do not validate"
echo "ok: its desktop entry and metainfo validate"

step "the information message, as a screen reader reads it"
# Under the name it has in the build, which the application's name on the bus comes from.
cp "$work/unpacked/usr/bin/kurswandler" "$work/pKurswandler1"
CI=true LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=xcb timeout 300 \
  bash "$root/tests/e2e/accessibility.sh" "$work/pKurswandler1" "$maker, $year" "Kontakt: $contact"

step "the window's desktop id, as a Wayland compositor sees it"
CI=true LC_ALL=de_DE.UTF-8 timeout 300 bash "$root/tests/e2e/wayland.sh" "$work/pKurswandler1" "$app_id"

step "32-bit Windows programs and installers with another identity"
windows=$work/windows
if [ -d "$root/build-windows/work/src" ]; then
  # The libraries built for the target are no part of the identity: take them over.
  mkdir -p "$windows/work/i686"
  cp -a "$root/build-windows/work/src" "$windows/work/"
  cp -a "$root/build-windows/work/i686/prefix" "$windows/work/i686/"
fi
KW_WINDOWS_DIR=$windows KW_WINDOWS_ARCHES=i686 timeout 3600 "$root/scripts/build-windows" "${values[@]}" >/dev/null
for program in "$windows"/i686/*.exe; do
  name=$(basename "$program")
  strings -a -el "$program" | grep -qxF "$maker" || die "$name: no CompanyName $maker in its version resource"
  strings -a -el "$program" | grep -qxF "Copyright $year $maker" || die "$name: no LegalCopyright of $maker"
done
traces=$(traces_of_defaults "$windows/i686")
[ -z "$traces" ] || die "the Windows programs still name a default: $traces"
echo "ok: both programs name $maker in their version resources and no default anywhere"
export WINEPREFIX=$windows/work/i686/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
timeout 300 bash "$root/packaging/windows/test-installer.sh" "$windows/Kurswandler-1.0-setup.exe" "$maker" "$homepage" pKurswandler1.exe
timeout 300 bash "$root/packaging/windows/test-msi.sh" "$windows/Kurswandler-1.0.msi" "$maker" "$homepage"
msiinfo export "$windows/Kurswandler-1.0.msi" Property | tr -d '\r' | grep -qxF "$(printf 'Manufacturer\t%s' "$maker")" ||
  die "the MSI's Manufacturer is not $maker"

echo "identity stage passed: $maker, $contact, $homepage, $app_id everywhere"
