#!/usr/bin/env python3
"""Checks the particle description files and writes them, with their textures embedded, into the asset folder.

    build_particles.py SRC_DIR OUT_DIR

SRC_DIR holds the descriptions as XML property lists (name.plist) in the engine's particle keys, and their
textures as SVG files in SRC_DIR/textures. A description names its texture with the source-only key
"textureSource" (a file in textures/); the written file carries instead "textureImageData", the PNG drawn from
that SVG by rsvg-convert, so every file is self-contained.

Every key and value is checked against the engine's keys; all problems are reported as "file: message" and
nothing is written. A file is rewritten only when its content changes; PNGs are kept in OUT_DIR/.particle-cache by
the hash of their SVG. Files this tool wrote earlier and no longer describes are removed.
"""
import hashlib
import os
import plistlib
import subprocess
import sys

REAL_KEYS = {
    "duration", "emissionRate", "life", "lifeVariance", "angle", "angleVariance", "speed", "speedVariance",
    "sourcePositionVarianceX", "sourcePositionVarianceY", "gravityX", "gravityY", "radialAcceleration",
    "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance", "startSize", "startSizeVariance",
    "endSize", "endSizeVariance", "startSpin", "startSpinVariance", "endSpin", "endSpinVariance", "maxRadius",
    "maxRadiusVariance", "minRadius", "rotatePerSecond", "rotatePerSecondVariance",
}
COLOUR_KEYS = {"startColor", "startColorVariance", "endColor", "endColorVariance"}
CHOICES = {"emitterType": {"gravity", "radius"}, "blend": {"alpha", "additive"}, "positionType": {"free", "grouped"}}
REQUIRED = {"emitterType", "maxParticles", "duration", "life", "startColor", "endColor", "startSize"}
TEXTURE_KEYS = {"textureFileName", "textureImageData", "textureSource"}
RADIUS_KEYS = {"maxRadius", "maxRadiusVariance", "minRadius", "rotatePerSecond", "rotatePerSecondVariance"}
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def check(name, d):
    """The problems of one description, as a list of messages."""
    problems = []
    if not isinstance(d, dict):
        return ["the root is not a dictionary"]
    known = REAL_KEYS | COLOUR_KEYS | set(CHOICES) | TEXTURE_KEYS | {"maxParticles"}
    for key in sorted(set(d) - known):
        problems.append(f"unknown key {key!r}")
    for key in sorted(REQUIRED - set(d)):
        problems.append(f"{key!r} is missing")
    textures = sorted(TEXTURE_KEYS & set(d))
    if len(textures) != 1:
        problems.append(f"needs exactly one of {sorted(TEXTURE_KEYS)}, has {textures}")
    for key in sorted(REAL_KEYS & set(d)):
        if not isinstance(d[key], float):
            problems.append(f"{key!r} must be a <real>")
    for key in sorted(COLOUR_KEYS & set(d)):
        v = d[key]
        if not (isinstance(v, list) and len(v) == 4 and all(isinstance(c, float) and 0.0 <= c <= 1.0 for c in v)):
            problems.append(f"{key!r} must be an array of four <real>s from 0 to 1 (r, g, b, a)")
    for key, allowed in CHOICES.items():
        if key in d and d[key] not in allowed:
            problems.append(f"{key!r} must be one of {sorted(allowed)}, not {d[key]!r}")
    if "maxParticles" in d and not (type(d["maxParticles"]) is int and d["maxParticles"] > 0):
        problems.append("'maxParticles' must be a positive <integer>")
    if isinstance(d.get("duration"), float) and not (d["duration"] == -1.0 or d["duration"] > 0):
        problems.append("'duration' must be -1 (for ever) or more than 0")
    for key in ("life", "emissionRate"):
        if isinstance(d.get(key), float) and d[key] <= 0:
            problems.append(f"{key!r} must be more than 0")
    if d.get("emitterType") == "gravity" and RADIUS_KEYS & set(d):
        problems.append(f"radius emitter keys in a gravity emitter: {sorted(RADIUS_KEYS & set(d))}")
    if d.get("emitterType") == "radius" and "maxRadius" not in d:
        problems.append("a radius emitter needs 'maxRadius'")
    if "textureImageData" in d and not (isinstance(d["textureImageData"], bytes)
                                        and d["textureImageData"].startswith(PNG_SIGNATURE)):
        problems.append("'textureImageData' must be <data> holding a PNG file")
    return [f"{name}: {p}" for p in problems]


def rasterise(svg_path, cache):
    with open(svg_path, "rb") as f:
        svg = f.read()
    png_path = os.path.join(cache, hashlib.sha256(svg).hexdigest() + ".png")
    if not os.path.exists(png_path):
        result = subprocess.run(["rsvg-convert", "-f", "png", "-o", png_path + ".part"], input=svg,
                                capture_output=True)
        if result.returncode != 0:
            raise RuntimeError(f"{svg_path}: rsvg-convert failed: {result.stderr.decode(errors='replace')}")
        os.replace(png_path + ".part", png_path)
    with open(png_path, "rb") as f:
        return f.read()


def build(src, out, log=print):
    """Returns the list of problems (empty when every file was written)."""
    cache = os.path.join(out, ".particle-cache")
    os.makedirs(cache, exist_ok=True)
    problems = []
    results = {}
    for name in sorted(f for f in os.listdir(src) if f.endswith(".plist")):
        path = os.path.join(src, name)
        try:
            with open(path, "rb") as f:
                d = plistlib.load(f)
        except Exception as e:  # plistlib raises several kinds for malformed XML
            problems.append(f"{name}: not a readable property list: {e}")
            continue
        found = check(name, d)
        if found:
            problems += found
            continue
        if "textureSource" in d:
            svg = os.path.join(src, "textures", d["textureSource"])
            if not os.path.isfile(svg):
                problems.append(f"{name}: texture {d['textureSource']!r} is not in textures/")
                continue
            d = dict(d)
            d["textureImageData"] = rasterise(svg, cache)
            del d["textureSource"]
        results[name] = plistlib.dumps(d, fmt=plistlib.FMT_XML, sort_keys=False)
    if problems:
        return problems

    manifest = os.path.join(cache, "manifest")
    try:
        with open(manifest) as m:
            before = {line.strip() for line in m if line.strip()}
    except FileNotFoundError:
        before = set()
    written = 0
    for name, data in results.items():
        target = os.path.join(out, name)
        if os.path.exists(target):
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        with open(target + ".part", "wb") as f:
            f.write(data)
        os.replace(target + ".part", target)
        written += 1
    for name in before - set(results):
        if os.path.exists(os.path.join(out, name)):
            os.remove(os.path.join(out, name))
    with open(manifest, "w") as m:
        m.writelines(n + "\n" for n in sorted(results))
    log(f"particles: {len(results)} files, {written} written")
    return []


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    if len(argv) != 2:
        print("usage: build_particles.py SRC_DIR OUT_DIR", file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    problems = build(argv[0], argv[1])
    for p in problems:
        print(f"particles: error: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
