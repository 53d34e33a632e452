#!/usr/bin/env python3
"""Renders the game's texts the way its labels lay them out and checks that they fit.

Popup texts are drawn with Pango (through ctypes, so nothing beyond the system's Pango and Cairo libraries is
needed) on a 1024 x 768 picture of the popup: the panel "StoreInApp_popup2.png" is 1.17 times its own width wide,
centred at (512, 380.92); the text is wrapped in a box of the panel's own width minus 70 by its height, centred at
(500, 350), at size 40 (conclusions at 35 in every language but Chinese), starting at the top of the box. The box
hangs 31 points below the panel, so a text fits when it leaves that much and a border's worth free at the bottom.

The panel's size is read from the built picture when --asset-dir holds it; otherwise DEFAULT_PANEL is assumed.
Equipment-screen labels (--labels) are single lines; they are measured at the largest size the screen draws them
and reported when wider than the room between two neighbouring items.

Usage:
  render_check.py SRC_DIR --out DIR [--asset-dir DIR] [--keys Instruction1 ...] [--all-popup] [--labels]
Writes DIR/<key>_<language>.png and DIR/<key>_sheet.png (all eleven languages at half size); prints one line per
language with the number of lines and the text height; exits 1 when something does not fit.
"""

import argparse
import ctypes
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_plist  # noqa: E402

DEFAULT_PANEL = (710, 440)  # assumed size of "StoreInApp_popup2.png" when the built picture is not there
POPUP_FONT = "Arial Rounded MT Bold"
LABEL_FONT = "Cambria"
DAY_FONT = "Prototype"
BOX_DROP = 31  # the box centre (350) lies this far below the panel centre (380.92)
BORDER = 25  # room kept free inside the panel's edge
HEADING_ROOM = 1000

# The equipment screen's labels: (experiment, key, size, x, y, English size), centred at (x, y) on a 1024-wide screen.
EQUIPMENT_LABELS = [
    (1, 'Beaker', 40, 343, 498, 40), (1, 'Selifan Paper', 40, 825, 498, 40), (1, 'Jug', 40, 313, 300, 40),
    (1, 'Rubber Band', 40, 810, 300, 40), (1, 'Paper', 40, 337, 127, 40), (1, 'Tooth Pick', 40, 770, 127, 40),
    (2, 'Ammonia', 40, 241, 528, 30), (2, 'Wood Board', 25, 554, 528, 30), (2, 'Hot Water', 35, 890, 528, 30),
    (2, 'Cabbage', 40, 249, 395, 30), (2, 'Sieve', 40, 544, 395, 30), (2, 'Vinegar', 40, 877, 326, 30),
    (2, 'Jar', 40, 229, 270, 30), (2, 'Sodium Bicarbonate', 27, 586, 246, 30), (2, 'Knife', 40, 227, 116, 30),
    (2, 'Lemon', 40, 553, 116, 30), (2, 'Pan', 40, 887, 116, 30), (3, 'Glass', 40, 389, 439, 40),
    (3, 'Paper', 40, 796, 439, 40), (3, 'Jug', 40, 389, 200, 40), (3, 'Pencil', 40, 796, 200, 40),
    (4, 'Glass', 40, 304, 474, 30), (4, 'Card Board', 40, 640, 474, 30), (4, 'Jug', 40, 931, 346, 30),
    (4, 'Green Food colour', 18, 278, 210, 30), (4, 'Vegetable Oil', 35, 680, 210, 30), (5, 'Jug', 40, 250, 528, 33),
    (5, 'funnel', 40, 653, 528, 33), (5, 'Red Food colour', 21, 288, 338, 33),
    (5, 'Vegetable Oil', 21, 618, 338, 33), (5, 'Torch Light', 25, 900, 338, 33),
    (5, 'Alka Seltzer', 21, 310, 145, 33), (5, 'Plastic Bottle', 30, 650, 145, 33), (6, 'Jug', 40, 300, 528, 36),
    (6, 'Glass Bowl', 40, 750, 528, 36), (6, 'Yellow Food colour', 23, 340, 338, 36), (6, 'Spoon', 40, 700, 338, 36),
    (6, 'UV Light', 35, 330, 145, 36), (6, 'Jelly Marbles', 40, 750, 145, 36), (7, 'Table', 40, 300, 528, 40),
    (7, 'Glue', 40, 653, 528, 40), (7, 'Glass Jar', 30, 350, 338, 40), (7, 'Jug', 35, 670, 338, 40),
    (7, 'Straw', 40, 900, 338, 40), (7, 'Plastic Bottle', 27, 350, 145, 40), (7, 'Screw Driver', 35, 710, 145, 40),
    (8, 'Dirty Water Glass', 30, 370, 460, 35), (8, 'Empty Glass', 40, 770, 460, 35), (8, 'Box', 40, 350, 200, 35),
    (8, 'Paper Towel', 30, 810, 200, 35), (9, 'Empty Bottle', 35, 430, 460, 40),
    (9, 'Red Water Bottle', 30, 820, 370, 40), (9, 'Paper Towel', 35, 480, 175, 40),
    (10, 'Glass Bowl', 30, 348, 518, 33), (10, 'Sugar Syrup', 25, 632, 401, 33), (10, 'Grapes', 30, 913, 401, 33),
    (10, 'Jug', 30, 300, 311, 33), (10, 'Vegetable Oil', 21, 640, 197, 33), (10, 'Tomato', 30, 904, 197, 33),
    (10, 'Bolt', 30, 300, 131, 33), (11, 'Glass Bowl', 30, 320, 518, 30), (11, 'Duct Tape', 30, 670, 518, 30),
    (11, 'Jug', 30, 318, 338, 30), (11, 'Black Paper', 18, 654, 338, 29), (11, 'white Paper', 18, 930, 338, 28),
    (11, 'Mirror', 30, 314, 137, 30), (11, 'Torch', 30, 650, 137, 30), (12, 'Water Jug', 40, 610, 434, 40),
    (12, 'Glass', 40, 550, 150, 40),
]
LABEL_GAP = 10  # least free space between two labels of a row
EDGE_GAP = 4  # least free space between a label and the screen edge


def label_room(label, labels):
    """The widest a centred label may be: half the way to each neighbour on its row, and inside the screen."""
    exp, _, size, x, y, _ = label
    room = 2 * (min(x, 1024 - x) - EDGE_GAP)
    for other in labels:
        if other is label or other[0] != exp:
            continue
        if abs(other[4] - y) < (size + other[2]) * 0.6:
            room = min(room, abs(other[3] - x) - LABEL_GAP)
    return room


PANGO_SCALE = 1024
PANGO_WRAP_WORD_CHAR = 2
PANGO_WEIGHT_BOLD = 700
CAIRO_FORMAT_ARGB32 = 0


class Pango:
    """The handful of Cairo and Pango calls the check needs."""

    def __init__(self):
        self.cairo = ctypes.CDLL("libcairo.so.2")
        self.pango = ctypes.CDLL("libpango-1.0.so.0")
        self.pc = ctypes.CDLL("libpangocairo-1.0.so.0")
        self.gobject = ctypes.CDLL("libgobject-2.0.so.0")
        p = ctypes.c_void_p
        d = ctypes.c_double
        sig = {
            (self.cairo, "cairo_image_surface_create"): (p, [ctypes.c_int, ctypes.c_int, ctypes.c_int]),
            (self.cairo, "cairo_create"): (p, [p]),
            (self.cairo, "cairo_destroy"): (None, [p]),
            (self.cairo, "cairo_surface_destroy"): (None, [p]),
            (self.cairo, "cairo_surface_write_to_png"): (ctypes.c_int, [p, ctypes.c_char_p]),
            (self.cairo, "cairo_set_source_rgb"): (None, [p, d, d, d]),
            (self.cairo, "cairo_set_source_surface"): (None, [p, p, d, d]),
            (self.cairo, "cairo_paint"): (None, [p]),
            (self.cairo, "cairo_rectangle"): (None, [p, d, d, d, d]),
            (self.cairo, "cairo_fill"): (None, [p]),
            (self.cairo, "cairo_stroke"): (None, [p]),
            (self.cairo, "cairo_set_line_width"): (None, [p, d]),
            (self.cairo, "cairo_move_to"): (None, [p, d, d]),
            (self.cairo, "cairo_save"): (None, [p]),
            (self.cairo, "cairo_restore"): (None, [p]),
            (self.cairo, "cairo_translate"): (None, [p, d, d]),
            (self.cairo, "cairo_scale"): (None, [p, d, d]),
            (self.pc, "pango_cairo_create_layout"): (p, [p]),
            (self.pc, "pango_cairo_show_layout"): (None, [p, p]),
            (self.pango, "pango_font_description_new"): (p, []),
            (self.pango, "pango_font_description_free"): (None, [p]),
            (self.pango, "pango_font_description_set_family"): (None, [p, ctypes.c_char_p]),
            (self.pango, "pango_font_description_set_weight"): (None, [p, ctypes.c_int]),
            (self.pango, "pango_font_description_set_absolute_size"): (None, [p, d]),
            (self.pango, "pango_layout_set_font_description"): (None, [p, p]),
            (self.pango, "pango_layout_set_width"): (None, [p, ctypes.c_int]),
            (self.pango, "pango_layout_set_wrap"): (None, [p, ctypes.c_int]),
            (self.pango, "pango_layout_set_text"): (None, [p, ctypes.c_char_p, ctypes.c_int]),
            (self.pango, "pango_layout_get_pixel_size"): (None, [p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]),
            (self.pango, "pango_layout_get_line_count"): (ctypes.c_int, [p]),
            (self.gobject, "g_object_unref"): (None, [p]),
        }
        for (lib, name), (res, args) in sig.items():
            fn = getattr(lib, name)
            fn.restype, fn.argtypes = res, args
            setattr(self, name, fn)

    def layout(self, cr, text, family, size, bold, width=None):
        lay = self.pango_cairo_create_layout(cr)
        desc = self.pango_font_description_new()
        self.pango_font_description_set_family(desc, family.encode())
        if bold:
            self.pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD)
        self.pango_font_description_set_absolute_size(desc, float(size * PANGO_SCALE))
        self.pango_layout_set_font_description(lay, desc)
        self.pango_font_description_free(desc)
        if width is not None:
            self.pango_layout_set_width(lay, int(width * PANGO_SCALE))
            self.pango_layout_set_wrap(lay, PANGO_WRAP_WORD_CHAR)
        self.pango_layout_set_text(lay, text.encode("utf-8"), -1)
        return lay

    def size(self, lay):
        w, h = ctypes.c_int(), ctypes.c_int()
        self.pango_layout_get_pixel_size(lay, ctypes.byref(w), ctypes.byref(h))
        return w.value, h.value


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError(f"{path} is not a PNG file")
    return struct.unpack(">II", head[16:24])


def popup_size(key, lang):
    return 35 if key.startswith("Conclusion") and lang != "zh" else 40


def render_popup(pg, text, size, panel, path):
    """Draws the popup on the design canvas (y down in the picture); returns (lines, text width, text height)."""
    pw, ph = panel
    bw, bh = pw - 70, ph
    surface = pg.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768)
    cr = pg.cairo_create(surface)
    pg.cairo_set_source_rgb(cr, 0.93, 0.95, 0.97)
    pg.cairo_paint(cr)
    panel_x, panel_y = 512 - pw * 1.17 / 2, 768 - 380.919556 - ph / 2
    pg.cairo_set_source_rgb(cr, 0.16, 0.33, 0.55)
    pg.cairo_rectangle(cr, panel_x, panel_y, pw * 1.17, ph)
    pg.cairo_fill(cr)
    box_x, box_y = 500.002533 - bw / 2, 768 - 350 - bh / 2
    pg.cairo_set_source_rgb(cr, 1.0, 0.45, 0.3)
    pg.cairo_set_line_width(cr, 2)
    pg.cairo_rectangle(cr, box_x, box_y, bw, bh)
    pg.cairo_stroke(cr)
    lay = pg.layout(cr, text, POPUP_FONT, size, True, width=bw)
    pg.cairo_set_source_rgb(cr, 1, 1, 1)
    pg.cairo_move_to(cr, box_x, box_y)
    pg.pango_cairo_show_layout(cr, lay)
    lines = pg.pango_layout_get_line_count(lay)
    tw, th = pg.size(lay)
    pg.g_object_unref(lay)
    pg.cairo_destroy(cr)
    pg.cairo_surface_write_to_png(surface, path.encode())
    return lines, tw, th, surface


def write_sheet(pg, tiles, path):
    """All languages of one key on one picture, four to a row at half size."""
    sheet = pg.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * 512, 3 * 384)
    cr = pg.cairo_create(sheet)
    pg.cairo_set_source_rgb(cr, 1, 1, 1)
    pg.cairo_paint(cr)
    for i, tile in enumerate(tiles):
        pg.cairo_save(cr)
        pg.cairo_translate(cr, (i % 4) * 512, (i // 4) * 384)
        pg.cairo_scale(cr, 0.5, 0.5)
        pg.cairo_set_source_surface(cr, tile, 0, 0)
        pg.cairo_paint(cr)
        pg.cairo_restore(cr)
    pg.cairo_destroy(cr)
    pg.cairo_surface_write_to_png(sheet, path.encode())
    pg.cairo_surface_destroy(sheet)


def check_labels(pg, texts):
    """Single-line labels of the equipment screen and the day labels; returns the ones too wide."""
    surface = pg.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4)
    cr = pg.cairo_create(surface)
    too_wide = []

    def width(text, family, size):
        lay = pg.layout(cr, text, family, size, False)
        w = pg.size(lay)[0]
        pg.g_object_unref(lay)
        return w

    for lang in build_plist.LANGUAGES:
        for label in EQUIPMENT_LABELS:
            exp, key, size, _, _, en_size = label
            s = en_size if lang == "en" else size
            w, room = width(texts[lang][key], LABEL_FONT, s), label_room(label, EQUIPMENT_LABELS)
            if w > room:
                too_wide.append((lang, key, f"experiment {exp}", s, w, room))
        w = width(texts[lang]["Equipments we use in this experiment"], LABEL_FONT, 33)
        if w > HEADING_ROOM:
            too_wide.append((lang, "Equipments we use in this experiment", "heading", 33, w, HEADING_ROOM))
        for key in ("After Day :-1", "After Day :-2", "After Day :-3", "After Week"):
            w = width(texts[lang][key], DAY_FONT, 40)
            if w > HEADING_ROOM:
                too_wide.append((lang, key, "day label", 40, w, HEADING_ROOM))
    pg.cairo_destroy(cr)
    pg.cairo_surface_destroy(surface)
    return too_wide


def main(argv=None):
    parser = argparse.ArgumentParser(description="Render the popup texts in their box and check that they fit.")
    parser.add_argument("src_dir")
    parser.add_argument("--out", required=True, help="folder for the pictures")
    parser.add_argument("--asset-dir", help="built assets; the panel size is read from StoreInApp_popup2.png there")
    parser.add_argument("--keys", nargs="*", default=["Instruction1"])
    parser.add_argument("--all-popup", action="store_true", help="every Instruction and Conclusion key")
    parser.add_argument("--labels", action="store_true", help="also measure the equipment and day labels")
    args = parser.parse_args(argv)

    keys, texts, problems = build_plist.load(args.src_dir)
    if problems.errors:
        print("\n".join(problems.errors), file=sys.stderr)
        return 1
    panel, source = DEFAULT_PANEL, "assumed"
    if args.asset_dir and os.path.exists(os.path.join(args.asset_dir, "StoreInApp_popup2.png")):
        panel, source = png_size(os.path.join(args.asset_dir, "StoreInApp_popup2.png")), "from the built picture"
    limit = panel[1] - BOX_DROP - BORDER
    print(f"panel {panel[0]} x {panel[1]} ({source}); text box {panel[0] - 70} x {panel[1]}; text height limit {limit}")

    popup_keys = [k for k in keys if build_plist.SENTENCE_KEY.match(k)] if args.all_popup else args.keys
    os.makedirs(args.out, exist_ok=True)
    pg = Pango()
    failed = False
    for key in popup_keys:
        tiles = []
        for lang in build_plist.LANGUAGES:
            size = popup_size(key, lang)
            path = os.path.join(args.out, f"{key}_{lang}.png")
            lines, tw, th, tile = render_popup(pg, texts[lang][key], size, panel, path)
            tiles.append(tile)
            fits = th <= limit
            failed |= not fits
            print(f"{key:14} {lang}  size {size}  {lines} lines  {tw:3} x {th:3}  {'fits' if fits else 'TOO TALL'}")
        write_sheet(pg, tiles, os.path.join(args.out, f"{key}_sheet.png"))
        for tile in tiles:
            pg.cairo_surface_destroy(tile)
    if args.labels:
        for lang, key, where, size, w, room in check_labels(pg, texts):
            failed = True
            print(f'label too wide: {lang} "{key}" ({where}) at {size}: {w} > {room}  ({texts[lang][key]})')
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
