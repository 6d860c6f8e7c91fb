# shellcheck shell=bash
# A fresh minimal Debian root (debootstrap --variant=minbase) from this machine's own archive
# and apt sources, for the stages that try things where nothing else is installed. Sourced.
# The first root made in a CI run is kept as a tar file in build-fresh/, and later stages
# unpack that instead of running debootstrap again.

# make_fresh_root DIR LOG: DIR must not exist yet.
make_fresh_root() {
  local dir=$1 log=$2 repository=${root:?}
  local cache=$repository/build-fresh/minbase.tar codename mirror
  if [ -f "$cache" ]; then
    mkdir -p "$dir"
    tar -C "$dir" -xpf "$cache"
    return
  fi
  # shellcheck source=/dev/null
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  # shellcheck disable=SC2016  # $(REPO_URI) is apt's own placeholder
  mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' "Release: $codename" | head -n 1)
  [ -n "$mirror" ] || { echo "this machine's apt sources name no archive for $codename" >&2; return 1; }
  timeout 900 debootstrap --variant=minbase "$codename" "$dir" "$mirror" >"$log" 2>&1 ||
    { echo "debootstrap failed: $(tail -n 20 "$log")" >&2; return 1; }
  rm -f "$dir/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/*.sources "$dir/etc/apt/sources.list.d/" 2>/dev/null ||
    cp /etc/apt/sources.list "$dir/etc/apt/sources.list"
  rm -rf "$dir"/var/cache/apt/archives/*.deb
  mkdir -p "$(dirname "$cache")"
  tar -C "$dir" -cpf "$cache.part" . && mv "$cache.part" "$cache"
}

# unmount_under DIR: unmounts everything mounted below DIR, deepest first; true when none stays.
unmount_under() {
  local dir mount_point
  dir=$(realpath "$1")
  for mount_point in $(findmnt -rn -o TARGET | grep "^$dir/" | sort -r); do
    umount "$mount_point" 2>/dev/null || umount -l "$mount_point" || return 1
  done
}
