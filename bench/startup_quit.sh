#!/bin/sh
# Start-up and quit in a real window: RUNS starts of the game on an X display with the default renderer and
# with the software renderer, each quitting after a second of play through the close button's road (an
# SDL_QUIT event). Prints the times the game logs (its first frame on screen after the program started, the
# close request to the end of its shutdown) and the close request to the end of the process, which includes
# what the system takes down at the exit; then the medians, and with STEPS=1 when each step of the start-up
# ended (SDL, the window, the renderer, the store, the launch, the first step and draw). With the default
# renderer the window is drawn in software until the OpenGL renderer made on a worker takes over: the time
# that frame came on screen is printed too (and with STEPS=1 what it cost and when the worker's steps ended).
# Each start waits PAUSE seconds (0.5) after the one before has ended: started at once, the X server is still
# taking down the last one's window and SDL's start takes some 30 ms more.
#
#     DISPLAY=:52 bench/startup_quit.sh [build/release] [RUNS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
runs=${2:-5}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
exec python3 - "$build/brimlab" "$data" "$runs" <<'EOF'
import os, re, statistics, subprocess, sys, time

program, data, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
pause = float(os.environ.get("PAUSE", "0.5"))
for renderer in ("default", "software"):
    firsts, ends, glFrames = [], [], []
    env = dict(os.environ, SDL_VIDEODRIVER="x11")
    env.pop("SDL_RENDER_DRIVER", None)
    if renderer == "software":
        env["SDL_RENDER_DRIVER"] = "software"
    for run in range(1, runs + 1):
        time.sleep(pause)
        p = subprocess.Popen([program, "--data-dir", data, "--fresh-data", "--quit-after", "1"],
                             stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True)
        first = shutdown = logged_at = steps = gl = glSteps = None
        for line in p.stderr:
            if m := re.search(r"first frame on screen ([0-9.]+) ms[^(]*(\((.*)\))?", line):
                first, steps = float(m.group(1)), m.group(3)
            if m := re.search(r"drawn with OpenGL from frame \d+, on screen ([0-9.]+) ms after start \((.*)\)", line):
                gl, glSteps = float(m.group(1)), m.group(2)
            if m := re.search(r"shut down ([0-9.]+) ms", line):
                shutdown, logged_at = float(m.group(1)), time.monotonic()
        p.wait()
        end = time.monotonic()
        to_end = "" if logged_at is None else "%6.1f" % (shutdown + (end - logged_at) * 1000)
        print("%-9s run %d  first frame %6s ms  quit %6s ms  to the process end %6s ms%s"
              % (renderer, run, first, shutdown, to_end, "" if gl is None else "  OpenGL from %.1f ms" % gl),
              flush=True)
        if steps and os.environ.get("STEPS"):
            print("          " + steps, flush=True)
        if glSteps and os.environ.get("STEPS"):
            print("          " + glSteps, flush=True)
        if gl is not None:
            glFrames.append(gl)
        if first is not None:
            firsts.append(first)
        if logged_at is not None:
            ends.append(float(to_end))
    if firsts and ends:
        print("%-9s medians: first frame %.1f ms, close request to the process end %.1f ms%s"
              % (renderer, statistics.median(firsts), statistics.median(ends),
                 ", drawn with OpenGL from %.1f ms" % statistics.median(glFrames) if glFrames else ""),
              flush=True)
EOF
