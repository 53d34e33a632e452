"""Experiment 12: a singing wine glass whose note changes as the jug fills it.

Drawn in scene coordinates (design points, y up) from one layout:
- The glass is a wine glass centred at x 456: foot at y 172..178, stem up to the bowl, the bowl's inside floor at
  y 349 and the rim at y 520 (where the child rubs: the rim area is at (457, 511)). Back and front are 220 x 368,
  both at (456, 349); the moving glass (anchor (0.5, 0)) is the same picture, its foot on the target at y 170.
- Water: "PlayArea12_WaterBottom.png" is 200 x 234 at (454, 349) and its bar grows up and down from its middle, so
  the lower half of the picture is empty and the upper half is the bowl's inside from its floor (y 349) up: the bar
  at p % shows water up to 349 + 1.17 p, i.e. y 378, 388, 413 and 466 for 25, 33, 55 and 100 %. The surface
  ("PlayArea12_WaterTop.png", 200 x 60, anchor (0.5, 0.83) at (454, 466)) is the ellipse at the full level.
- Shadow: both shadow pictures are 260 x 200 ("Shedow0" at (528, 245), "Shedow3" at (532, 253)) and show the same
  slanted shadow of the glass on the desk behind it, drawn in scene points so they coincide. "Shedow3" is the
  darker shadow that its bar uncovers from the bottom: the stem's part ends at 45 % (the start) and the water's
  shadow reaches 60, 75 and 95 % with the three pours.
- Jug frames 340 x 310, anchor (0.88, 0.56) on the handle (picture point (299, 136)). Frame 1 stands full; frames 2
  to 5 tip it about the handle by 7 to 28 degrees, and at 28 degrees the spout is near (549, 554), where the pouring
  water starts, when the jug stands on its pour point (811, 572). Frames 6, 7 and 8 stand upright with the water left
  after the first, second and third pour.
- Tray button 140 x 140 tile.
"""
import math

from style import OUTLINE, OUTLINE_WIDTH, PALETTE
from lab_tools_b import Frame, WATER_LIGHT, doc, ellipse, glass_defs, line, p, streak, tile

SW = OUTLINE_WIDTH
CX = 456
FOOT_Y, FLOOR, RIM = 178, 349, 520
RIM_RX, RIM_RY = 86, 12


def bezier(p0, p1, p2, p3, n=16):
    out = []
    for i in range(n + 1):
        t = i / n
        m = 1 - t
        out.append(tuple(m ** 3 * a + 3 * m * m * t * b + 3 * m * t * t * c + t ** 3 * d
                         for a, b, c, d in zip(p0, p1, p2, p3)))
    return out


# right half of the bowl, (half width, y): round belly, slightly narrower rim
BOWL = bezier((8, 343), (70, 343), (104, 390), (96, 440))[:-1] + bezier((96, 440), (92, 478), (88, 500), (RIM_RX, RIM))


def bowl_outline(f):
    right = [f(CX + w, y) for w, y in BOWL]
    left = [f(CX - w, y) for w, y in reversed(BOWL)]
    return "M" + " L".join(right) + f" A{RIM_RX} {RIM_RY} 0 0 0 " + left[0] + " L" + " L".join(left[1:]) + " Z"


def inner_hw(y):
    """Half width of the bowl's inside at height y (the wall is 5 thick)."""
    for (w0, y0), (w1, y1) in zip(BOWL, BOWL[1:]):
        if y0 <= y <= y1:
            return w0 + (w1 - w0) * (y - y0) / (y1 - y0) - 5
    return 0


def inside_polygon(f, top):
    ys = [FLOOR + 2] + [y for _, y in BOWL if FLOOR + 2 < y < top] + [top]
    right = [f(CX + max(2, inner_hw(y)), y) for y in ys]
    left = [f(CX - max(2, inner_hw(y)), y) for y in reversed(ys)]
    return "M" + " L".join(right + left) + " Z"


def stem_and_foot(f, sw=SW):
    stem = (f"M{f(CX - 7, 346)} Q{f(CX - 7, 300)} {f(CX - 7, 190)} Q{f(CX - 8, 181)} {f(CX - 30, 179)} "
            f"L{f(CX + 30, 179)} Q{f(CX + 8, 181)} {f(CX + 7, 190)} Q{f(CX + 7, 300)} {f(CX + 7, 346)} Z")
    foot = (f"M{f(CX - 70, FOOT_Y)} A70 9 0 0 1 {f(CX + 70, FOOT_Y)} L{f(CX + 70, FOOT_Y - 5)} "
            f"A70 9 0 0 1 {f(CX - 70, FOOT_Y - 5)} Z")
    return (p(foot, "#c9ebf7", sw) + ellipse(*f.pt(CX, FOOT_Y), 70, 9, "#e4f6fc", sw)
            + p(stem, "#d6f0f9", sw) + line(f"M{f(CX - 3, 330)} L{f(CX - 3, 200)}", 3, "#ffffff", 'opacity="0.8"'))


def glass_back(f, sw=SW):
    return (p(inside_polygon(f, RIM), "#dff3fb", 0, 'opacity="0.45"')
            + f'<path d="M{f(CX - RIM_RX, RIM)} A{RIM_RX} {RIM_RY} 0 0 1 {f(CX + RIM_RX, RIM)}" fill="none" '
              f'stroke="{OUTLINE}" stroke-width="{sw}"/>')


def glass_front(f, sw=SW):
    return (stem_and_foot(f, sw)
            + p(bowl_outline(f), "url(#glass)", 0, 'opacity="0.6"')
            + p(bowl_outline(f), "none", sw)
            + f'<path d="M{f(CX - RIM_RX, RIM)} A{RIM_RX} {RIM_RY} 0 0 0 {f(CX + RIM_RX, RIM)}" fill="none" '
              f'stroke="{OUTLINE}" stroke-width="{sw}"/>'
            + f'<path d="M{f(CX - 70, 480)} Q{f(CX - 86, 420)} {f(CX - 50, 372)}" fill="none" stroke="#ffffff" '
              f'stroke-width="10" stroke-linecap="round" opacity="0.75"/>'
            + f'<path d="M{f(CX + 66, 470)} Q{f(CX + 74, 440)} {f(CX + 64, 414)}" fill="none" stroke="#ffffff" '
              f'stroke-width="5" stroke-linecap="round" opacity="0.5"/>')


def water_defs():
    return (f'<linearGradient id="w" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{PALETTE["water"]}"/>'
            f'<stop offset="0.3" stop-color="{WATER_LIGHT}"/><stop offset="1" stop-color="{PALETTE["water_dark"]}"/>'
            "</linearGradient>")


def water_bottom():
    f = Frame(354, 466)             # 200 x 234 centred at (454, 349)
    return doc(200, 234, p(inside_polygon(f, 466), "url(#w)", 0, 'opacity="0.85"'), water_defs())


def water_top():
    f = Frame(354, 466 + 0.17 * 60)  # anchor (0.5, 0.83) at (454, 466)
    cx, cy = f.pt(CX, 466)
    rx = inner_hw(466) - 1
    return doc(200, 60, ellipse(cx, cy, rx, 9, WATER_LIGHT, 0)
               + ellipse(cx + 4, cy + 1, rx - 20, 4, PALETTE["water"], 0, 'opacity="0.45"')
               + f'<path d="M{cx - rx + 14} {cy - 3} Q{cx - 30} {cy - 7} {cx + 4} {cy - 7}" fill="none" '
                 f'stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.8"/>')


# --- shadow ------------------------------------------------------------------------------------------------------
# heights above the foot (y - 175) and where they fall in the slanted shadow
SHADOW_KNOTS = [(0, 0), (174, 71), (203, 101), (238, 131), (291, 168), (345, 172)]


def shadow_height(h):
    for (a, sa), (b, sb) in zip(SHADOW_KNOTS, SHADOW_KNOTS[1:]):
        if h <= b:
            return sa + (sb - sa) * (h - a) / (b - a)
    return SHADOW_KNOTS[-1][1]


def silhouette():
    """The glass's outline as (half width, y) from the foot to the rim."""
    prof = [(70, 175), (60, 179), (9, 182), (7, 200), (7, 340)] + BOWL
    return prof


def shadow_point(xr, y):
    g = shadow_height(y - 175)
    return CX + 0.8 * xr + 0.5 * g, 172 + g


def shadow_path(f, max_y=None):
    prof = [(w, y) for w, y in silhouette() if max_y is None or y <= max_y]
    right = [f(*shadow_point(w, y)) for w, y in prof]
    left = [f(*shadow_point(-w, y)) for w, y in reversed(prof)]
    return "M" + " L".join(right + left) + " Z"


def shadow_light():
    f = Frame(398, 345)
    return doc(260, 200, p(shadow_path(f), OUTLINE, 0, 'opacity="0.12"'))


def shadow_dark():
    f = Frame(402, 353)
    stem = p(shadow_path(f, 342), OUTLINE, 0, 'opacity="0.22"')
    bowl = p(shadow_path(f), PALETTE["water_dark"], 0, 'opacity="0.28"')
    cx, cy = f.pt(*shadow_point(0, 380))
    glow = ellipse(cx, cy, 26, 9, "#ffffff", 0, 'opacity="0.35"')
    return doc(260, 200, bowl + stem + glow)


# --- jug ---------------------------------------------------------------------------------------------------------
PIVOT = (299.2, 136.4)     # anchor (0.88, 0.56) of 340 x 310
JUG = "M51 13 L96 20 L256 20 Q263 20 262 28 L254 282 Q252 298 236 298 L130 298 Q114 298 112 282 L100 46 Q80 26 51 13 Z"
JUG_INSIDE = [(104, 30), (252, 30), (245, 286), (122, 286)]
HANDLE = "M256 60 C336 60 336 214 250 222"


def rotate(pt, deg):
    """Turns a picture point about the handle; negative degrees tip the top to the left."""
    a = math.radians(deg)
    x, y = pt[0] - PIVOT[0], pt[1] - PIVOT[1]
    return PIVOT[0] + x * math.cos(a) - y * math.sin(a), PIVOT[1] + x * math.sin(a) + y * math.cos(a)


def clip_below(poly, level):
    """Sutherland-Hodgman: the part of the polygon below the horizontal line y = level (picture y down)."""
    out = []
    for a, b in zip(poly, poly[1:] + poly[:1]):
        ina, inb = a[1] >= level, b[1] >= level
        if ina:
            out.append(a)
        if ina != inb:
            t = (level - a[1]) / (b[1] - a[1])
            out.append((a[0] + (b[0] - a[0]) * t, level))
    return out


def area(poly):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(poly, poly[1:] + poly[:1]))) / 2


def level_for(poly, target):
    lo, hi = min(y for _, y in poly), max(y for _, y in poly)
    for _ in range(40):
        mid = (lo + hi) / 2
        if area(clip_below(poly, mid)) > target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def jug_frame(tilt, water_area):
    inside = [rotate(q, -tilt) for q in JUG_INSIDE]
    water = ""
    if water_area > 0:
        poly = clip_below(inside, level_for(inside, water_area))
        water = p("M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in poly) + " Z", "url(#w)", 0, 'opacity="0.9"')
    t = f"rotate({-tilt} {PIVOT[0]} {PIVOT[1]})"
    jug_back = (f'<g transform="{t}">' + line(HANDLE, 22 + 2 * SW) + line(HANDLE, 22, "#e2f4fb")
                + p(JUG, "url(#glass)", 0) + "</g>")
    jug_over = (f'<g transform="{t}">' + p(JUG, "none", SW) + streak(120, 60, 14, 180) + streak(232, 70, 7, 80, 0.5)
                + "".join(line(f"M232 {90 + i * 44} L250 {90 + i * 44}", 3, OUTLINE, 'opacity="0.5"') for i in range(4))
                + "</g>")
    return doc(340, 310, jug_back + water + jug_over, glass_defs() + water_defs())


def jug_frames():
    full = area(JUG_INSIDE)
    upright = lambda level: area(clip_below(JUG_INSIDE, level))
    # while tipping the jug holds the water it pours: at 28 degrees the surface reaches the spout
    spout = rotate((51, 13), -28)
    tipping = area(clip_below([rotate(q, -28) for q in JUG_INSIDE], spout[1] + 6))
    frames = {1: (0, upright(70))}
    for n, tilt in zip((2, 3, 4, 5), (7, 14, 21, 28)):
        frames[n] = (tilt, tipping)
    frames[6] = (0, upright(130))
    frames[7] = (0, upright(200))
    frames[8] = (0, 0)
    assert tipping < full
    return frames


def whole_glass(sw=SW):
    f = Frame(346, 533)
    return glass_back(f, sw) + glass_front(f, sw)


def images():
    gdefs = glass_defs()
    f = Frame(346, 533)              # 220 x 368 centred at (456, 349)
    yield "PlayArea12_GlassBack.png", doc(220, 368, glass_back(f), gdefs)
    yield "PlayArea12_GlassFront.png", doc(220, 368, glass_front(f), gdefs)
    yield "PlayArea12_Move_Glass.png", doc(220, 368, whole_glass(), gdefs)
    yield "PlayArea12_WaterBottom.png", water_bottom()
    yield "PlayArea12_WaterTop.png", water_top()
    yield "PlayArea12_GlassShedow0.png", shadow_light()
    yield "PlayArea12_GlassShedow3.png", shadow_dark()
    for n, (tilt, water) in jug_frames().items():
        yield f"PlayArea12MoveJug{n}.png", jug_frame(tilt, water)
    yield "PlayArea12_BtnGlass.png", tile(whole_glass, 220, 368, box=(20, 14, 100, 108), defs=gdefs, accent="#9fd8f2")
