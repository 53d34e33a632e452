"""Experiment 9: a paper-towel wick carries red water from one bottle into another.

Sizes (design points) and why:
- Tray buttons: 140 x 140 tiles (tray slots 280 apart at x 78).
- Bottles 150 x 330, standing on their bottom edge (anchor (0.5, 0)) at (443, 193) and (625, 193): mouths at
  y 523, 182 apart, so the wick can hang into both. The red water (same 150 x 330, a centred child) is the bottle's
  inside below the shoulder (picture y 112 down to 320), so 100 % fills the body but not the neck and every step of
  the days (10 %, 30 %, 50 %, 60 %, 90 %) shows a level inside the body.
- Wick frames 260 x 420 with anchor (0.5, 0.9) at (544, 558): the picture spans x 414..674 and y 180..600, its two
  legs run down the middle of the two bottles (x 443 and 625) through their mouths to about y 222, and the arch
  rises over the gap to about y 586. The wick is drawn behind the bottles, so its legs show through the plastic.
  Frame (1) is the dry towel; frames (2) to (7) turn it red from the red bottle (right) to the empty one (left); the
  last frame drips into the empty bottle.
"""
from style import OUTLINE, OUTLINE_WIDTH, PALETTE
from lab_tools_b import (
    RED_WATER, TALL_BOX, circle, cut, doc, glass_defs, line, p, plastic_bottle, plastic_bottle_outline, poly, rect,
    spline, streak, tile,
)

SW = OUTLINE_WIDTH
BW, BH = 150, 330
B = dict(cx=75, top=8, bottom=324, half_w=60)
SHOULDER_Y = 112
RED_LIGHT = "#f5857d"


def red_defs():
    return (f'<linearGradient id="red" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{RED_WATER}"/>'
            f'<stop offset="0.3" stop-color="{RED_LIGHT}"/><stop offset="1" stop-color="#c9322a"/></linearGradient>')


def red_water_body():
    inside = plastic_bottle_outline(75, 12, 320, 55, neck_w=17)
    water = p(inside, "url(#red)", 0, 'opacity="0.85"') + streak(28, SHOULDER_Y + 10, 9, 170, 0.4)
    return (f'<clipPath id="body"><rect x="0" y="{SHOULDER_Y}" width="{BW}" height="{BH}"/></clipPath>'
            f'<g clip-path="url(#body)">{water}</g>')


def bottle(sw=SW, inside=""):
    return plastic_bottle(75, 8, 324, 60, sw=sw, inside=inside)


def filled_bottle(sw=SW):
    return bottle(sw, inside=red_water_body())


# --- wick --------------------------------------------------------------------------------------------------------
WICK = [(211, 378), (211, 250), (211, 110), (206, 56), (184, 26), (120, 14), (56, 26), (34, 56), (29, 110),
        (29, 250), (29, 378)]
WICK_WIDTH = 22


def wick(frame):
    pts = spline(WICK, 10)
    d = poly(pts)
    wet = (frame - 1) / 6
    body = (line(d, WICK_WIDTH + 2 * SW) + line(d, WICK_WIDTH, PALETTE["paper"])
            + line(d, 3, "#d9d1bc", 'stroke-dasharray="2 8"'))
    if wet > 0:
        body += line(poly(cut(pts, wet)), WICK_WIDTH, RED_WATER, 'opacity="0.9"', cap="butt")
    if frame == 7:
        # drops running off the end in the empty bottle (inside it: its foot is at picture y 407)
        for x, y, r in ((46, 330, 6), (50, 356, 5)):
            body += p(f"M{x} {y - 2 * r} Q{x + r} {y - r / 2} {x + r * 0.8} {y} A{r} {r} 0 0 1 "
                      f"{x - r * 0.8} {y} Q{x - r} {y - r / 2} {x} {y - 2 * r} Z", RED_WATER, 2)
    return doc(260, 420, body)


def towel_roll(sw=SW):
    """A roll of paper towel with a sheet hanging from it, for the tray button."""
    return (p("M30 60 L30 150 Q30 170 60 170 L100 170 L100 60 Z", PALETTE["paper"], sw)      # hanging sheet
            + "".join(circle(42 + i * 14, 80 + j * 18, 2, "#d9d1bc", 0) for i in range(4) for j in range(5))
            + rect(20, 20, 120, 60, PALETTE["paper"], rx=30, sw=sw)
            + f'<ellipse cx="130" cy="50" rx="14" ry="30" fill="#efe7d2" stroke="{OUTLINE}" stroke-width="{sw}"/>'
            + f'<ellipse cx="130" cy="50" rx="5" ry="11" fill="#c98a4b" stroke="{OUTLINE}" stroke-width="{sw * 0.7}"/>'
            + '<rect x="32" y="28" width="80" height="8" rx="4" fill="#ffffff" opacity="0.7"/>')


def images():
    defs = glass_defs() + red_defs()
    yield "Phase9_suckup_water_with_wick_move_bottle.png", doc(BW, BH, bottle(), defs)
    yield "Phase9_suckup_water_with_wick_move_bottle_1.png", doc(BW, BH, filled_bottle(), defs)
    yield "Phase9_suckup_water_with_wick_red-water1.png", doc(BW, BH, red_water_body(), red_defs())
    for n in range(1, 8):
        yield f"Phase9_suckup_water_with_wick_paper towel ({n}).png", wick(n)
    yield "Phase9_suckup_water_with_wick_empty.png", tile(bottle, BW, BH, box=TALL_BOX, defs=defs, accent="#9fd8f2")
    yield "Phase9_suckup_water_with_wick_red-water-bottle.png", tile(filled_bottle, BW, BH, box=TALL_BOX, defs=defs,
                                                                     accent="#f4a59f")
    yield "Phase9_suckup_water_with_wick_paper-towel.png", tile(towel_roll, 160, 180, accent="#9fd8f2")
