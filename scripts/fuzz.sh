#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer and the address and
# undefined-behaviour sanitizers, and runs each for SECONDS (default 60).
# Fails (exit 1) when any target finds a door fault: a crash, a sanitizer
# report, a leak, a hang or too much memory. A target whose harness failed
# (its own set-up, "ppick fuzz: harness failure:") is told apart: it found
# no door fault and saved no input; when nothing else failed, exit 2.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Nothing is written inside the tree: the build, each target's corpus (kept
# for the next run), its log and what it found go to PPICK_FUZZ_DIR, by
# default a folder of this tree's own in the temporary folder.
# PPICK_FUZZ_JOBS targets run at once (default: up to 4).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
seconds=${1:-60}
[ $# -gt 0 ] && shift
work=${PPICK_FUZZ_DIR:-${TMPDIR:-/tmp}/ppick-fuzz-$(printf '%s' "$tree" | md5sum | cut -c1-12)}
cores=$(nproc)
at_once=${PPICK_FUZZ_JOBS:-$((cores < 4 ? cores : 4))}

scripts/install-build-deps.sh
mkdir -p "$work/logs" "$work/findings" "$work/tmp"
if ! { CC=clang CXX=clang++ cmake -S fuzz -B "$work/build" -G Ninja &&
       cmake --build "$work/build" -j "$((cores < 8 ? cores : 8))"; } >"$work/logs/build.log" 2>&1; then
  tail -n 40 "$work/logs/build.log"
  echo "fuzz: the build failed (log: $work/logs/build.log)"
  exit 1
fi

dictionary() {
  case $1 in
    caller_line) echo telnet ;;
    caller_session) echo caller ;;
    console_interpreter | key_decoder) echo ansi ;;
    *) echo files ;;
  esac
}

# Seeds found elsewhere in the tree: the real drop-file samples, the screens.
tree_seeds() {
  case $1 in
    door_sys) find tests/fixtures/dropfiles -iname door.sys ;;
    dorinfo) find tests/fixtures/dropfiles -iname 'dorinfo*.def' ;;
    console_interpreter) ls dist/*.ans ;;
  esac
}

# The exit code of a harness failure (fuzz/fuzz_support.h).
harness_failure_exit=86

# Leaves $target.failed in the logs unless the target ran clean, or
# $target.harness when its harness failed.
run_target() {
  local target=$1 seeds="$work/seeds/$1" log="$work/logs/$1.log"
  touch "$work/logs/$target.failed"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$work/corpus/$target"
  [ -d "fuzz/corpus/$target" ] && cp fuzz/corpus/"$target"/* "$seeds"/
  tree_seeds "$target" | while read -r file; do cp "$file" "$seeds/${file//\//_}"; done
  local status=0
  TMPDIR="$work/tmp" "$work/build/${target}_fuzzer" "$work/corpus/$target" "$seeds" \
    -dict="fuzz/dict/$(dictionary "$target").dict" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=512 -malloc_limit_mb=64 \
    -artifact_prefix="$work/findings/$target-" >"$log" 2>&1 || status=$?
  local harness
  harness=$(grep -m 1 '^ppick fuzz: harness failure:' "$log" || true)
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo done)"
    rm "$work/logs/$target.failed"
  elif [ "$status" -eq "$harness_failure_exit" ] && [ -n "$harness" ]; then
    echo "fuzz: $target: the harness failed, not the door (log: $log):" \
      "${harness#ppick fuzz: harness failure: }"
    mv "$work/logs/$target.failed" "$work/logs/$target.harness"
  else
    tail -n 40 "$log"
    echo "fuzz: $target FAILED (log: $log; input: $work/findings/)"
  fi
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$work"/build/*_fuzzer; do
    name=${binary##*/}
    targets+=("${name%_fuzzer}")
  done
fi

rm -f "$work"/logs/*.failed "$work"/logs/*.harness
for target in "${targets[@]}"; do
  [ -x "$work/build/${target}_fuzzer" ] || { echo "fuzz: no target $target"; exit 1; }
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  run_target "$target" &
done
wait
if ls "$work"/logs/*.failed >/dev/null 2>&1; then exit 1; fi
if ls "$work"/logs/*.harness >/dev/null 2>&1; then exit 2; fi
