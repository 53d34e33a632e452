#!/usr/bin/env python3
"""Whole-game benchmark: every scripted play-through in tests/replays/, headless, each run several times.

Prints per play-through the medians of the mean frame, the worst frame, the worst scene change (the frame a
scene starts in) and the peak resident memory. Every frame is drawn (the software renderer), as --frame-stats
asks. With --frame-trace DIR, the last run of each play-through also writes DIR/NAME.json, a trace a browser's
trace viewer opens (update, scene load and draw per frame, with the scene).

    bench/whole_game.py [--build build/release] [--runs 5] [--frame-trace DIR] [REPLAY ...]
"""
import argparse
import json
import pathlib
import statistics
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def language(replay):
    """English, or the language the name gives before ".replay" (experiment1.ja.replay: Japanese)."""
    parts = replay.name.split(".")
    return parts[-2] if len(parts) == 3 else "en"


def run_once(program, replay, trace):
    with tempfile.TemporaryDirectory() as data:
        cmd = [str(program), "--headless", "--lang", language(replay), "--data-dir", data, "--fresh-data", "--replay", str(replay),
               "--frame-stats"]
        if trace:
            cmd += ["--frame-trace", str(trace)]
        out = subprocess.run(cmd, capture_output=True, text=True)
        if out.returncode != 0:
            sys.exit(f"{replay.name}: exit status {out.returncode}\n{out.stderr[-2000:]}")
        return json.loads(out.stdout.strip().splitlines()[-1])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build" / "release"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frame-trace", metavar="DIR")
    ap.add_argument("replays", nargs="*")
    args = ap.parse_args()
    program = pathlib.Path(args.build) / "brimlab"
    replays = [pathlib.Path(r) for r in args.replays] or sorted((ROOT / "tests" / "replays").glob("*.replay"))
    if args.frame_trace:
        pathlib.Path(args.frame_trace).mkdir(parents=True, exist_ok=True)

    keys = ["mean_frame_ms", "worst_frame_ms", "worst_scene_load_ms", "peak_rss_mb"]
    print(f"{'play-through':<20}" + "".join(f"{k:>22}" for k in keys) + f"   (medians of {args.runs})")
    worst = {k: 0.0 for k in keys}
    for replay in replays:
        runs = []
        for i in range(args.runs):
            trace = None
            if args.frame_trace and i == args.runs - 1:
                trace = pathlib.Path(args.frame_trace) / (replay.stem + ".json")
            runs.append(run_once(program, replay, trace))
        med = {k: statistics.median(r[k] for r in runs) for k in keys}
        for k in keys:
            worst[k] = max(worst[k], med[k])
        print(f"{replay.stem:<20}" + "".join(f"{med[k]:>22.2f}" for k in keys))
    print(f"{'worst of all':<20}" + "".join(f"{worst[k]:>22.2f}" for k in keys))


if __name__ == "__main__":
    main()
