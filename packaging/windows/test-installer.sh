#!/usr/bin/env bash
# The installer under Wine as an administrator's silent install and uninstall:
#   test-installer.sh SETUP.exe MAKER HOMEPAGE [PROGRAM.exe]
# WINEPREFIX names the prefix; MAKER and HOMEPAGE are what the uninstaller entry must name as
# publisher and homepage; PROGRAM is the window program's file name when the installer holds it
# (then the Start-menu shortcut must be there too). Installs with /S into a chosen folder,
# checks the files, the shortcut and the uninstaller entry, uses the installed batch
# converter, uninstalls with /S and checks that, after a restart, the prefix holds exactly
# what it held before.
set -euo pipefail
setup=$1
maker=$2
homepage=$3
program=${4:-}
: "${WINEPREFIX:?the Wine prefix to test in}"
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d" DISPLAY=

drive=$WINEPREFIX/drive_c
folder='C:\KurswandlerTest'
installed=$drive/KurswandlerTest
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Kurswandler.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kurswandler'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

die() { echo "FAIL: $*" >&2; exit 1; }
# Every file and folder of drive C:, with the size of each file.
snapshot() { (cd "$drive" && find . -printf '%y %s %p\n' | LC_ALL=C sort); }
entry() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }

wineserver -w
[ ! -e "$installed" ] || die "$installed is there before the installation"
snapshot >"$work/before"

echo "--- silent install into $folder"
wine "$setup" /S "/D=$folder"
wineserver -w
expected=(kurswandler-batch.exe LIZENZEN.txt Uninstall.exe ${program:+"$program"})
actual=$(cd "$installed" && ls | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$actual" = "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')" ] ||
  die "installed files: $actual, expected: ${expected[*]}"
[ "$(entry DisplayName)" = "Kurswandler" ] || die "no uninstaller entry named Kurswandler"
[ "$(entry DisplayVersion)" = "1.0" ] || die "the uninstaller entry's version is '$(entry DisplayVersion)'"
[ "$(entry UninstallString)" = "\"$folder\\Uninstall.exe\"" ] || die "UninstallString is '$(entry UninstallString)'"
[ "$(entry Publisher)" = "$maker" ] || die "Publisher is '$(entry Publisher)', expected '$maker'"
[ "$(entry URLInfoAbout)" = "$homepage" ] || die "URLInfoAbout is '$(entry URLInfoAbout)', expected '$homepage'"
# EstimatedSize is in KiB: the installed files' size, give or take the rounding.
kib=$(find "$installed" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }')
estimated=$(( $(entry EstimatedSize) ))
[ "$estimated" -ge $((kib - 1)) ] && [ "$estimated" -le $((kib + 1)) ] ||
  die "EstimatedSize is $estimated KiB, the installed files hold $kib KiB"
grep -qF "This software is based in part on the work of the Independent JPEG Group" "$installed/LIZENZEN.txt" ||
  die "LIZENZEN.txt lacks the Independent JPEG Group's sentence"
if [ -n "$program" ]; then
  [ -f "$shortcut" ] || die "no Start-menu shortcut Kurswandler"
  # A shell link names its target, and here its icon too, as text (UTF-16 or 8-bit).
  tr -d '\0' <"$shortcut" | grep -qF "$folder\\$program" || die "the shortcut does not point at $folder\\$program"
  [ "$(entry DisplayIcon)" = "$folder\\$program,0" ] || die "DisplayIcon is '$(entry DisplayIcon)'"
  echo "shortcut: $(basename "$shortcut") -> $folder\\$program"
fi
result=$(printf '12,50\n' | wine "$installed/kurswandler-batch.exe" --decimal-separator ,)
[ "$result" = "9,75" ] || die "the installed batch converter printed '$result' for 12,50"
echo "installed: $actual; the batch converter there: 12,50 -> $result"

echo "--- silent uninstall"
wine "$installed/Uninstall.exe" /S
wineserver -w  # the uninstaller runs on from a copy of itself; wait for every Wine process
# That copy's folder in TEMP goes at the next restart, as Windows deletes it for NSIS.
wineboot -r >/dev/null 2>&1
wineserver -w
[ ! -e "$installed" ] || die "$installed is still there: $(ls -A "$installed")"
[ ! -e "$shortcut" ] || die "the shortcut is still there"
if wine reg query "$key" >/dev/null 2>&1; then die "the uninstaller entry is still there"; fi
snapshot >"$work/after"
if ! diff "$work/before" "$work/after" >"$work/difference"; then
  cat "$work/difference" >&2
  die "the prefix differs after the uninstallation"
fi
echo "installer test passed: installed, used and removed without a trace"
