#!/usr/bin/env bash
# Makes the MSI package with wixl so that the same files give the same bytes:
#   make-msi.sh OUTPUT.msi WXS PACKAGE_CODE TITLE AUTHOR PROGRAM BATCH LICENCES ICON
# wixl stores the files' modification times in the cabinet, the time it runs at in the
# summary information and a new random revision code each run. The files are copied with
# SOURCE_DATE_EPOCH as their time, wixl runs at that time (faketime), and msibuild then sets
# the revision code, which identifies this package, to PACKAGE_CODE.
set -euo pipefail
[ $# -eq 9 ] || { echo "usage: $0 OUTPUT.msi WXS PACKAGE_CODE TITLE AUTHOR PROGRAM BATCH LICENCES ICON" >&2; exit 2; }
output=$1 wxs=$2 package_code=$3 title=$4 author=$5
epoch=$("$(dirname "$0")/../../scripts/source-date-epoch")
files=$(dirname "$output")/msi-files
rm -rf "$files"
mkdir -p "$files"
cp "$6" "$files/pKurswandler1.exe"
cp "$7" "$files/kurswandler-batch.exe"
cp "$8" "$files/LIZENZEN.txt"
cp "$9" "$files/kurswandler.ico"
cp "$wxs" "$files/kurswandler.wxs"
touch -d "@$epoch" "$files"/*
# The time is given in UTC, and wixl runs in UTC, so the time zone of the build leaves no trace.
(cd "$files" && TZ=UTC faketime -f "@$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" \
   wixl -a x86 -D Program=pKurswandler1.exe -D Batch=kurswandler-batch.exe -D Licences=LIZENZEN.txt \
        -D Icon=kurswandler.ico -o package.msi kurswandler.wxs)
msibuild "$files/package.msi" -s "$title" "$author" "Intel;1031" "{$package_code}"
mv "$files/package.msi" "$output"
