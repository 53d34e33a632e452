"""The experiment map: its landscape tile, the twelve numbered stops, the lab-tool decorations and the buttons.

The map is six copies of one tile stacked in a 4608-point column, and the stops are 310 points apart, alternating
between x 260 and x 740. A path through the stops therefore cannot be painted on the tile; instead the tile
carries a road that winds up the middle (its wave repeats every 768 points, so the copies join without a seam),
and every stop carries a short branch of the same road from its disc to the road's edge. Together they read as one
road with stops on alternate sides, numbered 1 at the bottom to 12 at the top.

Sizes (1 px = 1 design point):
  LEVEL_SCREEN_bg0.png  1024 x 768  opaque tile; its height sets the map's scroll range. Road centre
                                    x = 500 + 25 sin(2 pi y / 768), 240 wide: edges between x 355..405 and 595..645.
  iphone-bg.png         1112 x 768  the same tile 44 points wider each side (wide-phone layout).
  LEVEL_01..LEVEL_012   320 x 200   a 142-point disc 14 below the centre (clear of the language button when
                                    stop 2 stands under it) with its number and a picture of the
                                    experiment; the branch runs from the disc to the side facing the road (to x 420
                                    for the stops at x 260, from x 580 for those at x 740). Pictures of stops one
                                    row apart are 480 x 310 apart, so their boxes never overlap and a tap picks one.
  tool-01..tool-09      180 x 180   lab tools standing beside the road, on the side opposite each stop.
                                    tool-01 (a molecule model) also appears upside down at the top of the map,
                                    so it is a drawing that looks right both ways; its picture is 1348 x 1176
                                    with the molecule in the middle and, in the half that is up when it is
                                    turned over, the map going on above the last tile (see map_strip).
  LevelScreen_back.png  90 x 90     back arrow at (900, 709).
  plat.png              170 x 150   the plate under the language button (shown at 0.8: 136 x 120).
"""
import math
import re

from frontend_shapes import display_text, put, round_button
from style import OUTLINE, PALETTE as P, svg

TILE_H = 768
ROAD_W = 240
ROAD = "#f6e7c1"


def road_x(y, centre=500):
    return centre + 25 * math.sin(2 * math.pi * y / TILE_H)


def tile(width=1024, shift=0):
    centre = 500 + shift
    o = [f'<rect width="{width}" height="{TILE_H}" fill="#bfe8c6"/>']
    # soft patches of grass and water, repeated one tile up and down so the edges match
    for dy in (-TILE_H, 0, TILE_H):
        for (x, y, rx, ry, c) in ((140, 120, 130, 70, "#acdeb5"), (860, 300, 150, 80, "#acdeb5"),
                                  (160, 560, 120, 60, "#a7dcef"), (880, 650, 110, 60, "#acdeb5"),
                                  (60, 380, 80, 50, "#acdeb5")):
            o.append(f'<ellipse cx="{x + shift}" cy="{y + dy}" rx="{rx}" ry="{ry}" fill="{c}"/>')
    # road: filled band with outlined edges, built from points along its wave
    ys = list(range(-8, TILE_H + 9, 8))
    left = [(road_x(y, centre) - ROAD_W / 2, y) for y in ys]
    right = [(road_x(y, centre) + ROAD_W / 2, y) for y in reversed(ys)]
    pts = " ".join(f"{x:.1f},{y}" for x, y in left + right)
    o.append(f'<polygon points="{pts}" fill="{ROAD}"/>')
    for side in (left, right):
        d = "M" + " L".join(f"{x:.1f},{y}" for x, y in side)
        o.append(f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="5"/>')
        o.append(f'<path d="{d}" fill="none" stroke="#e2c98f" stroke-width="14" opacity="0.6" '
                 f'transform="translate({12 if side is left else -12} 0)"/>')
    # dashes down the middle: 16 per tile, so they repeat exactly
    for k in range(16):
        y = k * 48 + 12
        x0, x1 = road_x(y, centre), road_x(y + 22, centre)
        o.append(f'<line x1="{x0:.1f}" y1="{y}" x2="{x1:.1f}" y2="{y + 22}" stroke="#ffffff" stroke-width="8" '
                 f'stroke-linecap="round"/>')
    # little tufts and flowers on the grass
    for dy in (-TILE_H, 0, TILE_H):
        for (x, y) in ((90, 60), (300, 240), (720, 90), (930, 470), (260, 700), (830, 560), (120, 470), (690, 380)):
            X, Y = x + shift, y + dy
            o.append(f'<path d="M{X - 10},{Y} q4,-16 6,0 q4,-20 8,0 q4,-14 6,0" fill="none" stroke="#6fb772" '
                     f'stroke-width="4" stroke-linecap="round"/>')
        for (x, y, c) in ((200, 330, P["pink"]), (790, 200, P["yellow_glow"]), (940, 720, P["pink"]),
                          (60, 640, P["yellow_glow"])):
            X, Y = x + shift, y + dy
            o.append(f'<circle cx="{X}" cy="{Y}" r="8" fill="{c}" stroke="{OUTLINE}" stroke-width="2"/>'
                     f'<circle cx="{X}" cy="{Y}" r="3" fill="#ffffff"/>')
    return svg(width, TILE_H, "".join(o))


# Per experiment: colour of its disc and the picture on it.
STOPS = {
    1: (P["blue"], "beaker_water"), 2: ("#8e4fb8", "cabbage"), 3: (P["orange"], "arrow_paper"),
    4: (P["green"], "oil"), 5: (P["red"], "red_bottle"), 6: (P["pink"], "marbles"),
    7: (P["blue"], "straws"), 8: ("#a8865a", "dirty_glass"), 9: (P["red"], "towel"),
    10: (P["orange"], "syrup"), 11: ("#8e4fb8", "prism"), 12: (P["green"], "glass_water"),
}


def stop(n):
    w, h = 320, 200
    colour, picture = STOPS[n]
    cx, cy, r = 160, 114, 71
    toward_right = n % 2 == 1  # odd stops stand left of the road
    x_edge = w if toward_right else 0
    o = []
    # branch of road from the disc to the picture's edge
    o.append(f'<rect x="{min(cx, x_edge)}" y="{cy - 34}" width="{abs(x_edge - cx)}" height="68" fill="{ROAD}"/>'
             f'<line x1="{cx}" y1="{cy - 34}" x2="{x_edge}" y2="{cy - 34}" stroke="{OUTLINE}" stroke-width="5"/>'
             f'<line x1="{cx}" y1="{cy + 34}" x2="{x_edge}" y2="{cy + 34}" stroke="{OUTLINE}" stroke-width="5"/>')
    o.append(f'<ellipse cx="{cx}" cy="{cy + r - 6}" rx="{r * 0.9}" ry="16" fill="{OUTLINE}" opacity="0.25"/>')
    o.append(round_button(cx, cy - 4, r, colour))
    o.append(display_text(cx - 6, cy + 28, str(n), 78 if n < 10 else 66, "#ffffff", stroke_width=11, shadow=False))
    # the experiment's picture in a small badge
    bx, by = cx + (50 if n < 10 else 54), cy - 46
    o.append(f'<circle cx="{bx}" cy="{by}" r="34" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4"/>')
    o.append(put(picture, bx, by + 24, 48, 46))
    return svg(w, h, "".join(o))


TOOLS = ["molecule", "microscope", "test_tubes", "magnifier", "flask", "magnet", "plant", "clock", "beaker_water"]


# The scroll layer is 4608 points tall, but the six tiles (centred at 768 i) end at 4224: its top 384 points
# are the layer's own white, seen for a moment when the intro scroll starts at the very top. The molecule
# stands upside down at (350, 4020) near that top, and right way up at (783, 85) at the bottom, where anything
# under it lies below the layer's bottom edge and never shows. So the molecule's picture carries, on the side
# that is up when it is turned over, the map as it would go on above the last tile: the picture is wide and tall
# enough to reach the layer's whole width and its top, and the strip lines up with the tiles.
MOLECULE_AT = (350, 4020)   # where the turned-over molecule stands in the scroll layer
TILES_TOP = 4224            # top of the last tile
LAYER_TOP = 4608
LAYER_W = 1024
STRIP_FROM = TILES_TOP - 12  # a little over the last tile, drawn the same, so no seam can show


def map_strip(w, h):
    """The map above the last tile, drawn turned by 180 degrees about the picture's centre (w x h)."""
    mx, my = MOLECULE_AT
    # a layer point (x, y) lands at picture point (w/2 + mx - x, h/2 + y - my); a tile whose top edge is at
    # layer y t has its picture row r at y = t - r
    inner = re.search(r"<defs>.*?</defs>(.*)</svg>", tile(), re.S).group(1)
    o = [f'<clipPath id="strip"><rect x="0" y="{h / 2 + STRIP_FROM - my}" width="{w}" height="{h}"/></clipPath>',
         '<g clip-path="url(#strip)">']
    for top in (TILES_TOP, TILES_TOP + TILE_H):
        o.append(f'<g transform="translate({w / 2 + mx} {h / 2 + top - my}) rotate(180)">{inner}</g>')
    o.append("</g>")
    return "".join(o)


def tool(n):
    w = 180
    name = TOOLS[n - 1]
    if name == "molecule":
        mx, my = MOLECULE_AT
        big_w = 2 * max(mx, LAYER_W - mx)
        big_h = 2 * (LAYER_TOP - my)
        body = map_strip(big_w, big_h)
        body += f'<g transform="translate({(big_w - w) / 2} {(big_h - w) / 2})">{put(name, 90, 170, 160, 156)}</g>'
        return svg(big_w, big_h, body)
    body = f'<ellipse cx="90" cy="166" rx="70" ry="12" fill="#9fd3a8"/>'
    body += put(name, 90, 168, 160, 156)
    return svg(w, w, body)


def back_button():
    icon = (f'<path d="M52,24 L28,43 L52,62" fill="none" stroke="{OUTLINE}" stroke-width="14" stroke-linecap="round" '
            f'stroke-linejoin="round"/><path d="M52,24 L28,43 L52,62" fill="none" stroke="#ffffff" stroke-width="8" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M30,43 L64,43" stroke="{OUTLINE}" stroke-width="14" stroke-linecap="round"/>'
            f'<path d="M30,43 L64,43" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>')
    return svg(90, 90, round_button(45, 43, 38, P["orange"], icon))


def plate():
    # a small cloud just behind the button (shown at 0.8 under the 1.5-times button at (750, 709)): it peeks out
    # round the button's top and sides and ends above its bottom, clear of the stop under it
    w, h = 170, 150
    d = ("M40,30 Q60,8 86,20 Q112,4 132,28 Q164,34 160,70 Q170,104 140,118 Q124,144 90,134 Q58,148 38,124 "
         "Q6,116 12,82 Q2,46 40,30 Z")
    cloud = (f'<path d="{d}" fill="#ffffff" fill-opacity="0.85" stroke="{OUTLINE}" stroke-width="5" '
             f'stroke-linejoin="round" transform="translate(0 4)"/>'
             f'<path d="{d}" fill="none" stroke="{P["sky"]}" stroke-width="6" transform="translate(85 75) '
             f'scale(0.86) translate(-85 -71)"/>')
    return svg(w, h, f'<g transform="translate(85 62) scale(0.8) translate(-85 -75)">{cloud}</g>')


def images():
    yield "LEVEL_SCREEN_bg0.png", tile()
    yield "iphone-bg.png", tile(1112, 44)
    for n in range(1, 13):
        yield f"LEVEL_0{n}.png", stop(n)
    for n in range(1, 10):
        yield f"tool-0{n}.png", tool(n)
    yield "LevelScreen_back.png", back_button()
    yield "plat.png", plate()
