#!/usr/bin/env bash
# Builds the door and starts a local game in a fresh game folder (./game).
set -euo pipefail
cd "$(dirname "$0")"
scripts/build.sh
rm -rf game
mkdir game
cp dist/* game/
cd game
exec ../build/ppick LOCAL
