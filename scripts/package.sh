#!/usr/bin/env bash
# Builds the door's Debian package into build/:
#
#   scripts/package.sh [ARCH]
#
# ARCH is amd64, arm64 or armhf: this machine's (the default) is packaged
# from build/, another from its cross build in build-ARCH/. scripts/build.sh makes
# the tree; its program is brought up to date here. The package holds the
# program in /usr/bin, the game files with examples/ in /usr/share/ppick,
# the manual page, and the README and NEWS in /usr/share/doc/ppick; its
# version is the one `ppick --version` gives. PPICK_PACKAGE_TREE packages
# another build tree of that architecture, PPICK_PACKAGE_DIR puts the
# package in another folder. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(dpkg --print-architecture)
arch=${1:-$native}
case $arch in
  amd64) emulator=(qemu-x86_64-static) ;;
  arm64) emulator=(qemu-aarch64-static) ;;
  armhf) emulator=(qemu-arm-static) ;;
  *) echo "usage: $0 [amd64|arm64|armhf]" >&2; exit 2 ;;
esac
tree=build-$arch
if [ "$arch" = "$native" ]; then
  tree=build
  emulator=()
fi
tree=${PPICK_PACKAGE_TREE:-$tree}
out=${PPICK_PACKAGE_DIR:-build}
if [ ! -f "$tree/CMakeCache.txt" ]; then
  echo "package: $tree is no build tree (scripts/build.sh --arch $arch makes one)" >&2
  exit 1
fi
cmake --build "$tree" --target ppick >/dev/null

# "Prize Picker v3.1" is version 3.1. An ARM program answers under qemu-user.
said=$("${emulator[@]}" "$tree/ppick" --version)
version=${said##* v}
if ! [[ $version =~ ^[0-9][0-9.]*$ ]]; then
  echo "package: \"$said\" gives no version" >&2
  exit 1
fi

umask 022
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
chmod 755 "$stage"
DESTDIR=$stage cmake --install "$tree" --prefix /usr >/dev/null
gzip -9n "$stage/usr/share/man/man1/ppick.1"
mkdir "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: ppick
Version: $version
Architecture: $arch
Maintainer: ${DEBFULLNAME:-Prize Picker} <${DEBEMAIL:-ppick@localhost}>
Installed-Size: $(du -sk "$stage/usr" | cut -f1)
Section: games
Priority: optional
Description: Prize Picker, a daily prize game run as a BBS door
 A BBS starts the door for one caller, hands it the caller's line and a
 drop file, and takes the call back when the caller is done: four secret
 numbers, three tries a day, and a prize the sysop sets. It reads DOOR.SYS,
 DOOR32.SYS and eight more drop files, and talks to the caller over a
 serial port, a pty, an inherited socket, standard I/O or TCP.
 .
 The game files and samples are in /usr/share/ppick; the README in
 /usr/share/doc/ppick says how to make a game folder from them.
CONTROL
mkdir -p "$out"
deb=$out/ppick_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
