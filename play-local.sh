#!/usr/bin/env bash
# Builds the door alone and starts a local game in ./game, made from dist/
# the first time and kept afterwards, so that its numbers, players and
# winners last. --fresh starts over with a new ./game.
set -euo pipefail
cd "$(dirname "$0")"
fresh=no
case "${1:-}" in
  --fresh) fresh=yes ;;
  "") ;;
  *) echo "usage: $0 [--fresh]" >&2; exit 2 ;;
esac
scripts/build.sh ppick
[ "$fresh" = no ] || rm -rf game
if [ ! -d game ]; then
  mkdir game
  cp dist/* game/
fi
cd game
exec ../build/ppick LOCAL
