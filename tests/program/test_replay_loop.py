#!/usr/bin/env python3
"""Several scripts in one run of the real program (--replay given again, --replay-loop, --memory-report).

Usage: test_replay_loop.py BRIMLAB. Each case runs the program headless on a fresh data folder and checks its
exit status and what it prints.
"""
import os
import re
import subprocess
import sys
import tempfile

BRIMLAB = sys.argv[1]
failures = []
work = tempfile.mkdtemp(prefix="brimlab-loop-")


def script(name, text):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def run(*args, timeout=300):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    data = tempfile.mkdtemp(prefix="data-", dir=work)
    p = subprocess.run([BRIMLAB, "--headless", "--lang", "en", "--seed", "1", "--data-dir", data, "--fresh-data",
                        *args], capture_output=True, text=True, timeout=timeout, env=env, errors="replace")
    return p.returncode, p.stdout + p.stderr


def check(name, ok, detail=""):
    if not ok:
        failures.append(f"{name}: {detail[-1500:]}")
    print(("ok   " if ok else "FAIL ") + name)


# A first launch that leaves progress behind, and one that expects a first launch again: the game is launched
# afresh between two scripts, on an emptied store.
progress = script("progress.replay", "expect scene SplashScreen\nwait 1.1\nexpect scene HelloWorld\n"
                  "set stored phase 7\nexpect stored phase 7\n")
first_launch = script("first_launch.replay", "expect scene SplashScreen\nexpect stored phase 1\nwait 1.1\n"
                      "expect scene HelloWorld\nexpect stored phase 1\n")
status, said = run("--replay", progress, "--replay", first_launch)
check("the second script starts from a first launch", status == 0, said)

# What the first script heard does not count for the second: its `expect played` looks from its own start.
play = script("play.replay", "wait 5.6\ntap 512 210\nwait 0.2\nexpect played particle.mp3\n")
heard = script("heard.replay", "wait 0.2\nexpect played particle.mp3\n")
status, said = run("--replay", play, "--replay", heard)
check("sounds are counted from each script's start",
      status == 1 and f"{heard}:2: expected played particle.mp3, saw it not started since the start" in said, said)

# A failed script ends the run: the next one is not played.
wrong = script("wrong.replay", "wait 0.5\nexpect scene Levelscreen\n")
status, said = run("--memory-report", "--replay", wrong, "--replay", first_launch, "--replay-loop", "100")
check("a failed script ends the run",
      status == 1 and f"{wrong}:2: expected scene Levelscreen" in said and "replay-loop" not in said
      and said.count("memory-report SplashScreen") == 1, said)

# `quit` ends the whole run, successfully.
quit_early = script("quit.replay", "wait 0.5\nquit\n")
status, said = run("--replay", quit_early, "--replay", wrong)
check("quit ends the run", status == 0 and "expected" not in said, said)

# Looping: the scripts again and again until the time is over (checked as a round ends), one line a round.
status, said = run("--replay", progress, "--replay", first_launch, "--replay-loop", "3")
rounds = re.findall(r"^replay-loop (\d+): [\d.]+ s, resident [\d.]+ MB, heap in use", said, re.M)
check("rounds until the time is over", status == 0 and len(rounds) >= 2 and rounds == [str(i + 1) for i in
                                                                                       range(len(rounds))], said)
status, said = run("--replay", first_launch, "--replay-loop", "0.001", "--memory-report")
check("one round at least, with the memory report",
      status == 0 and re.search(r"^replay-loop 1: .*nodes \d+, particle systems \d+, actions \d+, timers \d+, "
                                r"textures \d+", said, re.M) and "replay-loop 2" not in said
      and "memory-report HelloWorld: nodes" in said, said)
# Between scene changes, a line each time the resident memory climbs a megabyte above its highest so far
# (printed to a tenth, so two lines may show 0.9 apart).
highs = [float(m) for m in re.findall(r"^memory-report high in \w+, its frame \d+: .*resident ([\d.]+) MB", said, re.M)]
check("the memory report names where the resident memory climbs",
      len(highs) >= 1 and all(b > a + 0.85 for a, b in zip(highs, highs[1:])), said)

# The option's value is checked with the rest of the line.
for bad in ("0", "-1", "soon"):
    status, said = run("--replay", first_launch, "--replay-loop", bad)
    check(f"--replay-loop {bad} is refused", status == 2 and "--replay-loop" in said, said)

if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
