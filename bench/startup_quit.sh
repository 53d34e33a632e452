#!/bin/sh
# Start-up and quit in a real window: RUNS starts of the game on an X display with the default renderer and
# with the software renderer, each quitting after a second of play through the close button's road (an
# SDL_QUIT event). Prints the times the game logs: its first frame on screen after the program started, and
# the close request to the end of its shutdown.
#
#     DISPLAY=:52 bench/startup_quit.sh [build/release] [RUNS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
runs=${2:-5}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for renderer in default software; do
    if [ $renderer = software ]; then driver=software; else driver=; fi
    i=0
    while [ $i -lt "$runs" ]; do
        i=$((i + 1))
        out=$(SDL_RENDER_DRIVER=$driver SDL_VIDEODRIVER=x11 "$build/brimlab" --data-dir "$data" --fresh-data \
            --quit-after 1 2>&1)
        first=$(printf '%s\n' "$out" | sed -n 's/.*first frame on screen \([0-9.]*\) ms.*/\1/p')
        quit=$(printf '%s\n' "$out" | sed -n 's/.*shut down \([0-9.]*\) ms.*/\1/p')
        printf '%-9s run %d  first frame %6s ms  quit %6s ms\n' "$renderer" "$i" "$first" "$quit"
    done
done
