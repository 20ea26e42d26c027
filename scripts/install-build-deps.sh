#!/usr/bin/env bash
# Installs what building and testing the door needs on Debian, when missing;
# with machines named (arm64, armhf), also their cross compiler, the
# GoogleTest source to build for them, and qemu-user to run their programs.
set -euo pipefail
packages=(g++ cmake ninja-build libgtest-dev tmux telnet socat picocom man-db groff-base bsdextrautils
          clang libclang-rt-dev strace uidmap dpkg)
for arch in "$@"; do
  case $arch in
    arm64) packages+=(g++-aarch64-linux-gnu) ;;
    armhf) packages+=(g++-arm-linux-gnueabihf) ;;
    *) echo "$0: no cross compiler for '$arch'" >&2; exit 2 ;;
  esac
  packages+=(googletest qemu-user-static)
done
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
