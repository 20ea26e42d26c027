#!/usr/bin/env bash
# Builds the door, runs each fuzz target briefly, then every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/build.sh
status=0
scripts/fuzz.sh "${PPICK_FUZZ_SECONDS:-3}" || status=1
ctest --test-dir build --output-on-failure -j "$(nproc)" || status=1
exit $status
