#!/usr/bin/env python3
"""Lays out the PNG pictures of a folder, each with its name and pixel size, on one or more contact sheets.

usage: contact_sheet.py FOLDER OUT_PREFIX [--only GLOB ...] [--list FILE] [--columns N] [--rows N] [--cell PX]

Writes OUT_PREFIX-1.png, OUT_PREFIX-2.png, ... Each picture is scaled down (never up beyond 2x) to fit its cell
and drawn on a checkerboard, so transparent parts show as such and a fully transparent picture shows as an
empty checkerboard with a dashed frame. The sheet is an SVG that embeds the pictures as data URIs and is
rasterised by rsvg-convert; nothing but the standard library is needed.
"""
import argparse
import base64
import fnmatch
import os
import re
import struct
import subprocess
import sys
from xml.sax.saxutils import escape


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    return struct.unpack(">II", head[16:24])


def natural_key(name):
    """Sort "frame_2" before "frame_10", so the frames of an animation appear in their order."""
    return [int(part) if part.isdigit() else part.lower() for part in re.split(r"(\d+)", name)]


def select(folder, patterns, listed):
    names = sorted((n for n in os.listdir(folder) if n.endswith(".png")), key=natural_key)
    if patterns:
        names = [n for n in names if any(fnmatch.fnmatchcase(n, p) for p in patterns)]
    if listed is not None:
        names = [n for n in names if n in listed]
    return names


def sheet_svg(folder, names, columns, cell):
    label_h = 34
    rows = (len(names) + columns - 1) // columns
    w, h = columns * cell, rows * (cell + label_h)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
           '<defs><pattern id="checker" width="16" height="16" patternUnits="userSpaceOnUse">'
           '<rect width="16" height="16" fill="#ffffff"/><rect width="8" height="8" fill="#d9d9d9"/>'
           '<rect x="8" y="8" width="8" height="8" fill="#d9d9d9"/></pattern></defs>',
           f'<rect width="{w}" height="{h}" fill="#f4f4f4"/>']
    for i, name in enumerate(names):
        path = os.path.join(folder, name)
        pw, ph = png_size(path)
        x0, y0 = (i % columns) * cell, (i // columns) * (cell + label_h)
        pad = 8
        s = min((cell - 2 * pad) / max(pw, 1), (cell - 2 * pad) / max(ph, 1), 2.0)
        dw, dh = pw * s, ph * s
        x, y = x0 + (cell - dw) / 2, y0 + (cell - dh) / 2
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        out.append(f'<rect x="{x:.1f}" y="{y:.1f}" width="{dw:.1f}" height="{dh:.1f}" fill="url(#checker)" '
                   f'stroke="#888" stroke-width="1" stroke-dasharray="4 3"/>')
        out.append(f'<image x="{x:.1f}" y="{y:.1f}" width="{dw:.1f}" height="{dh:.1f}" preserveAspectRatio="none" '
                   f'href="data:image/png;base64,{data}"/>')
        # long names are cut in the middle so both ends stay readable
        room = max(8, int(cell / 7.8))
        shown = name if len(name) <= room else name[:room // 2] + "…" + name[-(room - room // 2 - 1):]
        out.append(f'<text x="{x0 + cell / 2}" y="{y0 + cell + 12}" font-family="DejaVu Sans" font-size="12" '
                   f'text-anchor="middle" fill="#222">{escape(shown)}</text>')
        out.append(f'<text x="{x0 + cell / 2}" y="{y0 + cell + 27}" font-family="DejaVu Sans" font-size="11" '
                   f'text-anchor="middle" fill="#777">{pw} x {ph}</text>')
    out.append("</svg>")
    return "".join(out)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder")
    ap.add_argument("out_prefix")
    ap.add_argument("--only", action="append", default=[], help="fnmatch pattern of names to include (repeatable)")
    ap.add_argument("--list", help="file with one picture name per line; only those are included")
    ap.add_argument("--columns", type=int, default=8)
    ap.add_argument("--rows", type=int, default=6, help="rows per sheet")
    ap.add_argument("--cell", type=int, default=220, help="cell size in pixels")
    args = ap.parse_args(argv)

    listed = None
    if args.list:
        with open(args.list, encoding="utf-8") as f:
            listed = {line.strip() for line in f if line.strip()}
    names = select(args.folder, args.only, listed)
    if not names:
        sys.exit("contact_sheet.py: no pictures selected")
    per_sheet = args.columns * args.rows
    written = []
    for k in range(0, len(names), per_sheet):
        target = f"{args.out_prefix}-{k // per_sheet + 1}.png"
        svg = sheet_svg(args.folder, names[k:k + per_sheet], args.columns, args.cell)
        result = subprocess.run(["rsvg-convert", "-f", "png", "-o", target], input=svg.encode(), capture_output=True)
        if result.returncode != 0:
            sys.exit(f"contact_sheet.py: rsvg-convert failed for {target}: {result.stderr.decode(errors='replace')}")
        written.append(target)
    print(f"contact sheet: {len(names)} pictures on {len(written)} sheet(s): {' '.join(written)}")


if __name__ == "__main__":
    main()
