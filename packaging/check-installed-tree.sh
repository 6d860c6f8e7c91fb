#!/usr/bin/env bash
# Checks the desktop integration files as they lie after installation under ROOT/usr:
# the validators pass, and the files agree with each other and with the programs.
#
#   check-installed-tree.sh ROOT [FILE...]        files installed under ROOT (/ or a staging folder);
#                                                 only the FILEs given (absolute, as installed), else all
#   check-installed-tree.sh --stage BUILD STAGE   first installs the package's component of BUILD into STAGE
#
# Exit status 0 when every check passed, 1 otherwise; each failure is named on standard error.
set -euo pipefail

if [ "${1:-}" = "--stage" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --stage BUILD STAGE" >&2; exit 2; }
  rm -rf "$3"
  DESTDIR="$3" cmake --install "$2" --prefix /usr --component kurswandler >/dev/null
  set -- "$3"
fi
[ $# -ge 1 ] || { echo "usage: $0 ROOT [FILE...] | --stage BUILD STAGE" >&2; exit 2; }
root=${1%/}
usr=$root/usr
shift
if [ $# -gt 0 ]; then
  files=()
  for file in "$@"; do files+=("$root$file"); done
else
  mapfile -t files < <(find "$usr" \( -type f -o -type l \) | sort)
fi
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

need_tool() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/install-deps installs it)" >&2; exit 1; }
}
need_tool desktop-file-validate
need_tool appstreamcli
need_tool appstream-util
need_tool groff
need_tool man

# The value of KEY in the [Desktop Entry] group (untranslated key only).
desktop_value() {
  awk -v key="$2" '
    /^\[/ { in_entry = ($0 == "[Desktop Entry]") }
    in_entry && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"
}

# Width and height of a PNG file, read from its IHDR chunk.
png_size() {
  local -a b
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')"
  echo "$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))x$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))"
}

check_desktop_entry() {
  local entry=$1 name exec icon found=0
  name=$(basename "$entry")
  if output=$(desktop-file-validate "$entry" 2>&1) && [ -z "$output" ]; then
    pass "desktop-file-validate $name"
  else
    fail "desktop-file-validate $name: $output"
  fi

  exec=$(desktop_value "$entry" Exec)
  case $exec in
    ""|*" "*|*%*) fail "$name: Exec must name the program alone, without arguments: '$exec'" ;;
    /*)           fail "$name: Exec must be a command name found on PATH, not a path: '$exec'" ;;
    *) if [ -x "$usr/bin/$exec" ]; then pass "$name: Exec=$exec is installed"
       else fail "$name: Exec=$exec but $usr/bin/$exec is not an installed program"; fi ;;
  esac

  [ -n "$(desktop_value "$entry" StartupWMClass)" ] || fail "$name: no StartupWMClass"

  icon=$(desktop_value "$entry" Icon)
  for file in "$usr"/share/icons/hicolor/*/apps/"$icon".png "$usr"/share/icons/hicolor/scalable/apps/"$icon".svg; do
    [ -f "$file" ] && found=$((found + 1))
  done
  if [ "$found" -gt 0 ]; then pass "$name: Icon=$icon found in $found sizes of the hicolor theme"
  else fail "$name: Icon=$icon is in no size of the hicolor theme"; fi
}

check_icons() {
  local icon size
  for icon in "$@"; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    case $icon in
      *.png)
        if [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
          fail "$icon is not a PNG file"
        elif [ "$(png_size "$icon")" != "$size" ]; then
          fail "$icon measures $(png_size "$icon"), its folder says $size"
        else
          pass "icon $size"
        fi ;;
      *.svg)
        if [ "$size" = scalable ] && grep -q '<svg' "$icon"; then pass "icon scalable"
        else fail "$icon is no SVG picture in the scalable folder"; fi ;;
      *) fail "$icon is neither PNG nor SVG" ;;
    esac
  done
}

check_metainfo() {
  local metainfo=$1 name output launchable binary
  name=$(basename "$metainfo")
  if output=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1); then
    pass "appstreamcli validate $name: $(echo "$output" | tail -n 1)"
  else
    fail "appstreamcli validate $name: $output"
  fi
  if output=$(appstream-util validate --nonet "$metainfo" 2>&1); then
    pass "appstream-util validate $name"
  else
    fail "appstream-util validate $name: $output"
  fi
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  if [ -n "$launchable" ] && [ -f "$usr/share/applications/$launchable" ]; then
    pass "$name: launchable $launchable is installed"
  else
    fail "$name: launchable '$launchable' is not in $usr/share/applications"
  fi
  for binary in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo"); do
    [ -x "$usr/bin/$binary" ] || fail "$name: provides binary $binary, which is not installed"
  done
}

# The whole tree as AppStream tools see it: metainfo, desktop entry and icons together.
check_tree() {
  local output
  if output=$(appstreamcli validate-tree --no-net --strict "$root" 2>&1); then
    pass "appstreamcli validate-tree: $(echo "$output" | tail -n 1)"
  else
    fail "appstreamcli validate-tree: $output"
  fi
}

check_manual_page() {
  local page=$1 name warnings
  name=$(basename "$page")
  warnings=$( { gzip -dcf "$page" | groff -man -ww -z; } 2>&1 )
  warnings+=$( { LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >/dev/null; } 2>&1 )
  if [ -z "$warnings" ]; then pass "manual page $name renders without warnings"
  else fail "manual page $name: $warnings"; fi
}

# The checked files of one kind: those whose path matches the pattern.
select_files() {
  local pattern=$1 file
  for file in "${files[@]}"; do
    # shellcheck disable=SC2053  # the pattern is a glob on purpose
    [[ $file == $pattern ]] && echo "$file"
  done
  return 0
}

shopt -s nullglob
mapfile -t programs < <(select_files "$usr/bin/*")
mapfile -t entries < <(select_files "$usr/share/applications/*.desktop")
mapfile -t icons < <(select_files "$usr/share/icons/hicolor/*/apps/*")
mapfile -t metainfos < <(select_files "$usr/share/metainfo/*.xml")

[ ${#programs[@]} -gt 0 ] || fail "no program installed in $usr/bin"
for program in "${programs[@]}"; do
  page=$usr/share/man/man1/$(basename "$program").1
  [ -f "$page" ] || page=$page.gz
  if [ -f "$page" ]; then check_manual_page "$page"; else fail "$(basename "$program") has no manual page in $usr/share/man/man1"; fi
done
for entry in "${entries[@]}"; do check_desktop_entry "$entry"; done
check_icons "${icons[@]}"
for metainfo in "${metainfos[@]}"; do check_metainfo "$metainfo"; done
# The whole tree at once only where it holds nothing but what is checked.
if [ ${#metainfos[@]} -gt 0 ] && [ -n "$root" ]; then check_tree; fi
if [ -x "$usr/bin/kurswandler" ] && [ ${#entries[@]} -eq 0 ]; then fail "the window program is installed without a desktop entry"; fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
