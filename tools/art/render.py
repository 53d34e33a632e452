#!/usr/bin/env python3
"""Turns the text sources of the game's pictures into PNG files.

Sources under SRC (searched recursively):
  name.svg  - one picture; written as OUT/name.png at the size of its width/height attributes.
  name.py   - a drawing description module with a function images() that yields (file_name, svg_text)
              pairs, for families of frames and pictures that share a drawing; file_name ends in ".png".

Only pictures whose SVG text changed since the last run are rasterised again (a hash per picture is kept in
OUT/.art-cache), so an incremental build is quick. A picture named twice is an error.
Folders whose names start with "_" hold shared helpers (SRC/_lib is importable from every module) and are not
searched for pictures.
"""
import concurrent.futures
import hashlib
import importlib.util
import os
import subprocess
import sys


def load_module(path):
    spec = importlib.util.spec_from_file_location("art_" + hashlib.md5(path.encode()).hexdigest(), path)
    module = importlib.util.module_from_spec(spec)
    sys.path[:0] = [os.path.dirname(path), LIB_DIR]
    try:
        spec.loader.exec_module(module)
    finally:
        del sys.path[:2]
    return module


LIB_DIR = ""  # SRC/_lib: shared drawing helpers that description modules import


def collect(src):
    pictures = {}  # file name -> (svg text, source path)
    for root, dirs, files in os.walk(src):
        dirs[:] = sorted(d for d in dirs if not d.startswith(("_", ".")))
        for f in sorted(files):
            path = os.path.join(root, f)
            if f.endswith(".svg"):
                items = [(f[:-4] + ".png", open(path, encoding="utf-8").read())]
            elif f.endswith(".py") and not f.startswith("_"):
                items = list(load_module(path).images())
            else:
                continue
            for name, svg in items:
                if name in pictures:
                    sys.exit(f"render.py: {name} is drawn by both {pictures[name][1]} and {path}")
                pictures[name] = (svg, path)
    return pictures


def rasterise(out, cache, name, svg):
    target = os.path.join(out, name)
    digest = hashlib.sha256(svg.encode()).hexdigest()
    stamp = os.path.join(cache, hashlib.md5(name.encode()).hexdigest())
    if os.path.exists(target) and os.path.exists(stamp) and open(stamp).read() == digest:
        return False
    result = subprocess.run(["rsvg-convert", "-f", "png", "-o", target], input=svg.encode(), capture_output=True)
    if result.returncode != 0:
        raise RuntimeError(f"{name}: rsvg-convert failed: {result.stderr.decode(errors='replace')}")
    with open(stamp, "w") as s:
        s.write(digest)
    return True


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: render.py SRC_DIR OUT_DIR")
    src, out = sys.argv[1], sys.argv[2]
    global LIB_DIR
    LIB_DIR = os.path.join(os.path.abspath(src), "_lib")
    cache = os.path.join(out, ".art-cache")
    os.makedirs(cache, exist_ok=True)
    pictures = collect(src)
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(os.cpu_count() or 2, 8)) as pool:
        jobs = [pool.submit(rasterise, out, cache, n, s) for n, (s, _) in sorted(pictures.items())]
        drawn = sum(1 for j in jobs if j.result())
    print(f"art: {len(pictures)} pictures, {drawn} redrawn")


if __name__ == "__main__":
    main()
