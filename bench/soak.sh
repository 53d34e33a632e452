#!/usr/bin/env bash
# The soak: one process of the sanitizer build playing at random (every experiment unlocked, taps biased to the
# buttons that lead into them) for MINUTES of wall-clock time, drawing every frame; its resident memory is
# printed every minute, so that growth after the first minutes shows. A crash, a sanitizer report or a game
# that stops drawing fails. Not part of the test suite. Usage: bench/soak.sh [MINUTES]
# PRESET=release measures the memory of the optimised build (the sanitizers' own bookkeeping hides small
# growth in the debug build).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-60}"
preset="${PRESET:-debug}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target brimlab
# Far more events than the time allows: the run is ended by the clock, which is then not a failure.
python3 tools/random_play/random_play.py --brimlab "build/$preset/brimlab" --seed 7 --events 100000 --start stored \
  --timeout "$((minutes * 60))" --rss-every 60 --keep "build/$preset/soak-failures" --soak
