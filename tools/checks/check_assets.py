#!/usr/bin/env python3
"""Fails when a picture, sound or particle file that the game's code names is missing from the built assets.

Usage: check_assets.py SOURCE_DIR ASSET_DIR

Scans the C++ sources under SOURCE_DIR for string literals that name asset files: names ending in .png, .mp3,
.m4a, .wav or .plist, and the spoken title " Introduction Sound " (which has no extension). A name with a
printf conversion ("Layer-%d.png", "LEVEL_0%d.png") is a family: when the code spells out its range as
Animation::numbered("fmt", first, last, ...), every member of that range must exist; otherwise at least one
member must. Prints every missing name and exits 1 if there is one.
"""
import os
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ASSET = re.compile(r"\.(png|mp3|m4a|wav|plist)$")
NUMBERED = re.compile(r'numbered\(\s*"([^"]+)"\s*,\s*(\d+)\s*,\s*(\d+)')
CONVERSION = re.compile(r"%0?(\d*)d")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
EXTENSIONLESS = {" Introduction Sound "}
# Names the code writes but never loads (keys, formats of stored settings) are not assets.
NOT_ASSETS = {"settings.plist"}


def sources(root):
    for base, dirs, files in os.walk(root):
        for f in files:
            if f.endswith((".cpp", ".h")):
                yield os.path.join(base, f)


def expand(fmt, n):
    return CONVERSION.sub(lambda m: str(n).zfill(int(m.group(1) or 0)), fmt, count=1)


def family_regex(fmt):
    parts = CONVERSION.split(fmt)
    # split() interleaves text and widths: text, width, text, ...
    out = ""
    for i, p in enumerate(parts):
        out += re.escape(p) if i % 2 == 0 else r"\d+"
    return re.compile("^" + out + "$")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, assets = sys.argv[1], sys.argv[2]
    present = set(os.listdir(assets)) if os.path.isdir(assets) else set()
    named, ranges = {}, []
    for path in sources(src):
        # Comments may quote names as examples; only code counts.
        text = COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), open(path, encoding="utf-8").read())
        for m in LITERAL.finditer(text):
            s = m.group(1)
            if (ASSET.search(s) or s in EXTENSIONLESS) and s not in NOT_ASSETS:
                named.setdefault(s, f"{path}:{text.count(chr(10), 0, m.start()) + 1}")
        for m in NUMBERED.finditer(text):
            ranges.append((m.group(1), int(m.group(2)), int(m.group(3)), path))
    missing = []
    ranged = {fmt for fmt, _, _, _ in ranges}
    for name, where in sorted(named.items()):
        if CONVERSION.search(name):
            if name in ranged:
                continue
            rx = family_regex(name)
            if not any(rx.match(f) for f in present):
                missing.append(f"{where}: no file of the family {name!r}")
        elif name not in present:
            missing.append(f"{where}: {name!r}")
    for fmt, first, last, path in ranges:
        for n in range(first, last + 1):
            if expand(fmt, n) not in present:
                missing.append(f"{path}: {expand(fmt, n)!r} (frame {n} of {fmt!r})")
    for line in missing:
        print("missing asset:", line)
    print(f"{len(named)} asset names checked, {len(missing)} missing")
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
