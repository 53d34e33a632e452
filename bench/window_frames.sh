#!/bin/sh
# Late frames in a real window: every scripted play-through in real time on an X display, with the default
# renderer and with the software renderer, printing per run the frame statistics' JSON line (late_frames:
# frames on screen after their 1/60 s).
#
#     DISPLAY=:52 bench/window_frames.sh [build/release] [REPLAY ...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
[ $# -gt 0 ] && shift
replays=${*:-$(ls "$root"/tests/replays/*.replay)}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for renderer in default software; do
    for replay in $replays; do
        name=$(basename "$replay" .replay)
        lang=en
        case $name in *.??) lang=${name##*.} ;; esac
        if [ $renderer = software ]; then driver=software; else driver=; fi
        line=$(SDL_RENDER_DRIVER=$driver SDL_VIDEODRIVER=x11 "$build/brimlab" --lang "$lang" --data-dir "$data" \
            --fresh-data --replay "$replay" --frame-stats 2>/dev/null | tail -n 1)
        printf '%-9s %-20s %s\n' "$renderer" "$name" "$line"
    done
done
