"""Drawing helpers shared by the pictures of experiments 7 to 12 (bottles, jars, jugs, straws, tray tiles).

Everything is built on the house style (style.py): the same outline colour, a small bright palette and translucent
glass. Helpers return SVG fragments; coordinates are SVG pixels (y grows downwards, 1 pixel = 1 design point).
Functions that draw an object take `sw`, the outline width, so that a drawing shrunk onto a tray tile can keep the
house outline width (pass OUTLINE_WIDTH / scale).
"""
import math

from style import OUTLINE, OUTLINE_WIDTH, PALETTE, svg, glass_fill

# Liquids and materials not in the shared palette.
SYRUP = "#d9893a"          # sugar syrup: amber, darker than the golden oil so the layers read apart
SYRUP_LIGHT = "#f0b56a"
OIL_LIGHT = "#ffe08a"
WATER_LIGHT = "#b8e3fa"
DIRTY = "#9c7b4c"          # muddy water
DIRTY_DARK = "#6e5230"
RED_WATER = "#e8453c"
TAPE = "#aeb6c0"           # grey duct tape
TAPE_DARK = "#7f8894"
STRAW_A = "#f58fb5"        # pink and white striped straws
STRAW_B = "#ffffff"
TILE = "#fff4d6"           # tray tile face


def doc(width, height, body, defs=""):
    return svg(width, height, body, defs)


def p(d, fill, sw=OUTLINE_WIDTH, extra=""):
    """An outlined path."""
    stroke = f'stroke="{OUTLINE}" stroke-width="{sw}"' if sw else 'stroke="none"'
    return f'<path d="{d}" fill="{fill}" {stroke} stroke-linejoin="round" stroke-linecap="round" {extra}/>'


def line(d, sw=OUTLINE_WIDTH, colour=OUTLINE, extra="", cap="round"):
    """An open stroke (no fill)."""
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{sw}" stroke-linejoin="round" '
            f'stroke-linecap="{cap}" {extra}/>')


def streak(x, y, w, h, opacity=0.7):
    """A rounded vertical white streak: the highlight on a glass or plastic body."""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{w / 2}" fill="#ffffff" opacity="{opacity}"/>'


def ellipse(cx, cy, rx, ry, fill, sw=OUTLINE_WIDTH, extra=""):
    stroke = f'stroke="{OUTLINE}" stroke-width="{sw}"' if sw else 'stroke="none"'
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {stroke} {extra}/>'


def circle(cx, cy, r, fill, sw=OUTLINE_WIDTH, extra=""):
    stroke = f'stroke="{OUTLINE}" stroke-width="{sw}"' if sw else 'stroke="none"'
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {stroke} {extra}/>'


def rect(x, y, w, h, fill, rx=0, sw=OUTLINE_WIDTH, extra=""):
    stroke = f'stroke="{OUTLINE}" stroke-width="{sw}"' if sw else 'stroke="none"'
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" {stroke} '
            f'stroke-linejoin="round" {extra}/>')


def glass_defs(id_="glass", tint=PALETTE["glass"], opacity=0.35):
    return glass_fill(id_, tint, opacity)


def fit(body, w, h, box):
    """Places a drawing of size w x h centred in box (x, y, bw, bh), scaled to fit. Returns (svg, scale)."""
    bx, by, bw, bh = box
    k = min(bw / w, bh / h)
    tx = bx + (bw - w * k) / 2
    ty = by + (bh - h * k) / 2
    return f'<g transform="translate({tx:.2f},{ty:.2f}) scale({k:.4f})">{body}</g>', k


# ---------------------------------------------------------------------------------------------------------------
# Tray tiles. A tool button is the tool drawn on a rounded tile, 140 x 140 design points: it sits in the tray slot
# (slots 280 apart at x 78, the panel's window about 150 wide and 216 high) and is big enough for a child's finger.
# The tile's look (cream face, soft edge, coloured inner ring) is the one all the game's tray buttons share.
TILE_W, TILE_H = 140, 140
TILE_SHADE = "#d5bf8d"
TALL_BOX = (20, 14, 100, 108)      # where a tall tool (bottle, glass) goes on a tile


def tile_back(w=TILE_W, h=TILE_H, accent="#ffd36b"):
    """The tile itself: a cream rounded card with a soft lower edge and a coloured ring inside."""
    return (
        rect(4, 8, w - 8, h - 10, TILE_SHADE, rx=26, sw=0, extra='opacity="0.6"')
        + rect(4, 4, w - 8, h - 12, TILE, rx=26)
        + f'<rect x="12" y="12" width="{w - 24}" height="{h - 28}" rx="18" fill="none" stroke="{accent}" '
          f'stroke-width="4" opacity="0.8"/>'
    )


def tile(draw, art_w, art_h, box=None, w=TILE_W, h=TILE_H, defs="", accent="#ffd36b"):
    """A tray button picture: the tile and a drawing fitted into it.

    draw(sw) returns the drawing (size art_w x art_h) for outline width sw; it is called with the width that keeps
    the house outline after scaling. box is the area of the tile that the drawing may fill.
    """
    box = box or (18, 16, w - 36, h - 36)
    k = min(box[2] / art_w, box[3] / art_h)
    art, _ = fit(draw(OUTLINE_WIDTH / k), art_w, art_h, box)
    return doc(w, h, tile_back(w, h, accent) + art, defs)


# ---------------------------------------------------------------------------------------------------------------
# Common objects.

def plastic_bottle_outline(cx, top, bottom, half_w, neck_w=22, neck_h=34, shoulder=70):
    """Outline path of a plastic water bottle standing upright: neck from `top`, shoulders, straight waisted body,
    rounded foot at `bottom`."""
    n = neck_w
    s = top + neck_h
    b = bottom
    hw = half_w
    r0, r1, r2 = (s + shoulder + (b - s - shoulder) * k for k in (0.35, 0.45, 0.55))   # the waist ridge
    return (
        f"M{cx - n} {top} L{cx - n} {s} "
        f"C{cx - n} {s + 14} {cx - hw} {s + shoulder * 0.35} {cx - hw} {s + shoulder} "
        f"L{cx - hw} {r0} Q{cx - hw + 8} {r1} {cx - hw} {r2} "
        f"L{cx - hw} {b - 16} Q{cx - hw} {b} {cx - hw + 16} {b} L{cx + hw - 16} {b} Q{cx + hw} {b} {cx + hw} {b - 16} "
        f"L{cx + hw} {r2} Q{cx + hw - 8} {r1} {cx + hw} {r0} "
        f"L{cx + hw} {s + shoulder} C{cx + hw} {s + shoulder * 0.35} {cx + n} {s + 14} {cx + n} {s} "
        f"L{cx + n} {top} Z"
    )


def plastic_bottle(cx, top, bottom, half_w, sw=OUTLINE_WIDTH, gid="glass", neck_w=22, neck_h=34, shoulder=70,
                   inside=""):
    """A translucent plastic bottle without its cap; `inside` is drawn inside the body before the gloss."""
    d = plastic_bottle_outline(cx, top, bottom, half_w, neck_w, neck_h, shoulder)
    s = top + neck_h
    ridge_y = s + shoulder + (bottom - s - shoulder) * 0.45
    return (
        p(d, f"url(#{gid})", sw=0)
        + inside
        + p(d, "none", sw)
        # ring at the neck and the waist ridge
        + rect(cx - neck_w - 3, top + 6, 2 * neck_w + 6, 9, "#e9f6fc", rx=4, sw=sw * 0.7)
        + line(f"M{cx - half_w + 8} {ridge_y} L{cx + half_w - 8} {ridge_y}", sw * 0.6, OUTLINE, 'opacity="0.45"')
        + streak(cx - half_w + 10, s + shoulder * 0.7, 12, (bottom - s) * 0.55)
        + streak(cx - neck_w + 5, top + 18, 6, neck_h - 6, 0.6)
    )


def bottle_cap(cx, top, w=56, h=30, sw=OUTLINE_WIDTH, colour=None):
    """A screw cap seen from the side, with grip lines."""
    colour = colour or PALETTE["blue"]
    x = cx - w / 2
    grips = "".join(
        line(f"M{x + 8 + i * (w - 16) / 5} {top + 8} L{x + 8 + i * (w - 16) / 5} {top + h - 6}", sw * 0.5, "#ffffff",
             'opacity="0.55"') for i in range(6))
    return rect(x, top, w, h, colour, rx=7, sw=sw) + grips


def straw(x1, y1, x2, y2, width=14, sw=OUTLINE_WIDTH, colour=STRAW_A):
    """A straight drinking straw from (x1, y1) to (x2, y2)."""
    return straw_path(f"M{x1} {y1} L{x2} {y2}", width, sw, colour)


def straw_path(d, width=14, sw=OUTLINE_WIDTH, colour=STRAW_A):
    """A straw following an arbitrary path: outline, white body and a dashed stripe."""
    return (
        line(d, width + sw * 2, OUTLINE)
        + line(d, width, STRAW_B)
        + f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width * 0.62}" stroke-dasharray="9 9" '
          f'stroke-linecap="butt"/>'
    )


def jar_outline(cx, top, bottom, half_w):
    """A wide glass jar with a thick lip: straight sides and rounded foot."""
    hw = half_w
    return (f"M{cx - hw + 6} {top + 16} L{cx - hw} {top + 30} L{cx - hw} {bottom - 22} "
            f"Q{cx - hw} {bottom} {cx - hw + 22} {bottom} L{cx + hw - 22} {bottom} "
            f"Q{cx + hw} {bottom} {cx + hw} {bottom - 22} "
            f"L{cx + hw} {top + 30} L{cx + hw - 6} {top + 16} Z")


def jar(cx, top, bottom, half_w, sw=OUTLINE_WIDTH, gid="glass", inside=""):
    """A translucent glass jar with its lip (the mouth is open)."""
    d = jar_outline(cx, top, bottom, half_w)
    lip = rect(cx - half_w - 4, top, 2 * half_w + 8, 18, "#e6f6fc", rx=9, sw=sw)
    return (
        p(d, f"url(#{gid})", sw=0) + inside + p(d, "none", sw) + lip
        + streak(cx - half_w + 12, top + 36, 13, (bottom - top) * 0.6)
        + streak(cx + half_w - 22, top + 40, 6, (bottom - top) * 0.25, 0.5)
    )


# ---------------------------------------------------------------------------------------------------------------
# Polylines: strips that soak or grow along their length (towel, wick) are cut by length.

def spline(points, steps=14):
    """Catmull-Rom points through the given points."""
    out = []
    pts = [points[0]] + points + [points[-1]]
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in (0, 1)))
    out.append(points[-1])
    return out


def cut(points, fraction):
    """The first `fraction` of a polyline, by length."""
    lengths = [0.0]
    for a, b in zip(points, points[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    goal = lengths[-1] * fraction
    out = [points[0]]
    for i in range(1, len(points)):
        if lengths[i] >= goal:
            a, b = points[i - 1], points[i]
            t = (goal - lengths[i - 1]) / max(1e-9, lengths[i] - lengths[i - 1])
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            return out
        out.append(points[i])
    return out


def poly(points):
    return "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in points)


class Frame:
    """A picture whose top-left corner is scene point (left, top): maps scene points (y up) to SVG points."""

    def __init__(self, left, top):
        self.left, self.top = left, top

    def __call__(self, x, y):
        return f"{x - self.left:.1f} {self.top - y:.1f}"

    def pt(self, x, y):
        """The same point as numbers."""
        return x - self.left, self.top - y
