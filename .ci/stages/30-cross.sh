#!/usr/bin/env bash
# Other processors: builds the number rules, the batch converter and their tests for aarch64
# (run under qemu-user) and for 32-bit x86 (run natively), runs every test there, and checks
# that the batch converter writes the same lines as the native one for a large set of amounts.
#
# The cross compilers, qemu and the target's GMP and MPFR (Debian multiarch packages) are
# installed here, not in scripts/packages: they are big, and only CI and people who run this
# stage need them. GoogleTest is built for each target from Debian's googletest sources.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${KW_CROSS_DIR:-$root/build-cross}
amounts=${KW_CROSS_AMOUNTS:-20000}
jobs=$(nproc)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_packages() {
  local packages=(g++-aarch64-linux-gnu g++-i686-linux-gnu qemu-user googletest cmake ninja-build pkg-config
                  libgmp-dev:arm64 libmpfr-dev:arm64 libgmp-dev:i386 libmpfr-dev:i386)
  local added=0 missing=()
  for arch in arm64 i386; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      as_root dpkg --add-architecture "$arch"
      added=1
    fi
  done
  for pkg in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if [ "$added" -eq 1 ] || [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

seconds_since() { echo $(( $(date +%s) - $1 )); }

# The native batch converter and the amount texts, as the lines every target must reproduce.
native_expectation() {
  cmake -S "$root" -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKW_CONVERSION_ONLY=ON -DKW_BUILD_BENCH=OFF >/dev/null
  cmake --build "$out/native" --target kurswandler-batch print_amount_texts >/dev/null
  "$out/native/tests/reference/print_amount_texts" 1222 "$amounts" >"$out/amounts.txt"
  local status=0
  "$out/native/tools/kurswandler-batch" --decimal-separator , <"$out/amounts.txt" >"$out/native.txt" || status=$?
  echo "$status" >"$out/native.status"
}

# cross_suite ARCH EMULATOR [CTEST_EXCLUDE]
cross_suite() {
  local arch=$1 emulator=$2 exclude=${3:-} start
  start=$(date +%s)
  echo "--- $arch: GoogleTest from source"
  cmake -S /usr/src/googletest -B "$out/gtest-$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch.cmake" -DCMAKE_INSTALL_PREFIX="$out/gtest-$arch/prefix" >/dev/null
  cmake --build "$out/gtest-$arch" --target install >/dev/null
  echo "--- $arch: build"
  cmake -S "$root" -B "$out/$arch" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKW_WERROR="${KW_WERROR:-OFF}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch.cmake" -DKW_CONVERSION_ONLY=ON -DKW_BUILD_BENCH=OFF \
    -DGTest_DIR="$out/gtest-$arch/prefix/lib/cmake/GTest" >/dev/null
  cmake --build "$out/$arch"
  local built
  built=$(seconds_since "$start")
  echo "--- $arch: tests"
  local exclude_args=()
  [ -n "$exclude" ] && exclude_args=(-E "$exclude")
  (cd "$out/$arch" && timeout 1800 ctest --output-on-failure -j "$jobs" --timeout 900 "${exclude_args[@]}")
  echo "--- $arch: batch converter on $amounts amounts against the native one"
  local status=0
  timeout 600 $emulator "$out/$arch/tools/kurswandler-batch" --decimal-separator , \
    <"$out/amounts.txt" >"$out/$arch.txt" || status=$?
  if [ "$status" != "$(cat "$out/native.status")" ] || ! cmp -s "$out/native.txt" "$out/$arch.txt"; then
    echo "$arch batch converter differs from the native one (exit $status):"
    diff "$out/native.txt" "$out/$arch.txt" | head -20 || true
    return 1
  fi
  echo "=== $arch: build ${built} s, whole run $(seconds_since "$start") s"
}

install_packages
mkdir -p "$out"
native_expectation
# qemu-user cannot start a program of another processor from inside an emulated one (no
# binfmt registration here), so the tests that spawn the batch converter are left to the
# comparison of its whole output above.
cross_suite aarch64 qemu-aarch64 '^tools\.(BatchProgram|BatchFaults)\.'
cross_suite i686 ""
echo "=== cross stage passed"
