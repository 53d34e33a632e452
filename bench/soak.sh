#!/usr/bin/env bash
# The soak: one process playing for MINUTES of wall-clock time, drawing every frame. Not part of the test
# suite. Usage: bench/soak.sh [MINUTES] [replays|random]
#
#   replays (the default): the play-throughs of the twelve experiments (tests/replays/experiment1..12.replay),
#     one after the other and again and again in the same process (--replay-loop), the game launched afresh
#     on an empty data directory before each. The program prints its resident memory and the heap after every
#     round ("replay-loop N: ...") and every minute ("replay-minute M: ..."); MEMORY_REPORT=1 adds
#     --memory-report (what the engine holds at every scene change and round). It fails on a crash, a
#     sanitizer report (the leak check at exit included), a frozen game or a script that no longer reaches its
#     end; the last round is let finish, so the run takes a little longer than MINUTES.
#   random: random play with every experiment unlocked, taps biased to the buttons that lead into them
#     (tools/random_play/random_play.py --soak), its resident memory printed every minute (with MEMORY_REPORT=1
#     the last --memory-report line too); ended by the clock.
#
# PRESET=release measures the memory of the optimised build (the sanitizers' own bookkeeping hides small
# growth in the debug build); PRESET=debug (the default) is the sanitizer build. BRIMLAB=PATH plays another
# copy of the program (e.g. one copied aside, so that a rebuild does not replace it during an hour's run).
set -euo pipefail
# The whole script is read before it runs (a function called on the last line), so that editing it during an
# hour's run cannot change what the running copy does next.
main() {
  cd "$(dirname "$0")/.."
  local minutes="${1:-60}"
  mode="${2:-replays}"
  preset="${PRESET:-debug}"
  if [ -z "${BRIMLAB:-}" ]; then
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target brimlab
  fi
  brimlab="${BRIMLAB:-build/$preset/brimlab}"

  case "$mode" in
  random)
    # Far more events than the time allows: the run is ended by the clock, which is then not a failure.
    exec python3 tools/random_play/random_play.py --brimlab "$brimlab" --seed 7 --events 100000 --start stored \
      --timeout "$((minutes * 60))" --rss-every 60 --keep "build/$preset/soak-failures" --soak \
      ${MEMORY_REPORT:+--memory-report}
    ;;
  replays) ;;
  *)
    echo "usage: bench/soak.sh [MINUTES] [replays|random]" >&2
    exit 2
    ;;
  esac

  scripts=()
  for n in $(seq 1 12); do
    scripts+=(--replay "tests/replays/experiment$n.replay")
  done
  data="$(mktemp -d /tmp/brimlab-soak-XXXXXX)"
  log="$data/output.txt"
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  export BRIMLAB_ASSET_DIR="${BRIMLAB_ASSET_DIR:-$PWD/build/$preset/runtime-assets}"
  # Every sanitizer report is fatal and distinct from a failed expectation (exit 1) or a bad line (exit 2).
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:abort_on_error=0:exitcode=86"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:halt_on_error=1:print_stacktrace=1:exitcode=86"
  extra=()
  [ -n "${MEMORY_REPORT:-}" ] && extra+=(--memory-report)
  # --frame-stats draws every frame, headless too. A round takes a few minutes; a game that hangs without
  # freezing its frames is caught by the wall clock.
  set +e
  timeout --signal=KILL "$((minutes * 60 + 1800))" "$brimlab" --headless --lang en --seed 1 --data-dir "$data/data" \
    --fresh-data "${scripts[@]}" --replay-loop "$((minutes * 60))" --frame-stats "${extra[@]}" 2>&1 |
    tee "$log"
  status="${PIPESTATUS[0]}"
  set -e
  if grep -q -e "Sanitizer" -e "runtime error:" "$log"; then
    echo "FAILED: a sanitizer report (see $log)" >&2
    exit 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "FAILED: exit status $status (see $log)" >&2
    exit 1
  fi
  echo "soak: $(grep -c '^replay-loop ' "$log") rounds, clean; the output is in $log"
}
main "$@"
