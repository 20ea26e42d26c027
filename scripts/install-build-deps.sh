#!/usr/bin/env bash
# Installs what building and testing the door needs on Debian, when missing.
set -euo pipefail
packages=(g++ cmake ninja-build libgtest-dev tmux telnet socat picocom man-db groff-base bsdextrautils
          clang libclang-rt-dev strace uidmap dpkg)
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
