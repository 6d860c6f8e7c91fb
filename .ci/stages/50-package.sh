#!/usr/bin/env bash
# The Debian package as a user meets it: build a Release configuration, validate the
# installed desktop files, build the .deb with CPack, install it on this machine with apt,
# use both installed programs, remove the package and check that it left nothing behind;
# then install it once more into a freshly made minimal Debian root, where only the
# package's own dependencies are there, and use it there too.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build-package
package=kurswandler
work=$(mktemp -d)
fresh=$work/fresh
xvfb_pid="" program_pid=""

installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; }

# shellcheck source=../lib/fresh-root.sh
source "$root/.ci/lib/fresh-root.sh"
unmount_fresh_root() { [ ! -d "$fresh" ] || unmount_under "$fresh"; }

cleanup() {
  local status=$?
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if installed; then
    echo "removing $package left installed by this stage"
    timeout 300 env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 remove -y -qq "$package" >/dev/null || true
  fi
  if unmount_fresh_root; then rm -rf --one-file-system "$work"
  else echo "could not unmount the fresh root's mounts; leaving $work in place" >&2; fi
  exit "$status"
}
trap cleanup EXIT

step() { echo "--- $*"; }
die() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() {
  [ -z "$xvfb_pid" ] || return 0
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}

# Starts the window program installed under SYSTEM_ROOT ("" for this machine) the way the
# menu starts it, from its desktop entry's Exec line, checks that its window's class is the
# entry's StartupWMClass, closes it with Alt+S and expects exit code 0.
exercise_window() {
  local system_root=$1 locale=$2 entry command wm_class window window_class status
  local -a launcher=()
  [ -z "$system_root" ] || launcher=(chroot "$system_root")
  entry=$(grep -l '^Exec=kurswandler$' "$system_root"/usr/share/applications/*.desktop | head -n 1) ||
    die "no installed desktop entry starts kurswandler"
  command=$(sed -n 's/^Exec=//p' "$entry")
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  start_xvfb

  ("${launcher[@]}" env -C / LC_ALL="$locale" DISPLAY="$DISPLAY" "$command") >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --class "^${wm_class}\$" | head -n 1) ||
    die "no window of class '$wm_class' (StartupWMClass of $(basename "$entry")) appeared: $(cat "$work/program.log")"
  echo "window $window: $(xprop -id "$window" WM_CLASS) $(xprop -id "$window" _NET_WM_NAME)"
  # Docks match StartupWMClass exactly against the class part of WM_CLASS (the second string).
  window_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
  [ "$window_class" = "$wm_class" ] ||
    die "the window's class is '$window_class', the desktop entry's StartupWMClass is '$wm_class'"
  # Task bars show the window's own icon where they do not take the desktop entry's.
  # A task bar follows the property as it changes, so give a loaded machine a moment.
  # The property is read whole before it is searched: grep -q would stop reading at the first
  # match, and under pipefail xprop's SIGPIPE on the rest of three icons would count as none.
  has_icon() { local icon; icon=$(xprop -id "$window" _NET_WM_ICON) && [[ $icon == *'Icon ('* ]]; }
  for _ in $(seq 50); do has_icon && break; sleep 0.1; done
  has_icon ||
    die "the window carries no icon (_NET_WM_ICON): $(xprop -id "$window" | grep -v '^[[:space:]]' | cut -c1-120; cat "$work/program.log")"

  timeout 10 xdotool windowfocus --sync "$window"
  timeout 10 xdotool key --clearmodifiers alt+s
  for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then die "kurswandler did not end within 20 s of Alt+S"; fi
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || die "kurswandler ended with exit code $status: $(cat "$work/program.log")"
  echo "kurswandler closed with Alt+S, exit code 0"
}

step "tools"
timeout 1200 scripts/install-deps

step "the Debian package: scripts/package, a Release build in build-package/ with Debian's build flags"
KW_PACKAGE_DIR=$build timeout 2400 scripts/package
timeout 600 cmake --build "$build" --target kw_hardening_probe
debs=("$build"/packages/"$package"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then die "expected one package in $build/packages"; fi
deb=${debs[0]}
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

step "validate the files installed into a staging folder"
timeout 300 packaging/check-installed-tree.sh --stage "$build" "$work/stage"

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
echo "ok: Depends names the package of every linked library, and no program carries a run path"

step "the packaged programs carry the hardening (lintian's hardening tags)"
packaging/check-hardening.sh --fortify-witness "$build/kw_hardening_probe" "$work"/unpacked/usr/bin/*

step "install it with apt"
if installed; then
  echo "an earlier $package is installed; removing it first"
  timeout 300 env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 remove -y -qq "$package"
fi
timeout 600 env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 install -y -qq "$deb"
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
if [ -x /usr/bin/kurswandler ]; then
  exercise_window "" de_DE.UTF-8
else
  echo "SKIPPED: the package holds no window program (/usr/bin/kurswandler) yet"
fi

step "remove it with apt"
timeout 300 env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 remove -y -qq "$package"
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

# This machine has every development package installed, so it cannot show that the
# package's dependencies are enough. A minimal root made from the same archive can: apt
# brings in exactly what Depends names (no recommended packages), and the programs must
# work with that alone.
step "install it into a fresh minimal Debian root"
make_fresh_root "$fresh" "$work/debootstrap.log" || die "no fresh root"
cp "$deb" "$fresh/tmp/"
mount -t proc proc "$fresh/proc"
timeout 600 chroot "$fresh" apt-get update -qq
timeout 900 chroot "$fresh" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$work/fresh-install.log" 2>&1 ||
  die "apt-get install into the fresh root failed: $(tail -n 20 "$work/fresh-install.log")"
echo "installed into the fresh root with $(chroot "$fresh" dpkg-query -W | wc -l) packages in all"

# The fresh root has no locales generated, so the separator is given on the command line.
sample=$(echo 12,50 | timeout 30 chroot "$fresh" kurswandler-batch --decimal-separator ,)
[ "$sample" = "9,75" ] || die "in the fresh root, kurswandler-batch printed '$sample', expected 9,75"
echo "fresh root: echo 12,50 | kurswandler-batch --decimal-separator , -> $sample"
if [ -x "$fresh/usr/bin/kurswandler" ]; then
  start_xvfb
  mkdir -p "$fresh/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$fresh/tmp/.X11-unix"
  mount -o remount,bind,ro "$fresh/tmp/.X11-unix"
  exercise_window "$fresh" C.UTF-8
else
  echo "SKIPPED: the package holds no window program yet"
fi

echo "package stage passed"
