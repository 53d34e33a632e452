#!/usr/bin/env python3
"""Writes game/app/scene_plan.inc, the game's list of which pictures each scene asks for and which scene comes
after it (the few that have, with how often), from every scripted play-through in tests/replays/ (headless, nothing drawn). The program decodes
the next scene's pictures ahead from it, but for a scene marked "!", whose pictures the game prepares itself
in the scene before; a stale list only costs time (what it misses is decoded when asked
for), so run this again when scenes change what they show.

    bench/scene_plan.py [--build build/release] [--out game/app/scene_plan.inc]
"""
import argparse
import collections
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent


def language(replay):
    parts = replay.name.split(".")
    return parts[-2] if len(parts) == 3 else "en"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build" / "release"))
    ap.add_argument("--out", default=str(ROOT / "game" / "app" / "scene_plan.inc"))
    args = ap.parse_args()
    pictures = collections.defaultdict(list)
    runs = collections.defaultdict(list)  # per scene, the set of pictures of each play of it
    frames = {}  # per scene, the fewest frames it lasted
    prepared = collections.defaultdict(list)  # per scene, whether the game had prepared it, each play
    nexts = collections.defaultdict(collections.Counter)
    seen = 0
    last = {}  # (scene, next) -> when last seen, to break ties in favour of the latest, as the run learns
    with tempfile.TemporaryDirectory() as tmp:
        for replay in sorted((ROOT / "tests" / "replays").glob("*.replay")):
            record = pathlib.Path(tmp, replay.stem + ".plan")
            env = dict(os.environ, BRIMLAB_SCENE_PLAN=str(record))
            out = subprocess.run([str(pathlib.Path(args.build) / "brimlab"), "--headless", "--lang", language(replay),
                                  "--seed", "1", "--data-dir", str(pathlib.Path(tmp, "data")), "--fresh-data",
                                  "--replay", str(replay)], env=env, capture_output=True, text=True)
            if out.returncode != 0:
                sys.exit(f"{replay.name}: exit status {out.returncode}\n{out.stderr[-2000:]}")
            for line in record.read_text().splitlines():
                key, nxt, *files = line.split("\t")
                if files and files[0].startswith("="):
                    n = int(files.pop(0)[1:])
                    frames[key] = min(frames.get(key, n), n)
                prepared[key].append(bool(files) and files[0] == "!")
                if prepared[key][-1]:
                    files.pop(0)
                nexts[key][nxt] += 1
                seen += 1
                last[key, nxt] = seen
                pictures[key] += [f for f in files if f and f not in pictures[key]]
                runs[key].append(set(files))
    lines = ['R"plan(', "# Made by bench/scene_plan.py from the play-throughs: scene, next scene, pictures."]
    for key in sorted(pictures):
        always = set.intersection(*runs[key])
        files = [f if f in always else "?" + f for f in pictures[key]]
        # The few scenes that followed it, likeliest first (the latest first among equals), with how often.
        order = sorted(nexts[key], key=lambda n: (nexts[key][n], last[key, n]), reverse=True)[:4]
        following = "|".join(n if nexts[key][n] == 1 else f"{n}*{nexts[key][n]}" for n in order)
        # "!": every play of it found its pictures prepared by the game in the scene before.
        mark = ["!"] if all(prepared[key]) else []
        lines.append("\t".join([key, following, f"={frames[key]}"] + mark + files))
    lines.append(')plan"')
    pathlib.Path(args.out).write_text("\n".join(lines) + "\n")
    print(f"{args.out}: {len(pictures)} scenes")


if __name__ == "__main__":
    main()
