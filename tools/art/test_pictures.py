#!/usr/bin/env python3
"""Tests of what the drawn pictures promise the screens that show them: the equipment cards' grid, the dimming
veil's clear middle, the evenly spaced title letters and the map strip carried by the molecule.

Run: python3 tools/art/test_pictures.py ASSET_DIR   (the folder render.py wrote the PNG files into)
"""
import os
import struct
import sys
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
IMAGES = os.path.join(ROOT, "assets", "images")
sys.path[:0] = [os.path.join(IMAGES, "_lib"), os.path.join(IMAGES, "frontend")]
import equipment  # noqa: E402
import levelmap  # noqa: E402

ASSETS = os.environ.get("BRIMLAB_ASSET_DIR", "")


class Png:
    """An 8-bit RGBA or RGB PNG, decoded with the standard library (rsvg-convert writes RGBA)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        assert data[:8] == b"\x89PNG\r\n\x1a\n", path
        pos, idat = 8, b""
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            chunk = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                self.w, self.h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
                assert depth == 8 and colour in (2, 6) and interlace == 0, (path, depth, colour, interlace)
                self.bpp = 4 if colour == 6 else 3
            elif kind == b"IDAT":
                idat += chunk
            pos += 12 + length
        raw = zlib.decompress(idat)
        stride = self.w * self.bpp
        rows, prev = [], bytearray(stride)
        for y in range(self.h):
            f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            for i in range(stride):
                a = line[i - self.bpp] if i >= self.bpp else 0
                b, c = prev[i], prev[i - self.bpp] if i >= self.bpp else 0
                if f == 1:
                    line[i] = (line[i] + a) & 255
                elif f == 2:
                    line[i] = (line[i] + b) & 255
                elif f == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif f == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            rows.append(line)
            prev = line
        self.rows = rows

    def alpha(self, x, y):
        return self.rows[y][x * self.bpp + 3] if self.bpp == 4 else 255

    def ink_columns(self, threshold=128):
        """The first and last column holding a pixel more opaque than threshold."""
        cols = [x for x in range(self.w) if any(self.alpha(x, y) > threshold for y in range(0, self.h, 2))]
        return cols[0], cols[-1]


def picture(name):
    path = os.path.join(ASSETS, name)
    if not os.path.exists(path):
        raise unittest.SkipTest(f"{name} is not built in {ASSETS!r}")
    return Png(path)


class EquipmentCards(unittest.TestCase):
    """Per experiment the cards read as a grid and leave the heading, the next arrow and the names free."""

    ARROW = (950 - 55, 685 - 55, 950 + 55, 685 + 55)  # the pulsing arrow's box at its largest (y upward)
    HEADING_RIBBON_Y = 668

    def test_every_experiment(self):
        for n, items in equipment.ITEMS.items():
            with self.subTest(experiment=n):
                boxes = [(cx - w / 2, b, cx + w / 2, b + h) for cx, b, w, h in equipment.cards(items)]
                sizes = {(round(r - l, 3), round(t - b, 3)) for l, b, r, t in boxes}
                self.assertEqual(len(sizes), 1, f"cards of different sizes: {sizes}")
                (w, h), = sizes
                self.assertGreaterEqual(min(w, h), 40, "cards too small to show a tool")
                for (name, x, y, size, _), (l, b, r, t) in zip(items, boxes):
                    self.assertGreaterEqual(l, 0, name)
                    self.assertLessEqual(r, 1024, name)
                    self.assertLessEqual(t, self.HEADING_RIBBON_Y, f"{name} runs into the heading's ribbon")
                    al, ab, ar, at = self.ARROW
                    self.assertFalse(l < ar and r > al and b < at and t > ab, f"{name} runs under the next arrow")
                    self.assertGreater(b, y + size / 2, f"{name}'s card covers its own name")
                    for other, ox, oy, osize, _ in items:
                        if other != name:
                            self.assertFalse(l < ox < r and b < oy + osize / 2 and oy - osize / 2 < t,
                                             f"{name}'s card covers the name {other}")
                for i, (l, b, r, t) in enumerate(boxes):
                    for (l2, b2, r2, t2) in boxes[i + 1:]:
                        self.assertFalse(l < r2 and l2 < r and b < t2 and b2 < t, f"cards overlap: {items[i][0]}")


class DimmingVeil(unittest.TestCase):
    def test_clear_where_the_lit_bottle_stands_and_dark_at_the_edges(self):
        veil = picture("PopUp_Bg.png")
        self.assertEqual((veil.w, veil.h), (1024, 768))
        # the lit bottle on its torch and its flare, on screen (y down)
        for x, y in ((533, 318), (551, 348), (568, 470), (533, 200)):
            self.assertLess(veil.alpha(x, y), 40, (x, y))
        for x, y in ((4, 4), (1019, 4), (4, 763), (1019, 763), (60, 384), (964, 384)):
            self.assertGreater(veil.alpha(x, y), 100, (x, y))


class TitleLetters(unittest.TestCase):
    PLACES = (92, 252, 392, 512, 672, 812, 952)  # where the screen centres the seven letters

    def test_gaps_between_the_letters_are_even(self):
        spans = []
        for k, x in enumerate(self.PLACES):
            letter = picture(f"Title_10_Letter{k + 1}.png")
            first, last = letter.ink_columns()
            spans.append((x - letter.w / 2 + first, x - letter.w / 2 + last))
        gaps = [b[0] - a[1] for a, b in zip(spans, spans[1:])]
        self.assertLessEqual(max(gaps) - min(gaps), 14, f"uneven gaps {gaps}")
        self.assertGreaterEqual(min(gaps), 20, f"letters too close {gaps}")
        self.assertGreaterEqual(1024 - spans[-1][1], 20, "the last letter touches the screen's edge")
        self.assertGreaterEqual(spans[0][0], 20, "the first letter touches the screen's edge")


class MapStrip(unittest.TestCase):
    """The molecule's picture fills the top of the scroll layer when turned over and nothing when upright."""

    def test_turned_over_it_covers_the_layer_above_the_last_tile(self):
        mol = picture("tool-01.png")
        mx, my = levelmap.MOLECULE_AT
        for x in range(0, levelmap.LAYER_W, 32):
            for y in range(levelmap.TILES_TOP - 4, levelmap.LAYER_TOP, 32):
                # the layer pixel whose centre is (x + 0.5, y + 0.5)
                px, py = int(mol.w / 2 + mx - x - 0.5), int(mol.h / 2 + y + 0.5 - my)
                self.assertTrue(0 <= px < mol.w and 0 <= py < mol.h, (x, y))
                self.assertEqual(mol.alpha(px, py), 255, (x, y))

    def test_upright_at_the_bottom_it_shows_only_the_molecule_above_the_layer_bottom(self):
        mol = picture("tool-01.png")
        upright_y = 85  # where the upright molecule stands
        for py in range(0, mol.h, 4):
            layer_y = upright_y + mol.h / 2 - py
            if layer_y < 0 or abs(py - mol.h / 2) <= 90:
                continue
            self.assertFalse(any(mol.alpha(px, py) for px in range(0, mol.w, 4)), f"row {py} shows at {layer_y}")


if __name__ == "__main__":
    if len(sys.argv) > 1:
        ASSETS = sys.argv.pop(1)
    unittest.main()
