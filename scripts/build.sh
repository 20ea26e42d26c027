#!/usr/bin/env bash
# Configures and builds the door: every target, or only the ones named
# (scripts/build.sh ppick). --arch ARCH (amd64, arm64 or armhf; given more
# than once, each) builds for that machine: this machine's own into build/,
# an ARM board's with Debian's cross compiler into build-ARCH/, whose tests
# run under qemu-user and compare its program's runs with build/ppick's, so
# that this machine's program is built too. --arch all: this machine and
# both ARM boards.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 [--arch amd64|arm64|armhf|all]... [TARGET...]" >&2; exit 2; }

# This machine, by Debian's name for it.
case $(uname -m) in
  x86_64) native=amd64 ;;
  aarch64 | arm64) native=arm64 ;;
  armv7* | armv8l) native=armhf ;;
  *) native=$(uname -m) ;;
esac
arches=()
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --arch) [ $# -ge 2 ] || usage; arches+=("$2"); shift 2 ;;
    --arch=*) arches+=("${1#--arch=}"); shift ;;
    -*) usage ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#arches[@]} -gt 0 ] || arches=("$native")
if [[ " ${arches[*]} " == *" all "* ]]; then arches=("$native" arm64 armhf); fi

# The toolchain file of a machine this one builds for with a cross compiler.
toolchain() {
  case $1 in
    arm64) echo cmake/aarch64-linux-gnu.cmake ;;
    armhf) echo cmake/arm-linux-gnueabihf.cmake ;;
    *) echo "$0: no cross build for '$1' here (this machine is $native)" >&2; exit 2 ;;
  esac
}

cross=()
for arch in "${arches[@]}"; do
  if [ "$arch" != "$native" ] && [[ " ${cross[*]} " != *" $arch "* ]]; then
    toolchain "$arch" >/dev/null
    cross+=("$arch")
  fi
done
scripts/install-build-deps.sh "${cross[@]}"

build_native() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build ${1:+--target "$@"}
}

if [[ " ${arches[*]} " == *" $native "* ]]; then
  build_native "${targets[@]}"
elif [ ${#targets[@]} -eq 0 ]; then
  build_native ppick  # what the cross builds' tests compare with
fi
for arch in "${cross[@]}"; do
  cmake -S . -B "build-$arch" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$(toolchain "$arch")" \
    -DPPICK_REFERENCE_PROGRAM="$PWD/build/ppick" >/dev/null
  cmake --build "build-$arch" ${targets[0]:+--target "${targets[@]}"}
done
