#!/usr/bin/env python3
"""Plays one experiment in a real window (its own Xvfb display), from the title to its conclusion, the way a
child who cannot drag would: led by the keyboard highlight, it either taps the middle of whatever the
highlight frames (the game runs with --tap-then-tap) or presses Return on it. Tab moves the highlight on
when nothing is framed, when a settings button is framed, or when a press left the frame where it was.

Finished means the stored progress passed the experiment (for the last one: the title came back after it).
Exit status 0 when finished within the time, 1 when not. Needs Xvfb, xdotool and ImageMagick.

    tools/window_play/play_by_highlight.py --experiment 2 --mode tap --display :61 [--seconds 300]
        [--brimlab build/release/brimlab] [--shots DIR]
"""
import argparse
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
HIGHLIGHT = "rgb(255,214,0)"  # the yellow of the highlight's frame
WINDOW = (1024, 768)
SCREEN = (1280, 800)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--experiment", type=int, required=True, choices=range(1, 13))
    ap.add_argument("--mode", choices=["tap", "key"], required=True)
    ap.add_argument("--display", required=True, help="an unused X display, e.g. :61")
    ap.add_argument("--seconds", type=float, default=300, help="time allowed in the experiment")
    ap.add_argument("--brimlab", default=str(ROOT / "build" / "release" / "brimlab"))
    ap.add_argument("--shots", help="keep a screenshot every sixth press in this folder")
    args = ap.parse_args()
    n = args.experiment
    work = pathlib.Path(tempfile.mkdtemp(prefix=f"highlight-{args.mode}{n}-"))
    data = work / "data"

    # The progress that unlocks experiment n, stored the game's own way.
    prep = work / "prep.replay"
    prep.write_text(f"wait 1.5\nset stored phase {n}\nwait 0.2\n")
    subprocess.run([args.brimlab, "--headless", "--data-dir", str(data), "--fresh-data", "--replay", str(prep)],
                   check=True, capture_output=True, cwd=ROOT)

    env = dict(os.environ, DISPLAY=args.display, SDL_VIDEODRIVER="x11")
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-ac"],
                            stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    log_path = work / "game.log"
    game = subprocess.Popen([args.brimlab, "--lang", "en", "--seed", "1", "--data-dir", str(data)] +
                            (["--tap-then-tap"] if args.mode == "tap" else []),
                            env=env, stdout=open(log_path, "w"), stderr=subprocess.STDOUT, cwd=ROOT)
    try:
        finished, presses, took = play(n, args, env, work, data, log_path)
    finally:
        game.terminate()
        game.wait(10)
        xvfb.terminate()
    print(f"experiment {n} by {args.mode}s: {'finished' if finished else 'NOT finished'}, {presses} presses, "
          f"{took:.0f} s in the experiment (log: {log_path})")
    return 0 if finished else 1


def play(n, args, env, work, data, log_path):
    def xdo(*a):
        return subprocess.run(["xdotool", *a], env=env, capture_output=True, text=True).stdout.strip()

    time.sleep(2.5)
    window = xdo("search", "--name", "brimlab").split()[0]
    shot_path = work / "screen.png"
    offset = ((SCREEN[0] - WINDOW[0]) // 2, (SCREEN[1] - WINDOW[1]) // 2)

    def shot(path):
        subprocess.run(["import", "-display", args.display, "-window", "root", str(path)], env=env)

    def framed():
        """The highlight's box in window pixels (x, y, w, h), or None."""
        shot(shot_path)
        out = subprocess.run(["convert", str(shot_path), "-crop", f"{WINDOW[0]}x{WINDOW[1]}+{offset[0]}+{offset[1]}",
                              "+repage", "-fill", "black", "-fuzz", "2%", "+opaque", HIGHLIGHT, "-trim", "info:"],
                             capture_output=True, text=True).stdout.split()
        if len(out) < 4 or "+" not in out[3]:
            return None
        w, h = map(int, out[2].split("x"))
        x, y = map(int, out[3].split("+")[1:3])
        return None if (w, h) == WINDOW else (x, y, w, h)

    def tap(x, y):
        # xdotool's press right after a move lands at the old place: let the move arrive first.
        xdo("mousemove", "--window", window, str(x), str(y))
        time.sleep(0.08)
        xdo("mousedown", "1")
        time.sleep(0.1)
        xdo("mouseup", "1")

    def log():
        return log_path.read_text(errors="replace")

    def progress():
        m = re.search(r"<key>phase</key>\s*<integer>(\d+)", (data / "settings.plist").read_text())
        return int(m.group(1)) if m else 0

    def finished():
        if n == 12:
            return log().count("sendScreen(Brimlab_HelloWorld)") > 1
        return progress() > n

    def screens(name):
        return log().count(f"sendScreen(Brimlab_{name})")

    def until(done, seconds):
        """Waits up to `seconds` for done(); whether it came."""
        end = time.time() + seconds
        while time.time() < end:
            if done():
                return True
            time.sleep(0.2)
        return done()

    def press_until(keys, done, settle, tries=4):
        """Presses the keys (after `settle` seconds) until done() comes: a loaded machine may drop or delay a
        press, and a screen takes keys only once its buttons have come in."""
        for _ in range(tries):
            time.sleep(settle)
            for key in keys:
                xdo("key", key)
                time.sleep(0.3)
            if until(done, 20):
                return True
        return False

    # The title's play button, the map's icon n (the highlight starts on icon 1), the equipment screen's arrow,
    # each pressed once the screen before has come, as the game's log tells.
    until(lambda: screens("HelloWorld") >= 1, 30)
    maps = screens("Levelscreen")
    if not press_until(["Tab", "Return"], lambda: screens("Levelscreen") > maps, 4):
        return False, 0, 0
    # One icon at a time, each press seen to move the highlight: on a loaded machine the map's intro runs
    # slower than the clock, and a press it does not take yet would leave the highlight short of icon n.
    def settled(seconds=20):
        """The highlight's box once it has stayed put for half a second (the map scrolls to it)."""
        end, last = time.time() + seconds, None
        while time.time() < end:
            box = framed()
            if box is not None and box == last:
                return box
            last = box
            time.sleep(0.5)
        return last

    time.sleep(3.5)
    for _ in range(n - 1):
        for _ in range(6):
            before = settled()
            xdo("key", "Up")
            if until(lambda: framed() not in (None, before), 3):
                break
        else:
            return False, 0, 0
    settled()
    equipment = lambda: screens("BrimlabLevel") >= 1
    if not press_until(["Return"], equipment, 0.5):
        return False, 0, 0
    if not press_until(["Return"], lambda: "sendScreen(Brimlab_Phase" in log(), 2):
        return False, 0, 0
    if f"sendScreen(Brimlab_Phase{n}_" not in log():
        print(f"the map opened another experiment than {n}", file=sys.stderr)
        return False, 0, 0
    # The instruction popup speaks for some 9 s before the first tool comes.
    time.sleep(10.5)

    start = time.time()
    presses, last, repeats, gear = 0, None, 0, None
    while time.time() - start < args.seconds:
        if finished():
            return True, presses, time.time() - start
        box = framed()
        in_experiment = "sendScreen(Brimlab_Phase" in log()
        # The settings column stands at the right edge under the gear, its buttons of one size one above the
        # other: a child's next step is never there. The gear, at the top, gives the column's left edge and its
        # buttons' size; a target near the edge (experiment 10's syrup, experiment 4's glass) differs in one.
        if box is not None and in_experiment and gear is None and box[0] > 900 and box[1] < 150:
            gear = box
        settings = (box is not None and in_experiment and gear is not None and abs(box[0] - gear[0]) <= 4 and
                    abs(box[2] - gear[2]) <= 4 and abs(box[3] - gear[3]) <= 4)
        if box is None or settings or (box == last and repeats >= 1):
            xdo("key", "Tab")
            time.sleep(0.4)
            last, repeats = None, 0
            continue
        repeats = repeats + 1 if box == last else 0
        last = box
        if args.mode == "tap":
            tap(box[0] + box[2] // 2, box[1] + box[3] // 2)
        else:
            xdo("key", "Return")
        presses += 1
        if args.shots and presses % 6 == 0:
            shot(pathlib.Path(args.shots) / f"{args.mode}{n}-{presses:03d}.png")
        time.sleep(1.3)
    return finished(), presses, time.time() - start


if __name__ == "__main__":
    sys.exit(main())
