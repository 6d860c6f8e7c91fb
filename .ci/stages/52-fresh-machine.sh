#!/usr/bin/env bash
# The README's commands on a fresh machine: in a minimal Debian root (debootstrap minbase),
# as root, with a clean environment and the sources alone, `scripts/run` builds the program
# and opens its window (under Xvfb; Alt+S closes it, exit status 0), then `scripts/test`
# installs the rest and passes every test. Whatever a build or a test needs and no package
# list names shows here, as it would on a new developer's machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/kurswandler-fresh.XXXXXX)
fresh=$work/root
# shellcheck source=../lib/fresh-root.sh
source "$root/.ci/lib/fresh-root.sh"
cleanup() {
  local status=$?
  local pid_file
  for pid_file in "$fresh/tmp/run.pid" "$fresh/tmp/xvfb.pid"; do
    [ -s "$pid_file" ] && kill "$(cat "$pid_file")" 2>/dev/null || true
  done
  sleep 1
  if unmount_under "$work"; then rm -rf --one-file-system "$work"
  else echo "could not unmount the fresh root's mounts; leaving $work in place" >&2; fi
  exit "$status"
}
trap cleanup EXIT
step() { echo "--- $*"; }
die() { echo "FAIL: $*" >&2; exit 1; }
seconds_since() { echo $(( $(date +%s) - $1 )); }
start=$(date +%s)

step "a fresh minimal Debian root"
make_fresh_root "$fresh" "$work/debootstrap.log" || die "no fresh root"
mount -t proc proc "$fresh/proc"
mount --bind /dev "$fresh/dev"
mount --bind /dev/pts "$fresh/dev/pts"
mount --bind /sys "$fresh/sys"
mount -t tmpfs tmpfs "$fresh/dev/shm"
# The sources as a clone has them, in root's home folder.
mkdir -p "$fresh/root/kurswandler"
(cd "$root" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$fresh/root/kurswandler"

# in_fresh_root COMMAND: runs a shell command there as root, in the sources, with nothing of
# this machine's environment but CI (the end-to-end tests must run, never skip).
in_fresh_root() {
  chroot "$fresh" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root CI=true ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
    /bin/bash -c "cd /root/kurswandler && $1"
}

step "scripts/run, until its window appears"
# What watches the window is no part of what the program needs: installed first, alone.
in_fresh_root "apt-get -qq update && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xdotool >/dev/null"
# Xvfb picks a free display number itself: X servers' sockets are shared with the machine
# outside the root, where another server may hold any fixed number.
in_fresh_root "Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>/tmp/xvfb.display >/tmp/xvfb.log 2>&1 & echo \$! >/tmp/xvfb.pid"
for _ in $(seq 100); do [ -s "$fresh/tmp/xvfb.display" ] && break; sleep 0.1; done
[ -s "$fresh/tmp/xvfb.display" ] || die "Xvfb did not start: $(tail -n 5 "$fresh/tmp/xvfb.log")"
display=":$(head -n 1 "$fresh/tmp/xvfb.display")"
# The program's process is scripts/run's own (it ends in exec); its exit status goes to a file.
in_fresh_root "(DISPLAY=$display scripts/run & echo \$! >/tmp/run.pid; wait \$!; echo \$? >/tmp/run.status) >/tmp/run.log 2>&1 &"
for _ in $(seq 50); do [ -s "$fresh/tmp/run.pid" ] && break; sleep 0.1; done
program=$(cat "$fresh/tmp/run.pid")
# scripts/run installs and builds first; the window is there when the program has started.
window=""
for _ in $(seq 2400); do
  kill -0 "$program" 2>/dev/null || die "scripts/run ended before its window appeared: $(tail -n 30 "$fresh/tmp/run.log")"
  window=$(in_fresh_root "DISPLAY=$display xdotool search --onlyvisible --pid $program 2>/dev/null | head -n 1" || true)
  [ -n "$window" ] && break
  sleep 1
done
[ -n "$window" ] || die "no window of scripts/run within 40 minutes: $(tail -n 30 "$fresh/tmp/run.log")"
echo "window $window after $(seconds_since "$start") s: $(in_fresh_root "DISPLAY=$display xdotool getwindowname $window")"
in_fresh_root "DISPLAY=$display xdotool windowfocus --sync $window key --clearmodifiers alt+s"
for _ in $(seq 200); do [ -s "$fresh/tmp/run.status" ] && break; sleep 0.1; done
[ -s "$fresh/tmp/run.status" ] || die "the program did not end within 20 s of Alt+S"
[ "$(cat "$fresh/tmp/run.status")" = 0 ] ||
  die "the program ended with exit status $(cat "$fresh/tmp/run.status"): $(tail -n 30 "$fresh/tmp/run.log")"
echo "scripts/run: the window closed with Alt+S, exit status 0"

step "scripts/test"
in_fresh_root "scripts/test" || die "scripts/test failed on the fresh machine"
echo "fresh machine stage passed in $(seconds_since "$start") s"
