#!/usr/bin/env python3
"""The real program at the edges of its command line and its data folder.

Usage: test_command_line.py BRIMLAB. Each case runs the program headless and checks its exit status, what it
says and what is left in the data folder.
"""
import fcntl
import os
import subprocess
import sys
import tempfile

BRIMLAB = sys.argv[1]
SETTINGS = ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
            '<key>isGameLaunchFirstTime</key><true/><key>phase</key><integer>5</integer></dict></plist>\n')
failures = []


def run(*args, timeout=240):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    p = subprocess.run([BRIMLAB, "--headless", *args], capture_output=True, text=True, timeout=timeout,
                       env=env, errors="replace")
    return p.returncode, p.stdout + p.stderr


def check(name, ok, detail=""):
    if not ok:
        failures.append(f"{name}: {detail[:600]}")
    print(("ok   " if ok else "FAIL ") + name)


def data_dir():
    d = tempfile.mkdtemp(prefix="brimlab-cl-")
    with open(os.path.join(d, "settings.plist"), "w") as f:
        f.write(SETTINGS)
    return d


def settings_of(d):
    with open(os.path.join(d, "settings.plist")) as f:
        return f.read()


# --fresh-data acts only once the whole line is accepted: a typo after it keeps the child's progress.
d = data_dir()
status, said = run("--data-dir", d, "--fresh-data", "--quit-after", "0", "--bogus")
check("fresh data waits for the whole line", status == 2 and settings_of(d) == SETTINGS, said)

# ... and it does clear the folder when the line is good.
status, said = run("--data-dir", d, "--fresh-data", "--quit-after", "0")
check("fresh data clears a held folder", status == 0 and "<integer>5</integer>" not in settings_of(d), said)

# A directory is no script.
d = data_dir()
status, said = run("--data-dir", d, "--replay", d)
check("a directory is no script", status == 2 and "is a directory" in said, said)

# A missing value does not swallow the next option; --lang takes only language codes.
status, said = run("--lang", "--quit-after", "0")
check("a missing value is missing", status == 2 and "--lang needs CODE" in said, said)
status, said = run("--lang", "../../etc", "--quit-after", "0")
check("--lang takes language codes only", status == 2 and "not a language code" in said, said)

# A long bad word is not echoed whole.
status, said = run("x" * 100000)
check("a long word is shortened", status == 2 and len(said.splitlines()[0]) < 200, said[:300])

# A second copy on a held folder plays, but neither saves over the first copy's file nor clears it.
d = data_dir()
with open(os.path.join(d, "brimlab.lock"), "a+") as lock:
    fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    script = os.path.join(d, "progress.replay")
    with open(script, "w") as f:
        f.write("set stored phase 9\nwait 2\nexpect stored phase 9\n")
    status, said = run("--data-dir", d, "--replay", script)
    check("a second copy runs without saving",
          status == 0 and "another copy" in said and settings_of(d) == SETTINGS, said)
    status, said = run("--data-dir", d, "--fresh-data", "--quit-after", "0")
    check("a second copy does not clear the folder", status == 1 and settings_of(d) == SETTINGS, said)

if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
