#!/usr/bin/env python3
"""Checks that two builds draw the same frames: every scripted play-through in tests/replays/ is played
headless by both programs with a screenshot every SECONDS of game time, and the screenshots are compared
byte for byte (both programs write them with the same PNG encoder, so equal pixels give equal files).

    bench/same_frames.py OLD_PROGRAM NEW_PROGRAM [--every 0.25] [REPLAY ...]
"""
import argparse
import filecmp
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def language(replay):
    """English, or the language the name gives before ".replay" (experiment1.ja.replay: Japanese)."""
    parts = replay.name.split(".")
    return parts[-2] if len(parts) == 3 else "en"


def shots(program, replay, every, out):
    with tempfile.TemporaryDirectory() as data:
        subprocess.run([str(program), "--headless", "--lang", language(replay), "--data-dir", data, "--fresh-data", "--seed", "7",
                        "--replay", str(replay), "--screenshot-every", str(every), str(out)],
                       capture_output=True, check=True)
    return sorted(p.name for p in out.glob("*.png"))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--every", type=float, default=0.25)
    ap.add_argument("replays", nargs="*")
    args = ap.parse_args()
    replays = [pathlib.Path(r) for r in args.replays] or sorted((ROOT / "tests" / "replays").glob("*.replay"))
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        for replay in replays:
            a, b = pathlib.Path(tmp, replay.stem, "old"), pathlib.Path(tmp, replay.stem, "new")
            a.mkdir(parents=True), b.mkdir(parents=True)
            old, new = shots(args.old, replay, args.every, a), shots(args.new, replay, args.every, b)
            differ = [n for n in old if n in new and not filecmp.cmp(a / n, b / n, shallow=False)]
            missing = sorted(set(old) ^ set(new))
            status = "same" if not differ and not missing else "DIFFERENT"
            failed |= status != "same"
            print(f"{replay.stem:<20} {len(old):5d} frames  {status}"
                  + (f"  differ: {differ[:5]}" if differ else "") + (f"  unmatched: {missing[:5]}" if missing else ""))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
