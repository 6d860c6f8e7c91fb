#!/usr/bin/env bash
# Checks that a Debian package of Kurswandler names the maker, the contact address, the
# homepage and the desktop id it was configured with (cmake/Identity.cmake), everywhere:
#   check-identity.sh PACKAGE.deb MAKER YEAR CONTACT HOMEPAGE APP_ID
# the control file, the copyright file, the changelog, the metainfo and the desktop entry's
# name (tests/e2e/accessibility.sh reads the information message of the window program).
# Exit status 1 when anything is missing.
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: $0 PACKAGE.deb MAKER YEAR CONTACT HOMEPAGE APP_ID" >&2; exit 2; }
deb=$1 maker=$2 year=$3 contact=$4 homepage=$5 app_id=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}
field() { dpkg-deb --field "$deb" "$1"; }
has_line() { grep -qxF -- "$2" "$1"; }

dpkg-deb --extract "$deb" "$work"
doc=$work/usr/share/doc/kurswandler
check "Maintainer: $maker <$contact>" test "$(field Maintainer)" = "$maker <$contact>"
check "Homepage: $homepage" test "$(field Homepage)" = "$homepage"
check "copyright: Upstream-Contact" has_line "$doc/copyright" "Upstream-Contact: $maker <$contact>"
check "copyright: Copyright line" has_line "$doc/copyright" "Copyright: $year $maker"
zcat "$doc/changelog.Debian.gz" >"$work/changelog"
check "changelog: signed by $maker <$contact>" grep -qE "^ -- $(printf '%s' "$maker <$contact>" | sed 's/[][\.*^$/]/\\&/g')  " "$work/changelog"

entry=$work/usr/share/applications/$app_id.desktop
metainfo=$work/usr/share/metainfo/$app_id.metainfo.xml
check "desktop entry $app_id.desktop" test -f "$entry"
check "metainfo $app_id.metainfo.xml" test -f "$metainfo"
if [ -f "$metainfo" ]; then
  check "metainfo: id" grep -qF "<id>$app_id</id>" "$metainfo"
  check "metainfo: launchable" grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
  check "metainfo: homepage" grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo"
  check "metainfo: developer" grep -qF "<developer_name>$maker</developer_name>" "$metainfo"
  check "metainfo: update contact" grep -qF "<update_contact>$contact</update_contact>" "$metainfo"
fi

[ "$failures" -eq 0 ] || { echo "$failures identity check(s) failed" >&2; exit 1; }
echo "the package carries the identity $maker, $contact, $homepage, $app_id"
