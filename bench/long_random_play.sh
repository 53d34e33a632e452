#!/usr/bin/env bash
# The long random play: 10 seeds x 10,000 events, from a clean start and from stored progress, under the
# sanitizers (the debug build), all at once. Prints one line per run (its wall-clock time); a failed
# run's script is kept in build/debug/long-random-play-failures/. Not part of the test suite.
# Usage: bench/long_random_play.sh [SEEDS] [EVENTS]
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-10}"
events="${2:-10000}"
cmake --preset debug >/dev/null
cmake --build --preset debug --target brimlab
# Headless runs draw only what a screenshot needs; DRAW=1 draws every frame (with frame statistics), about
# twenty times slower.
fast=--fast
[ -n "${DRAW:-}" ] && fast=""
pids=()
for seed in $(seq 101 $((100 + seeds))); do
  start=clean
  [ $((seed % 2)) -eq 0 ] && start=stored
  python3 tools/random_play/random_play.py --brimlab build/debug/brimlab --seed "$seed" --events "$events" \
    --start "$start" --timeout 3600 --keep build/debug/long-random-play-failures $fast &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
