"""The equipment pictures: each experiment's tools laid out on a dark board, one card per tool, so that the screen's
white item names (drawn by the game at the points listed below) fall right under their tool's card.

Sizes:
  export1..export12.png           1024 x 768, opaque, centred on the screen.
  export_iphone5_1..12.png        1112 x 768, the same layout moved 44 points right (the wide-phone screen is
                                  shifted by 44 points and shows the picture unscaled).
  next-privios.png                110 x 110, the pulsing "next" arrow at (950, 685), clear of the heading.

Layout rule: every card of one experiment has the same size and stands the same margin above its item's name,
so the cards read as a grid. For an item name at design point (x, y), the card is centred on x (kept 14 points
inside the screen's edges) and its bottom is S/2 + 12 above y, where S is the largest font size any name of the
experiment is written in. Its size is the smallest room any item of the experiment has: up to 8 points under
the next name above it in the same column (|dx| < 200), never above y 660, where the heading's ribbon starts
(the heading is written at y 700), never into the pulsing "next" arrow's corner (x > 895 above y 628), and at
most 200 x 150; as wide as the closest neighbour in the row allows and at most 1.4 times as wide as high.
A tool is drawn as large as its card allows, never above 1.3 times its natural size. The tools are the lab's
own drawings where the lab draws them (the lava bottle's torch, tablet packet, dropper and the rest; the oil
and water swap's card; the ghost marbles' UV lamp and dropper; the rainbow's torch), so that the child meets
the same objects on this screen and in the experiment.
"""
import importlib.util
import os
import re

from frontend_shapes import OBJECTS, put, round_button
from style import OUTLINE, PALETTE as P, svg

W, H = 1024, 768

# experiment: [(item name as the game writes it, x, y, largest font size it is written in, drawing), ...];
# x, y are the name's design point.
ITEMS = {
    1: [("Beaker", 343, 498, 40, "beaker"), ("Selifan Paper", 825, 498, 40, "cellophane"),
        ("Jug", 313, 300, 40, "jug"), ("Rubber Band", 810, 300, 40, "rubber_band"),
        ("Paper", 337, 127, 40, "pink_paper"), ("Tooth Pick", 770, 127, 40, "stick")],
    2: [("Ammonia", 241, 528, 40, "ammonia"), ("Wood Board", 554, 528, 30, "board"),
        ("Hot Water", 890, 528, 35, "kettle"), ("Cabbage", 249, 395, 40, "cabbage"),
        ("Sieve", 544, 395, 40, "sieve"), ("Vinegar", 877, 326, 40, "vinegar"), ("Jar", 229, 270, 40, "jars4"),
        ("Sodium Bicarbonate", 586, 246, 30, "soda"), ("Knife", 227, 116, 40, "knife"),
        ("Lemon", 553, 116, 40, "lemon"), ("Pan", 887, 116, 40, "pan")],
    3: [("Glass", 389, 439, 40, "glass"), ("Paper", 796, 439, 40, "white_paper"), ("Jug", 389, 200, 40, "jug"),
        ("Pencil", 796, 200, 40, "pencil")],
    4: [("Glass", 304, 474, 40, "glasses2"), ("Card Board", 640, 474, 40, "swap_card"), ("Jug", 931, 346, 40, "jug"),
        ("Green Food colour", 278, 210, 30, "green_colour"), ("Vegetable Oil", 680, 210, 35, "oil")],
    5: [("Jug", 250, 528, 40, "lava_jug"), ("funnel", 653, 528, 40, "lava_funnel"),
        ("Red Food colour", 288, 338, 33, "lava_dropper"), ("Vegetable Oil", 618, 338, 33, "lava_oil"),
        ("Torch Light", 900, 338, 33, "lava_torch"), ("Alka Seltzer", 310, 145, 33, "lava_packet"),
        ("Plastic Bottle", 650, 145, 33, "lava_bottle")],
    6: [("Jug", 300, 528, 40, "jug"), ("Glass Bowl", 750, 528, 40, "bowl"),
        ("Yellow Food colour", 340, 338, 36, "ghost_dropper"), ("Spoon", 700, 338, 40, "spoon"),
        ("UV Light", 330, 145, 36, "ghost_uv"), ("Jelly Marbles", 750, 145, 40, "marbles")],
    7: [("Table", 300, 528, 40, "stool"), ("Glue", 653, 528, 40, "glue"), ("Glass Jar", 350, 338, 40, "jars2"),
        ("Jug", 670, 338, 40, "jug"), ("Straw", 900, 338, 40, "straws"),
        ("Plastic Bottle", 350, 145, 40, "plastic_bottle"), ("Screw Driver", 710, 145, 40, "screwdriver")],
    8: [("Dirty Water Glass", 370, 460, 35, "dirty_glass"), ("Empty Glass", 770, 460, 40, "glass"),
        ("Box", 350, 200, 40, "box"), ("Paper Towel", 810, 200, 35, "towel")],
    9: [("Empty Bottle", 430, 460, 40, "plastic_bottle"), ("Red Water Bottle", 820, 370, 40, "red_bottle"),
        ("Paper Towel", 480, 175, 40, "towel")],
    10: [("Glass Bowl", 348, 518, 33, "bowl"), ("Sugar Syrup", 632, 401, 33, "syrup"),
        ("Grapes", 913, 401, 33, "grapes"), ("Jug", 300, 311, 33, "jug"), ("Vegetable Oil", 640, 197, 33, "oil"),
        ("Tomato", 904, 197, 33, "tomato"), ("Bolt", 300, 131, 33, "bolt")],
    11: [("Glass Bowl", 320, 518, 30, "bowl"), ("Duct Tape", 670, 518, 30, "tape"), ("Jug", 318, 338, 30, "jug"),
        ("Black Paper", 654, 338, 29, "black_paper"), ("white Paper", 930, 338, 28, "stand_paper"),
        ("Mirror", 314, 137, 30, "mirror"), ("Torch", 650, 137, 30, "rainbow_torch")],
    12: [("Water Jug", 610, 434, 40, "jug"), ("Glass", 550, 150, 40, "glass")],
}


def _row(name, count, step):
    def draw():
        w, h, body = OBJECTS[name]()
        parts = "".join(f'<g transform="translate({i * step} 0)">{body}</g>' for i in range(count))
        return w + step * (count - 1), h, parts
    return draw


def _lab_module(folder, name):
    path = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), folder, name + ".py")
    spec = importlib.util.spec_from_file_location("equipment_" + name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def _from_doc(doc):
    """A lab picture's SVG document as (width, height, body) with its definitions kept inside the body."""
    w, h = (float(v) for v in re.search(r'width="([\d.]+)" height="([\d.]+)"', doc).groups())
    defs, body = re.search(r"<defs>(.*?)</defs>(.*)</svg>", doc, re.S).groups()
    return w, h, f"<defs>{defs}</defs>{body}" if defs else body


def _lava_objects():
    lava = _lab_module("exp05", "lava_bottle")

    def jug_with_water():
        # the lab's empty see-through jug with its water stood behind it, as it stands in the tray
        w, h, jug = _from_doc(lava.jug_doc())
        ww, wh, water = _from_doc(lava.jug_water())
        return w, h, f'<g transform="translate({w / 2 - 10 - ww / 2} {h - wh})">{water}</g>{jug}'

    def dropper():
        # the lab's dropper stood upright, bulb on top, in a box of its own size (bulb 48 above, tip 96 below)
        body = lava.dropper_body()
        placed = "translate(81.6,13.3) rotate(157.5) translate(0,-96)"
        assert placed in body, "the dropper's drawing moved"
        return 44, 150, body.replace(placed, "translate(22,52)")

    def bottle():
        w, h, body = _from_doc(lava.bottle_front(0.9).replace(f'fill="{lava.PLASTIC}"', f'fill="{lava.SEEN_PLASTIC}"', 1))
        return w, h, body

    return {
        "lava_jug": jug_with_water,
        "lava_funnel": lambda: (lava.FUN_W, lava.FUN_H, lava.funnel_back() + lava.funnel_front()),
        "lava_dropper": dropper,
        "lava_oil": lambda: _from_doc(lava.oil_bottle_doc()),
        "lava_torch": lambda: _from_doc(lava.torch_doc(False)),
        "lava_packet": lambda: _from_doc(lava.packet_doc()),
        "lava_bottle": bottle,
    }


def _swap_objects():
    swap = _lab_module("exp04", "oil_water")
    # the green plastic card as it lies on its tray tile (its drawing spans about x 20..122, y 28..114 there)
    return {"swap_card": lambda: (104, 88, f'<g transform="translate(-20 -27)">{swap.card_tile_body()}</g>')}


def _rainbow_objects():
    rainbow = _lab_module("exp11", "exp11")
    # the orange torch lying with its lens to the left, as the rainbow scene draws it (260 x 150)
    return {"rainbow_torch": lambda: (260, 150, rainbow.torch())}


def _ghost_objects():
    ghost = _lab_module("exp06", "ghost_marbles")

    def uv_light():
        # the standing UV lamp with its beam (drawn within x 20..140, y 4..214 of its picture)
        w, h, body = _from_doc(ghost.uv_light())
        return 120, 210, f'<g transform="translate(-20 -4)">{body}</g>'

    def dropper():
        # the yellow dropper stood upright, bulb on top, like the red one of the lava bottle
        doc = ghost.dropper_doc()
        placed = re.search(r'transform="(translate\(20,100\) rotate\([-\d.]+\) translate\(0,-96\))"', doc).group(1)
        _, _, body = _from_doc(doc)
        return 44, 150, body.replace(placed, "translate(22,52)")

    return {"ghost_uv": uv_light, "ghost_dropper": dropper}


OBJECTS.update(_lava_objects())
OBJECTS.update(_swap_objects())
OBJECTS.update(_ghost_objects())
OBJECTS.update(_rainbow_objects())
OBJECTS.setdefault("glasses2", _row("glass", 2, 90))
OBJECTS.setdefault("jars2", _row("jar", 2, 100))

CARD_TOP_LIMIT = 660
ARROW_CORNER = (895, 628)  # the "next" arrow pulses in the top-right corner: x beyond 895 and y above 628
MAX_CARD_W, MAX_CARD_H = 200, 150
EDGE = 14


def cards(items):
    """Card boxes (design units, y upward) for each item: (cx, bottom, width, height), one size for all."""
    size = max(s for _, _, _, s, _ in items)
    gap = size / 2 + 12
    width = MAX_CARD_W
    for _, x, y, _, _ in items:
        for _, bx, by, _, _ in items:
            if (bx, by) != (x, y) and abs(by - y) < 100:
                width = min(width, abs(bx - x) - 24)
    centres = [min(max(x, EDGE + width / 2), W - EDGE - width / 2) for _, x, _, _, _ in items]
    height = MAX_CARD_H
    for (_, x, y, _, _), cx in zip(items, centres):
        top = CARD_TOP_LIMIT
        if cx + width / 2 > ARROW_CORNER[0]:
            top = ARROW_CORNER[1]
        for _, ax, ay, _, _ in items:
            if ay > y and abs(ax - x) < 200:
                top = min(top, ay - size / 2 - 8)
        height = min(height, top - (y + gap))
    # cards no wider than 1.4 times their height, so that the tools fill them; centred again on their names
    width = min(width, height * 1.4)
    centres = [min(max(x, EDGE + width / 2), W - EDGE - width / 2) for _, x, _, _, _ in items]
    return [(cx, y + gap, width, height) for (_, _, y, _, _), cx in zip(items, centres)]


def board(width=W, shift=0):
    o = [f'<defs><radialGradient id="eqbg" cx="0.5" cy="0.4" r="0.75"><stop offset="0" stop-color="#3d4f9a"/>'
         f'<stop offset="1" stop-color="#26306a"/></radialGradient></defs>',
         f'<rect width="{width}" height="{H}" fill="url(#eqbg)"/>']
    for (x, y, r) in ((60, 700, 26), (980, 640, 18), (40, 300, 14), (990, 200, 22), (520, 40, 12), (150, 40, 16)):
        o.append(f'<circle cx="{x + shift}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.07"/>')
    # ribbon behind the heading
    o.append(f'<g transform="translate({shift} 0)"><path d="M150,32 L874,32 L900,50 L874,98 L150,98 L124,50 Z" '
             f'fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round" transform="translate(0 {H - 768})"/>'
             f'<rect x="170" y="40" width="684" height="12" rx="6" fill="#ffffff" opacity="0.25"/></g>')
    return "".join(o)


def picture(n, width=W, shift=0):
    items = ITEMS[n]
    o = [board(width, shift), f'<g transform="translate({shift} 0)">']
    for (name, x, y, size, drawing), (cx, bottom, w, h) in zip(items, cards(items)):
        top = bottom + h
        sy_top, sy_bottom = H - top, H - bottom
        o.append(f'<rect x="{cx - w / 2:.1f}" y="{sy_top + 6:.1f}" width="{w:.1f}" height="{h:.1f}" rx="22" '
                 f'fill="#1b2150" opacity="0.6"/>'
                 f'<rect x="{cx - w / 2:.1f}" y="{sy_top:.1f}" width="{w:.1f}" height="{h:.1f}" rx="22" fill="#eaf4ff" '
                 f'stroke="{OUTLINE}" stroke-width="4"/>')
        o.append(put(drawing, cx, sy_bottom - 6, w - 16, h - 12))
    o.append("</g>")
    return svg(width, H, "".join(o))


def next_button():
    icon = (f'<path d="M40,30 L74,53 L40,76" fill="none" stroke="{OUTLINE}" stroke-width="18" stroke-linecap="round" '
            f'stroke-linejoin="round"/><path d="M40,30 L74,53 L40,76" fill="none" stroke="#ffffff" stroke-width="10" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')
    return svg(110, 110, round_button(55, 52, 46, P["green"], icon))


def images():
    for n in ITEMS:
        yield f"export{n}.png", picture(n)
        yield f"export_iphone5_{n}.png", picture(n, W + 88, 44)
    yield "next-privios.png", next_button()
