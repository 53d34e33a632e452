#!/usr/bin/env python3
"""Whole-game benchmark: every scripted play-through in tests/replays/, headless, each run several times.

Prints per play-through the medians of the mean frame, the worst frame, the worst scene change (the frame a
scene starts in), the update part of that frame alone (making the scene: loading its pictures; the rest is
drawing it) and the peak resident memory. With --baseline OTHER_BUILD, each run of the new build follows a
run of the other one, so that both see the same load on a shared machine, and both are printed. Every frame is drawn (the software renderer), as --frame-stats
asks. With --frame-trace DIR, the last run of each play-through also writes DIR/NAME.json, a trace a browser's
trace viewer opens (update, scene load, uploads and draw per frame, with the scene). With --paced, each frame starts
1/60 s after the one before, as in a window (a play-through then takes its real time): the worker threads
that decode the next scene's pictures get the waits of a real run, which unpaced runs do not give them.

    bench/whole_game.py [--build build/release] [--baseline DIR] [--runs 5] [--frame-trace DIR] [--paced]
                        [REPLAY ...]
"""
import argparse
import json
import shutil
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


def run_once(program, replay, trace, paced=False):
    with tempfile.TemporaryDirectory() as data:
        own = pathlib.Path(data, "trace.json")
        cmd = [str(program), "--headless", "--lang", language(replay), "--data-dir", data, "--fresh-data",
               "--replay", str(replay), "--frame-stats", "--frame-trace", str(own)] + (["--paced"] if paced else [])
        out = subprocess.run(cmd, capture_output=True, text=True)
        if out.returncode != 0:
            sys.exit(f"{replay.name}: exit status {out.returncode}\n{out.stderr[-2000:]}")
        stats = json.loads(out.stdout.strip().splitlines()[-1])
        events = [e for e in json.loads(own.read_text())["traceEvents"] if e.get("name") == "load"]
        stats["worst_scene_update_ms"] = max((e["dur"] / 1000 for e in events), default=0.0)
        if trace:
            shutil.copy(own, trace)
        return stats


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build" / "release"))
    ap.add_argument("--baseline", metavar="DIR", help="another build, run alternately with --build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frame-trace", metavar="DIR")
    ap.add_argument("--paced", action="store_true", help="frames at 60 a second, as in a window")
    ap.add_argument("replays", nargs="*")
    args = ap.parse_args()
    program = pathlib.Path(args.build) / "brimlab"
    replays = [pathlib.Path(r) for r in args.replays] or sorted((ROOT / "tests" / "replays").glob("*.replay"))
    if args.frame_trace:
        pathlib.Path(args.frame_trace).mkdir(parents=True, exist_ok=True)

    keys = ["mean_frame_ms", "worst_frame_ms", "worst_scene_load_ms", "worst_scene_update_ms", "peak_rss_mb"]
    builds = [("", program)]
    if args.baseline:
        builds = [("before ", pathlib.Path(args.baseline) / "brimlab"), ("after  ", program)]
    print(f"{'play-through':<27}" + "".join(f"{k:>22}" for k in keys) + f"   (medians of {args.runs})")
    worst = {label: {k: 0.0 for k in keys} for label, _ in builds}
    for replay in replays:
        runs = {label: [] for label, _ in builds}
        for i in range(args.runs):
            for label, build in builds:
                trace = None
                if args.frame_trace and i == args.runs - 1:
                    trace = pathlib.Path(args.frame_trace) / (label.strip() + replay.stem + ".json")
                runs[label].append(run_once(build, replay, trace, args.paced))
        for label, _ in builds:
            med = {k: statistics.median(r[k] for r in runs[label]) for k in keys}
            for k in keys:
                worst[label][k] = max(worst[label][k], med[k])
            print(f"{label + replay.stem:<27}" + "".join(f"{med[k]:>22.2f}" for k in keys), flush=True)
    for label, _ in builds:
        print(f"{label + 'worst of all':<27}" + "".join(f"{worst[label][k]:>22.2f}" for k in keys))


if __name__ == "__main__":
    main()
