#!/usr/bin/env bash
# Configures and builds into build/ (the program is build/ppick): every
# target, or only the ones named (scripts/build.sh ppick).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-build-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build ${1:+--target "$@"}
