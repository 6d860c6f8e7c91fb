#!/usr/bin/env bash
# The MSI package under Wine as an administrator deploys it:
#   test-msi.sh PACKAGE.msi MAKER HOMEPAGE
# WINEPREFIX names the prefix. Installs with msiexec /i /qn, checks the files, the Start-menu
# shortcut and the entry in the list of installed programs (publisher MAKER, homepage
# HOMEPAGE), uses the installed batch converter, removes it with msiexec /x /qn and checks that
# drive C: and the registry hold exactly what they held before.
set -euo pipefail
msi=$1
maker=$2
homepage=$3
: "${WINEPREFIX:?the Wine prefix to test in}"
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d" DISPLAY=

drive=$WINEPREFIX/drive_c
installed="$drive/Program Files/Kurswandler"
folder='C:\Program Files\Kurswandler'
# Windows puts a per-machine package's shortcut into every user's Start menu; Wine's msiexec
# puts it into the installing user's own, whatever ALLUSERS says: either counts here.
shortcuts=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Kurswandler.lnk"
           "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kurswandler.lnk")
product=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p')
[ -n "$product" ] || { echo "FAIL: $msi has no ProductCode" >&2; exit 1; }
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

die() { echo "FAIL: $*" >&2; exit 1; }
# Every file and folder of drive C:, with the size of each file, and the registry without the
# times Wine keeps beside each key and without the devices, which Wine writes anew as it starts.
snapshot() {
  (cd "$drive" && find . -printf '%y %s %p\n' | LC_ALL=C sort)
  for hive in system.reg user.reg userdef.reg; do
    sed -e '/^#time=/d' -e 's/^\(\[.*\]\) [0-9]*$/\1/' "$WINEPREFIX/$hive" |
      awk '/^\[/ { devices = ($0 ~ /^\[(System\\\\CurrentControlSet\\\\(Control\\\\(Class|DeviceClasses|Video)|Enum)|Hardware)/) }
           !devices'
  done
}
entry() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }

# Windows Installer's own cache folder and registry keys, which every Windows has and Wine
# makes at its first msiexec: made here first, so that only what the package adds is compared.
wineserver -w
mkdir -p "$drive/windows/Installer"
for installer_key in 'Software\Classes\Installer\Features' 'Software\Classes\Installer\Products' \
    'Software\Classes\Installer\UpgradeCodes' 'Software\Microsoft\Windows\CurrentVersion\Installer\UpgradeCodes' \
    'Software\Microsoft\Windows\CurrentVersion\Installer\UserData\S-1-5-18\Components' \
    'Software\Microsoft\Windows\CurrentVersion\Installer\UserData\S-1-5-18\Products'; do
  wine reg add "HKLM\\$installer_key" /f >/dev/null 2>&1
done
wineserver -w
[ ! -e "$installed" ] || die "$installed is there before the installation"
snapshot >"$work/before"

echo "--- msiexec /i $(basename "$msi") /qn"
wine msiexec /i "$msi" /qn
wineserver -w
actual=$(cd "$installed" && ls | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$actual" = "LIZENZEN.txt kurswandler-batch.exe pKurswandler1.exe" ] || die "installed files: '$actual'"
shortcut=""
for candidate in "${shortcuts[@]}"; do [ -f "$candidate" ] && shortcut=$candidate; done
[ -n "$shortcut" ] || die "no Start-menu shortcut Kurswandler"
tr -d '\0' <"$shortcut" | grep -qF "$folder\\pKurswandler1.exe" || die "the shortcut does not point at $folder\\pKurswandler1.exe"
[ "$(entry DisplayName)" = "Kurswandler" ] || die "no uninstall entry named Kurswandler under $key"
[ "$(entry DisplayVersion)" = "1.0.0" ] || die "the uninstall entry's version is '$(entry DisplayVersion)'"
[ "$(entry Publisher)" = "$maker" ] || die "Publisher is '$(entry Publisher)', expected '$maker'"
[ "$(entry URLInfoAbout)" = "$homepage" ] || die "URLInfoAbout is '$(entry URLInfoAbout)', expected '$homepage'"
result=$(printf '12,50\n' | wine "$installed/kurswandler-batch.exe" --decimal-separator ,)
[ "$result" = "9,75" ] || die "the installed batch converter printed '$result' for 12,50"
echo "installed: $actual, shortcut, entry $product; the batch converter there: 12,50 -> $result"

echo "--- msiexec /x $(basename "$msi") /qn"
wine msiexec /x "$msi" /qn
wineserver -w
[ ! -e "$installed" ] || die "$installed is still there: $(ls -A "$installed")"
snapshot >"$work/after"
if ! diff "$work/before" "$work/after" >"$work/difference"; then
  head -n 40 "$work/difference" >&2
  die "drive C: or the registry differ after msiexec /x"
fi
echo "MSI test passed: installed, used and removed without a trace"
