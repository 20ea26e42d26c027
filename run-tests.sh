#!/usr/bin/env bash
# Builds the door for this machine and the ARM boards, runs each fuzz target
# briefly, then every test: this machine's, and beside them, at the lowest
# priority so that they take only the time those leave idle, the ARM
# builds' under qemu-user.
set -euo pipefail
cd "$(dirname "$0")"
scripts/build.sh --arch all
status=0
scripts/fuzz.sh "${PPICK_FUZZ_SECONDS:-3}" || status=1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
boards=()
for tree in build-arm64 build-armhf; do
  [ -f "$tree/CTestTestfile.cmake" ] || continue
  nice -n 19 ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" >"$logs/$tree" 2>&1 &
  boards+=("$tree:$!")
done
ctest --test-dir build --output-on-failure -j "$(nproc)" || status=1
for board in "${boards[@]}"; do
  tree=${board%%:*}
  wait "${board##*:}" || status=1
  echo "== $tree, under qemu-user =="
  cat "$logs/$tree"
done
exit $status
