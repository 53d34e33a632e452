"""Experiment 10: syrup, oil and water settle in layers in a glass bowl; a bolt, a grape and a tomato piece float at
their own layers.

All of the bowl's pictures are drawn from one bowl in scene coordinates (design points, y up), so the parts and the
liquids line up wherever each picture is placed:
- The bowl has straight glass walls (inside x 436..756, outside 430..762), its inner bottom at y 184 and its rim at
  y 420. Straight walls keep every liquid layer the same width, so a layer that moves up (the oil, lifted by the
  water) still fits. The three bowl parts are 360 x 300 each, centred at (596, 305), (596, 297) and (596, 311).
- Each liquid is a fill picture and a surface ellipse (rx 160, ry 16). A fill grows from its anchor; at full size
  its top edge is the front curve of its surface: syrup fill 320 x 94 (anchor (0.5, 0.36) at y 218: y 184..278),
  water fill 320 x 68 (anchor (0.5, 0.05) at y 279: y 276..344), oil fill 320 x 133 (anchor (0.5, 0.64) at 279 and
  later 334: only its top 48 points, the layer itself, are painted; the rest is empty so the oil never covers the
  syrup or the water below it). Surface pictures put the ellipse centre exactly on their anchor: syrup 320 x 50
  (anchor 0.64, ends at y 278), water 320 x 50 (0.35, at 344), oil 320 x 136 (0.88, at 327 and then 382).
- Streams: the first frame of each is empty. Syrup 180 x 420 at (815, 409) falls from the lying bottle's mouth at
  (775, 390) to the bowl's floor; oil 120 x 378 at (494, 389) falls from (450, 424) onto the syrup.
- Syrup bottle 230 x 170 with anchor (1, 0.5) at (992, 405): lies almost flat with the mouth at the lower left.
  Oil bottle 240 x 170 with anchor (0.5, 0) at (338, 366): mouth at the lower right.
- Bolt 100 x 54, grape 52 x 60, tomato piece 84 x 52: after their falls (to y 245, 310 and 365) each lies inside its
  layer (syrup 184..278, water 278..344, oil 334..382).
- Tray buttons 140 x 140 tiles. On the grape and tomato buttons the fruit itself is a separate picture at
  (w / 1.3, h x 0.125) and (w / 1.3, h / 5) (picture points (108, 122) and (108, 112)), so those tiles draw their
  bunch and whole tomato in the upper left and leave the lower right corner free for it.
"""
from style import OUTLINE, OUTLINE_WIDTH, PALETTE
from lab_tools_b import (
    Frame, OIL_LIGHT, SYRUP, TALL_BOX, SYRUP_LIGHT, WATER_LIGHT, circle, doc, ellipse, glass_defs, line, p, rect, streak, tile,
)

SW = OUTLINE_WIDTH
CX, IN_L, IN_R, OUT_L, OUT_R = 596, 436, 756, 430, 762
IN_BOTTOM, OUT_BOTTOM, RIM = 184, 176, 420
RX, RY = 160, 16


def bowl_back(f, sw=SW):
    """The far rim (the 'top part'), drawn first."""
    return (f'<path d="M{f(OUT_L, RIM)} A{RX + 6} {RY + 4} 0 0 1 {f(OUT_R, RIM)}" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="{sw}"/>'
            + f'<path d="M{f(IN_L, RIM)} A{RX} {RY} 0 0 1 {f(IN_R, RIM)}" fill="none" stroke="{OUTLINE}" '
              f'stroke-width="{sw * 0.6}" opacity="0.6"/>')


def bowl_inside(f, sw=SW):
    """The back wall and the floor (the 'bottom part'), behind the liquids."""
    wall = (f"M{f(IN_L, RIM)} L{f(IN_L, IN_BOTTOM + 20)} A{RX} {RY} 0 0 0 {f(IN_R, IN_BOTTOM + 20)} "
            f"L{f(IN_R, RIM)} A{RX} {RY} 0 0 0 {f(IN_L, RIM)} Z")
    return (p(wall, "#dff3fb", 0, 'opacity="0.45"')
            + f'<path d="M{f(IN_L + 10, IN_BOTTOM + 16)} A{RX - 10} {RY - 2} 0 0 1 {f(IN_R - 10, IN_BOTTOM + 16)}" '
              f'fill="none" stroke="{OUTLINE}" stroke-width="{sw * 0.5}" opacity="0.35"/>')


def bowl_front(f, sw=SW):
    """Walls, floor edge, near rim and gloss, drawn over everything in the bowl."""
    body = (f"M{f(OUT_L, RIM)} L{f(OUT_L, OUT_BOTTOM + 26)} Q{f(OUT_L, OUT_BOTTOM)} {f(OUT_L + 26, OUT_BOTTOM)} "
            f"L{f(OUT_R - 26, OUT_BOTTOM)} Q{f(OUT_R, OUT_BOTTOM)} {f(OUT_R, OUT_BOTTOM + 26)} L{f(OUT_R, RIM)} "
            f"A{RX + 6} {RY + 4} 0 0 1 {f(OUT_L, RIM)} Z")
    return (p(body, "url(#glass)", 0, 'opacity="0.55"')
            + line(body.rsplit(" A", 1)[0], sw)
            + f'<path d="M{f(OUT_L, RIM)} A{RX + 6} {RY + 4} 0 0 0 {f(OUT_R, RIM)}" fill="none" stroke="{OUTLINE}" '
              f'stroke-width="{sw}"/>'
            + f'<path d="M{f(IN_L, RIM)} A{RX} {RY} 0 0 0 {f(IN_R, RIM)}" fill="none" stroke="{OUTLINE}" '
              f'stroke-width="{sw * 0.6}" opacity="0.6"/>'
            + f'<path d="M{f(OUT_L + 10, OUT_BOTTOM + 8)} Q{f(CX, OUT_BOTTOM + 2)} {f(OUT_R - 10, OUT_BOTTOM + 8)}" '
              f'fill="none" stroke="#ffffff" stroke-width="4" opacity="0.6"/>'
            + streak(OUT_L + 14 - f.left, f.top - RIM + 34, 13, RIM - OUT_BOTTOM - 70)
            + streak(OUT_R - 30 - f.left, f.top - RIM + 44, 7, 80, 0.5))


def whole_bowl(f, sw=SW):
    return bowl_back(f, sw) + bowl_inside(f, sw) + bowl_front(f, sw)


# --- liquids -----------------------------------------------------------------------------------------------------
def liquid_defs(id_, colour, light):
    return (f'<linearGradient id="{id_}" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{colour}"/>'
            f'<stop offset="0.25" stop-color="{light}"/><stop offset="1" stop-color="{colour}"/></linearGradient>')


def fill_layer(h, colour, light, opacity, band_bottom=None, rounded_floor=False):
    """A liquid seen from the front, 320 wide: its top edge is the front curve of its surface ellipse. band_bottom
    (picture y) ends the layer with the curve of the surface below it; rounded_floor rounds the bowl's corners."""
    if band_bottom is not None:
        d = (f"M0 0 A{RX} {RY} 0 0 0 320 0 L320 {band_bottom} A{RX} {RY} 0 0 1 0 {band_bottom} Z")
    elif rounded_floor:
        d = f"M0 0 A{RX} {RY} 0 0 0 320 0 L320 {h - 24} Q320 {h} 296 {h} L24 {h} Q0 {h} 0 {h - 24} Z"
    else:
        d = f"M0 0 A{RX} {RY} 0 0 0 320 0 L320 {h} L0 {h} Z"
    body = p(d, "url(#liq)", 0, f'opacity="{opacity}"')
    return doc(320, h, body, liquid_defs("liq", colour, light))


def surface(h, anchor_y, colour, light):
    """The surface ellipse, centred on the picture's anchor (anchor_y from the bottom)."""
    cy = h * (1 - anchor_y)
    body = (ellipse(160, cy, RX - 1, RY, light, 0) + ellipse(160, cy + 2, RX - 14, RY - 5, colour, 0, 'opacity="0.35"')
            + f'<path d="M40 {cy - 6} Q90 {cy - 12} 150 {cy - 12}" fill="none" stroke="#ffffff" stroke-width="4" '
              f'stroke-linecap="round" opacity="0.75"/>')
    return doc(320, h, body)


# --- bottles and streams -----------------------------------------------------------------------------------------
def upright_bottle(colour, light, label, sw=SW, cap=None):
    """A bottle standing with its mouth at (0, 0) and its foot at (0, 200); 90 wide."""
    body = ("M-12 0 L-12 30 C-12 50 -45 56 -45 86 L-45 186 Q-45 200 -31 200 L31 200 Q45 200 45 186 L45 86 "
            "C45 56 12 50 12 30 L12 0 Z")
    liquid = "M-41 78 Q-41 66 -28 60 L28 60 Q41 66 41 78 L41 184 Q41 196 29 196 L-29 196 Q-41 196 -41 184 Z"
    out = (p(body, "url(#glass)", 0) + p(liquid, colour, 0, 'opacity="0.9"') + p(body, "none", sw)
           + rect(-45, 110, 90, 50, label, rx=6, sw=sw * 0.8) + circle(0, 135, 14, "#ffffff", sw * 0.6)
           + rect(-14, -2, 28, 10, "#e6f6fc", rx=4, sw=sw * 0.7)
           + streak(-37, 62, 9, 110))
    if cap:
        out += rect(-15, -20, 30, 22, cap, rx=5, sw=sw)
    return out


def syrup_bottle(sw=SW, cap=None):
    return upright_bottle(SYRUP, SYRUP_LIGHT, PALETTE["pink"], sw, cap) + \
        p("M-4 122 Q0 114 4 122 Q10 134 0 146 Q-10 134 -4 122 Z", SYRUP, sw * 0.4)     # a syrup drop on the label


def oil_bottle(sw=SW, cap=None):
    return upright_bottle(PALETTE["oil"], OIL_LIGHT, PALETTE["green"], sw, cap) + \
        ellipse(0, 136, 6, 9, PALETTE["oil"], sw * 0.4) + line("M0 127 Q3 122 8 121", sw * 0.4, PALETTE["green"])


def stream_frame(d, length_fraction, width, colour, light, splash=None):
    """A falling stream along the path d, drawn over its first length_fraction (by sampling the cubic)."""
    import re
    nums = [float(v) for v in re.findall(r"-?\d+\.?\d*", d)]
    x0, y0, c1x, c1y, c2x, c2y, x1, y1 = nums
    pts = []
    for i in range(41):
        t = i / 40 * length_fraction
        mt = 1 - t
        pts.append((mt ** 3 * x0 + 3 * mt * mt * t * c1x + 3 * mt * t * t * c2x + t ** 3 * x1,
                    mt ** 3 * y0 + 3 * mt * mt * t * c1y + 3 * mt * t * t * c2y + t ** 3 * y1))
    path = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts)
    body = (line(path, width + 6, OUTLINE, 'opacity="0.85"') + line(path, width, colour)
            + line(path, width * 0.3, light, 'opacity="0.8"'))
    if splash:
        sx, sy = pts[-1]
        body += ellipse(sx, sy, 22, 6, colour, 3) + circle(sx - 22, sy - 10, 4, colour, 2) + circle(sx + 20, sy - 12, 3,
                                                                                                      colour, 2)
    return body


SYRUP_STREAM = "M50 229 C42 270 20 330 18 412"       # from the syrup bottle's mouth to the bowl's floor
OIL_STREAM = "M16 154 C28 190 36 240 36 290"        # from the oil bottle's mouth onto the syrup


def lying_syrup_bottle(sw=SW):
    # mouth at (14, 110) (scene (776, 390)); the bottle rises 15 degrees to its foot at the upper right
    return f'<g transform="translate(14,110) rotate(-105)">{syrup_bottle(sw)}</g>'


def lying_oil_bottle(sw=SW):
    # mouth at (232, 112) (scene (450, 424)); the foot at the upper left
    return f'<g transform="translate(232,112) rotate(105)">{oil_bottle(sw)}</g>'


# --- bolt, grape, tomato -----------------------------------------------------------------------------------------
def bolt(sw=SW):
    threads = "".join(line(f"M{34 + i * 8} 16 L{30 + i * 8} 38", sw * 0.6, "#7d8894") for i in range(8))
    return (rect(28, 16, 66, 22, PALETTE["metal"], rx=5, sw=sw) + threads
            + p("M6 8 L26 4 L30 27 L26 50 L6 46 Q2 27 6 8 Z", "#9aa5b1", sw)
            + line("M12 10 L12 44", sw * 0.6, "#ffffff", 'opacity="0.6"')
            + '<rect x="34" y="19" width="54" height="4" rx="2" fill="#ffffff" opacity="0.7"/>')


def grape(sw=SW):
    return (line("M28 14 Q30 6 36 3", sw, "#6e4a2a")
            + p("M30 10 Q40 2 50 8 Q42 16 30 10 Z", PALETTE["green"], sw * 0.7)
            + ellipse(28, 38, 22, 24, "#7b3fa0", sw)
            + ellipse(20, 30, 6, 8, "#ffffff", 0, 'opacity="0.5"'))


def tomato_piece(sw=SW):
    # a wedge cut from a tomato: red skin outside, pale flesh and seeds inside
    return (p("M6 14 Q42 2 78 14 Q74 46 42 48 Q10 46 6 14 Z", PALETTE["red"], sw)
            + p("M14 17 Q42 9 70 17 Q66 38 42 40 Q18 38 14 17 Z", "#ff9a8c", sw * 0.5)
            + "".join(ellipse(x, y, 3, 4.5, "#f7e07c", sw * 0.3)
                      for x, y in ((28, 24), (42, 29), (56, 24), (35, 33), (50, 33)))
            + line("M14 12 Q30 7 44 7", 3, "#ffffff", 'opacity="0.7"'))


def grape_bunch(sw=SW):
    out = line("M60 6 Q58 18 52 24", sw * 1.5, "#6e4a2a") + p("M58 14 Q74 0 90 10 Q78 22 58 14 Z", PALETTE["green"], sw)
    for x, y in ((30, 34), (52, 30), (74, 34), (40, 54), (62, 54), (52, 76), (30, 58), (74, 58), (46, 96)):
        out += ellipse(x, y + 10, 14, 15, "#7b3fa0", sw) + ellipse(x - 5, y + 5, 3.5, 5, "#ffffff", 0, 'opacity="0.5"')
    return out


def whole_tomato(sw=SW):
    return (circle(50, 56, 42, PALETTE["red"], sw)
            + p("M50 18 L42 8 L50 14 L58 6 L56 16 L70 14 L58 22 L50 28 L40 22 L30 16 Z", PALETTE["green"], sw * 0.8)
            + p("M50 56 L92 56 A42 42 0 0 1 70 93 Z", "#ff9a8c", sw * 0.8)      # the cut where the piece came from
            + ellipse(32, 40, 8, 12, "#ffffff", 0, 'opacity="0.45"'))


def images():
    gdefs = glass_defs()
    yield "Bowl_top_part.png", doc(360, 300, bowl_back(Frame(416, 455)), gdefs)
    yield "Bowl_bottom_part.png", doc(360, 300, bowl_inside(Frame(416, 447)), gdefs)
    yield "Bowl_front_part.png", doc(360, 300, bowl_front(Frame(416, 461)), gdefs)
    yield "Move_Bowl.png", doc(360, 270, whole_bowl(Frame(416, 446)), gdefs)

    yield "fill-sugar-syrup.png", fill_layer(94, SYRUP, SYRUP_LIGHT, 0.95, rounded_floor=True)
    yield "top-sugar-syrup.png", surface(50, 0.64, SYRUP, SYRUP_LIGHT)
    yield "fill-water.png", fill_layer(68, PALETTE["water"], WATER_LIGHT, 0.6)
    yield "top-water.png", surface(50, 0.35, PALETTE["water"], WATER_LIGHT)
    yield "fill-oil.png", fill_layer(133, PALETTE["oil"], OIL_LIGHT, 0.85, band_bottom=38)
    yield "top-oil.png", surface(136, 0.88, PALETTE["oil"], OIL_LIGHT)

    yield "Move_SugarSyrup.png", doc(230, 170, lying_syrup_bottle(), gdefs)
    yield "Move_OilBottle.png", doc(240, 170, lying_oil_bottle(), gdefs)
    for n, (frac, splash) in enumerate(((0, False), (0.55, False), (1, True))):
        body = stream_frame(SYRUP_STREAM, frac, 14, SYRUP, SYRUP_LIGHT, splash) if frac else ""
        yield f"SugarSyrupfall{n}.png", doc(180, 420, body)
    for n, (frac, splash) in enumerate(((0, False), (0.35, False), (0.7, False), (1, True))):
        body = stream_frame(OIL_STREAM, frac, 12, PALETTE["oil"], OIL_LIGHT, splash) if frac else ""
        yield f"OilBottlefall{n}.png", doc(120, 378, body)

    yield "Move_Bolt.png", doc(100, 54, bolt())
    yield "Move_Grapes.png", doc(52, 60, f'<g transform="scale(0.93)">{grape()}</g>')
    yield "Move_Tomato.png", doc(84, 52, tomato_piece())

    yield "BtnBowl.png", tile(lambda sw: whole_bowl(Frame(416, 446), sw), 360, 270, defs=gdefs, accent="#9fd8f2")
    standing = lambda draw, cap: lambda sw: f'<g transform="translate(50,24)">{draw(sw, cap)}</g>'
    yield "BtnSugarSyrup.png", tile(standing(syrup_bottle, PALETTE["red"]), 100, 228, box=TALL_BOX, defs=gdefs,
                                    accent="#f7cf6b")
    yield "BtnOilBottle.png", tile(standing(oil_bottle, PALETTE["orange"]), 100, 228, box=TALL_BOX, defs=gdefs,
                                   accent="#f7cf6b")
    yield "BtnBolt.png", tile(lambda sw: f'<g transform="translate(0,23) rotate(-50 50 27)">{bolt(sw)}</g>', 100, 100,
                              accent="#c8d2da")
    yield "BtnGrapes.png", tile(grape_bunch, 100, 124, box=(14, 14, 78, 96), accent="#c9a4e6")
    yield "BtnTomato.png", tile(whole_tomato, 100, 100, box=(14, 14, 80, 80), accent="#f4a59f")
