#!/usr/bin/env bash
# The Debian package as a user meets it: build a Release configuration, validate the
# installed desktop files, build the .deb with CPack, install it on this machine with apt,
# use both installed programs, remove the package and check that it left nothing behind.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build-package
package=kurswandler
work=$(mktemp -d)
xvfb_pid="" program_pid=""

cleanup() {
  local status=$?
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    echo "removing $package left installed by this stage"
    timeout 300 env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "$package" >/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

step() { echo "--- $*"; }
die() { echo "FAIL: $*" >&2; exit 1; }

step "tools"
timeout 1200 scripts/install-deps

step "Release build in build-package/"
timeout 600 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DKW_BUILD_BENCH=OFF -DKW_BUILD_FUZZ=OFF >/dev/null
timeout 2400 cmake --build "$build" --target kurswandler-programs

step "validate the files installed into a staging folder"
timeout 300 packaging/check-installed-tree.sh --stage "$build" "$work/stage"

step "build the Debian package"
rm -rf "$build/packages"
(cd "$build" && timeout 600 cpack -G DEB)
debs=("$build"/packages/"$package"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || die "expected one package in $build/packages"
deb=${debs[0]}
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

step "every library the programs link against comes from a package named in Depends"
depends=$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
mkdir "$work/unpacked"
dpkg-deb --extract "$deb" "$work/unpacked"
for binary in "$work"/unpacked/usr/bin/*; do
  if readelf -d "$binary" | grep -qE '\((RPATH|RUNPATH)\)'; then
    die "$(basename "$binary") carries a run path: $(readelf -d "$binary" | grep -E 'R(UN)?PATH')"
  fi
  for library in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owner=$(dpkg -S "*/$multiarch/$library" 2>/dev/null | head -n 1 | cut -d: -f1) || true
    [ -n "$owner" ] || die "$(basename "$binary") needs $library, which no installed package provides"
    grep -qx "$owner" <<<"$depends" || die "$(basename "$binary") needs $library from $owner, missing in Depends"
  done
done
if [ -e "$work/unpacked/usr/bin/kurswandler" ]; then
  grep -qx qt6-qpa-plugins <<<"$depends" || die "the window program needs Qt's X11 platform plugin (qt6-qpa-plugins) in Depends"
fi
echo "ok: Depends names the package of every linked library, and no program carries a run path"

step "install it with apt"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  echo "an earlier $package is installed; removing it first"
  timeout 300 env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "$package"
fi
timeout 600 env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb"
dpkg -L "$package" | sort > "$work/installed-paths"
while read -r path; do [ -d "$path" ] || echo "$path"; done < "$work/installed-paths" > "$work/installed-files"
echo "installed files:"
sed 's/^/  /' "$work/installed-files"

step "validate the installed files"
mapfile -t installed_files < "$work/installed-files"
timeout 300 packaging/check-installed-tree.sh / "${installed_files[@]}"

step "the installed batch converter"
command -v kurswandler-batch | grep -qx /usr/bin/kurswandler-batch || die "kurswandler-batch is not found on PATH as /usr/bin/kurswandler-batch"
sample=$(echo 12,50 | LC_ALL=de_DE.UTF-8 timeout 30 kurswandler-batch)
[ "$sample" = "9,75" ] || die "echo 12,50 | kurswandler-batch printed '$sample', expected 9,75"
echo "echo 12,50 | LC_ALL=de_DE.UTF-8 kurswandler-batch -> $sample"

step "the installed window program under Xvfb"
if [ ! -x /usr/bin/kurswandler ]; then
  echo "SKIPPED: the package holds no window program (/usr/bin/kurswandler) yet"
else
  entry=$(grep -l '^Exec=kurswandler$' /usr/share/applications/*.desktop | head -n 1)
  [ -n "$entry" ] || die "no installed desktop entry starts kurswandler"
  command=$(sed -n 's/^Exec=//p' "$entry")
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")

  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"

  # Started as the menu starts it: the desktop entry's Exec line, found on PATH.
  (cd / && exec env LC_ALL=de_DE.UTF-8 "$command") >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --class "^${wm_class}\$" | head -n 1) ||
    die "no window of class '$wm_class' (StartupWMClass of $(basename "$entry")) appeared: $(cat "$work/program.log")"
  echo "window $window: $(xprop -id "$window" WM_CLASS) $(xprop -id "$window" _NET_WM_NAME)"
  # Docks match StartupWMClass exactly against the class part of WM_CLASS (the second string).
  window_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
  [ "$window_class" = "$wm_class" ] ||
    die "the window's class is '$window_class', the desktop entry's StartupWMClass is '$wm_class'"

  timeout 10 xdotool windowfocus --sync "$window"
  timeout 10 xdotool key --clearmodifiers alt+s
  for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then die "kurswandler did not end within 20 s of Alt+S"; fi
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || die "kurswandler ended with exit code $status: $(cat "$work/program.log")"
  echo "kurswandler closed with Alt+S, exit code 0"
fi

step "remove it with apt"
timeout 300 env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "$package"
leftovers=0
while read -r path; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    # A folder stays only while it holds something else, or another package owns it.
    if [ -z "$(ls -A "$path")" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
      echo "left behind: empty folder $path" >&2; leftovers=$((leftovers + 1))
    fi
  elif [ -e "$path" ] || [ -L "$path" ]; then
    echo "left behind: $path" >&2; leftovers=$((leftovers + 1))
  fi
done < "$work/installed-paths"
[ "$leftovers" -eq 0 ] || die "$leftovers of the package's files remain after apt-get remove"
echo "apt-get remove left none of the package's files"

echo "package stage passed"
