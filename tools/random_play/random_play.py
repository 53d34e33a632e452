#!/usr/bin/env python3
"""Random play: a seeded stream of taps, drags, two-finger touches, Back and trips to the background, played on
the real program as a scripted play (--replay), from a clean start or from stored progress.

A run fails when the program crashes, a sanitizer reports anything, the game draws no frame for 5 s of game
time in the foreground (the program checks that itself and exits 1), or the run outlives its time limit; the
script and what the program said are then kept in the folder given with --keep.

  random_play.py --brimlab build/debug/brimlab --seed 3 --events 3000 --start stored --keep /tmp/kept
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

# Places worth touching more often than chance would: the title's play, sound and language buttons, the map's
# back and language buttons and icons, the equipment screen's next button, the language overlay's items, the
# tray at the left of the lab desk.
HOT_SPOTS = [(512, 210), (272, 230), (945, 685), (900, 709), (750, 709), (950, 685), (1000, 685),
             (269, 594), (440, 594), (605, 594), (765, 594), (269, 393), (605, 201), (880, 675),
             (60, 600), (60, 450), (60, 300), (512, 384), (300, 300), (700, 300), (512, 500)]


def point(rng):
    if rng.random() < 0.45:
        x, y = rng.choice(HOT_SPOTS)
        return x + rng.uniform(-12, 12), y + rng.uniform(-12, 12)
    return rng.uniform(-20, 1044), rng.uniform(-20, 788)


def script(seed, events, start):
    rng = random.Random(seed)
    out = [f"# random play, seed {seed}, {events} events, {start} start"]
    fmt = lambda v: f"{v:.1f}"
    for _ in range(events):
        r = rng.random()
        if r < 0.40:
            x, y = point(rng)
            out.append(f"tap {fmt(x)} {fmt(y)}")
        elif r < 0.62:
            x1, y1 = point(rng)
            x2, y2 = point(rng)
            out.append(f"drag {fmt(x1)} {fmt(y1)} {fmt(x2)} {fmt(y2)} {rng.uniform(0.05, 1.2):.2f}")
        elif r < 0.70:
            # Two fingers: both down, both move, both up, in a random order of ends.
            (ax, ay), (bx, by) = point(rng), point(rng)
            out += [f"down {fmt(ax)} {fmt(ay)} 1", f"down {fmt(bx)} {fmt(by)} 2"]
            for _ in range(rng.randint(1, 6)):
                out.append(f"move {fmt(ax + rng.uniform(-80, 80))} {fmt(ay + rng.uniform(-80, 80))} 1")
                out.append(f"move {fmt(bx + rng.uniform(-80, 80))} {fmt(by + rng.uniform(-80, 80))} 2")
            ends = [f"up {fmt(ax)} {fmt(ay)} 1", f"up {fmt(bx)} {fmt(by)} 2"]
            rng.shuffle(ends)
            out += ends
        elif r < 0.76:
            out.append("back")
        elif r < 0.80:
            out.append("background")
            if rng.random() < 0.5:
                out.append(f"wait {rng.uniform(0, 2):.2f}")
            out.append("foreground")
        else:
            out.append(f"wait {rng.uniform(0.02, 1.0):.2f}")
    return "\n".join(out) + "\n"


def stored_progress(rng, progress=None):
    language = rng.randint(0, 10)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
            "<key>isGameLaunchFirstTime</key><true/>"
            f"<key>phase</key><integer>{progress or rng.randint(1, 12)}</integer>"
            "<key>IsLocalAppLanguage</key><true/>"
            f"<key>MyMultiLanguageID</key><integer>{language}</integer>"
            "</dict></plist>\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--brimlab", required=True)
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--events", type=int, default=3000)
    ap.add_argument("--start", choices=["clean", "stored"], default="clean")
    ap.add_argument("--keep", required=True, help="folder for the script and output of a failed run")
    ap.add_argument("--timeout", type=float, default=600, help="wall-clock seconds a run may take")
    ap.add_argument("--rss-every", type=float, default=0,
                    help="print the program's resident memory every this many wall-clock seconds")
    ap.add_argument("--soak", action="store_true",
                    help="the run is meant to be ended by --timeout (not a failure); every experiment unlocked")
    ap.add_argument("--memory-report", action="store_true",
                    help="run the program with --memory-report; with --rss-every, its last report is printed too")
    ap.add_argument("--fast", action="store_true",
                    help="draw only the frames a screenshot needs (headless), without the frame statistics")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="brimlab-random-")
    data = os.path.join(work, "data")
    os.makedirs(data)
    text = script(args.seed, args.events, args.start)
    path = os.path.join(work, f"random-{args.start}-{args.seed}.replay")
    with open(path, "w") as f:
        f.write(text)
    if args.start == "stored":
        with open(os.path.join(data, "settings.plist"), "w") as f:
            f.write(stored_progress(random.Random(args.seed * 7919 + 1), 12 if args.soak else None))

    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    # Every sanitizer report is fatal and distinct from a failed expectation.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":abort_on_error=0:exitcode=86"
    env["UBSAN_OPTIONS"] = env.get("UBSAN_OPTIONS", "") + ":halt_on_error=1:print_stacktrace=1:exitcode=86"
    command = [args.brimlab, "--headless", "--lang", "en", "--seed", str(args.seed), "--data-dir", data,
               "--replay", path] + ([] if args.fast else ["--frame-stats"]) + \
        (["--memory-report"] if args.memory_report else [])
    began = time.monotonic()
    why = ""
    out_path = os.path.join(work, "output.txt")
    with open(out_path, "w") as out:
        p = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, env=env)
        next_sample = began + args.rss_every
        while p.poll() is None:
            now = time.monotonic()
            if now - began > args.timeout:
                p.kill()
                p.wait()
                why = f"no end after {args.timeout:.0f} s"
                break
            if args.rss_every and now >= next_sample:
                next_sample += args.rss_every
                try:
                    with open(f"/proc/{p.pid}/status") as status:
                        rss = next(l.split()[1] for l in status if l.startswith("VmRSS:"))
                    print(f"rss {now - began:7.0f} s {int(rss) / 1024:8.1f} MB", flush=True)
                except (OSError, StopIteration):
                    pass
                if args.memory_report:
                    with open(out_path, errors="replace") as f:
                        reports = [l for l in f if l.startswith("memory-report ")]
                    if reports:
                        print(f"    {reports[-1].rstrip()}", flush=True)
            time.sleep(0.05)
    with open(out_path, errors="replace") as f:
        said = f.read()
    ended_by_clock = args.soak and why.startswith("no end")
    if ended_by_clock:
        why = ""
        print(f"ended by the clock after {args.timeout:.0f} s")
    if not why and not ended_by_clock and p.returncode != 0:
        why = f"exit status {p.returncode}"
    elif not why and ("Sanitizer" in said or "runtime error:" in said):
        why = "a sanitizer report"
    seconds = time.monotonic() - began
    stats = next((line for line in said.splitlines() if line.startswith('{"frames"')), "")
    print(f"seed {args.seed}, {args.events} events, {args.start} start: {seconds:.1f} s {stats}")
    if why:
        os.makedirs(args.keep, exist_ok=True)
        kept = os.path.join(args.keep, os.path.basename(path))
        shutil.copyfile(path, kept)
        with open(kept + ".log", "w") as f:
            f.write(" ".join(command) + "\n" + said)
        print(f"FAILED ({why}); the script is kept as {kept}, the output as {kept}.log", file=sys.stderr)
        print(said[-4000:], file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if why else 0)


if __name__ == "__main__":
    main()
