"""Shared drawings for the first six experiments: tray tiles, glassware, liquids, streams, drops and the jug.

Everything is SVG text in picture pixels (1 pixel = 1 design point, y grows downwards as in SVG). Positions that
the game gives in design points (y upwards) are turned into SVG y with `up(h, y)`.
"""
import math

import style
from style import OUTLINE, PALETTE

OW = style.OUTLINE_WIDTH      # outline of big objects
OW_S = 3                      # outline of small objects

WATER = PALETTE["water"]
WATER_DARK = PALETTE["water_dark"]
OIL = PALETTE["oil"]
OIL_DARK = "#d99a1e"
CABBAGE = PALETTE["cabbage"]
CABBAGE_LIGHT = "#a874cf"
RED = PALETTE["red"]
BLUE = PALETTE["blue"]
GREEN = PALETTE["green"]
GLOW = PALETTE["yellow_glow"]
TILE = "#fff4d6"              # tray tile face
TILE_EDGE = "#f2d9a0"


def f(v):
    """A number as short SVG text."""
    return f"{v:.1f}".rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def up(h, y):
    """SVG y of a point y design points above the bottom of a picture h high."""
    return h - y


def doc(w, h, body, defs=""):
    return style.svg(w, h, body, defs)


def mix(c1, c2, t):
    """Colour between c1 and c2 (t = 0 gives c1)."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


def lighter(c, t=0.35):
    return mix(c, "#ffffff", t)


def darker(c, t=0.25):
    return mix(c, "#000000", t)


def rot(x, y, deg, cx=0.0, cy=0.0):
    """Point (x, y) turned by deg degrees about (cx, cy); positive turns clockwise on screen (SVG)."""
    a = math.radians(deg)
    dx, dy = x - cx, y - cy
    return cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)


def path(points, closed=True):
    d = "M" + " L".join(f"{f(float(x))},{f(float(y))}" for x, y in points)
    return d + (" Z" if closed else "")


def smooth(points, closed=True):
    """A smooth path through points (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    if n < 3:
        return path(points, closed)
    pts = points
    d = f"M{f(float(pts[0][0]))},{f(float(pts[0][1]))}"
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[(i + 1) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += (f" C{f(float(c1[0]))},{f(float(c1[1]))} {f(float(c2[0]))},{f(float(c2[1]))} "
              f"{f(float(p2[0]))},{f(float(p2[1]))}")
    return d + (" Z" if closed else "")


def shape(d, fill, width=OW, extra=""):
    return f'<path d="{d}" fill="{fill}" stroke="{OUTLINE}" stroke-width="{width}" stroke-linejoin="round" ' \
           f'stroke-linecap="round" {extra}/>'


def plain(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}" {extra}/>'


def line(points, color, width, extra=""):
    return f'<path d="{path(points, False)}" fill="none" stroke="{color}" stroke-width="{width}" ' \
           f'stroke-linecap="round" stroke-linejoin="round" {extra}/>'


def ellipse(cx, cy, rx, ry, fill, width=OW, extra=""):
    stroke = f'stroke="{OUTLINE}" stroke-width="{width}"' if width else ""
    return f'<ellipse cx="{f(float(cx))}" cy="{f(float(cy))}" rx="{f(float(rx))}" ry="{f(float(ry))}" ' \
           f'fill="{fill}" {stroke} {extra}/>'


def rrect(x, y, w, h, r, fill, width=OW, extra=""):
    stroke = f'stroke="{OUTLINE}" stroke-width="{width}"' if width else ""
    return f'<rect x="{f(float(x))}" y="{f(float(y))}" width="{f(float(w))}" height="{f(float(h))}" rx="{f(float(r))}" ' \
           f'fill="{fill}" {stroke} {extra}/>'


def gloss(x, y, w, h, opacity=0.7):
    """The white streak that makes glass or a glossy surface read as such."""
    return f'<rect x="{f(float(x))}" y="{f(float(y))}" width="{f(float(w))}" height="{f(float(h))}" ' \
           f'rx="{f(float(min(w, h) / 2))}" fill="#ffffff" opacity="{opacity}"/>'


def group(body, transform="", extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t} {extra}>{body}</g>"


# ---------------------------------------------------------------- glass and liquids

def glass_defs(gid="glass"):
    """A translucent glass gradient (id gid) and a faint shading gradient (id gid+'Shade')."""
    return (style.glass_fill(gid, "#cfeefa", 0.35)
            + f'<linearGradient id="{gid}Shade" x1="0" y1="0" x2="1" y2="0">'
              f'<stop offset="0" stop-color="#ffffff" stop-opacity="0.45"/>'
              f'<stop offset="0.25" stop-color="#ffffff" stop-opacity="0"/>'
              f'<stop offset="0.8" stop-color="#5a86a8" stop-opacity="0"/>'
              f'<stop offset="1" stop-color="#5a86a8" stop-opacity="0.25"/></linearGradient>')


def liquid_defs(lid, color):
    """A liquid gradient (lighter at the top left, a little darker at the right)."""
    return (f'<linearGradient id="{lid}" x1="0" y1="0" x2="1" y2="0.3">'
            f'<stop offset="0" stop-color="{lighter(color, 0.25)}"/>'
            f'<stop offset="0.6" stop-color="{color}"/>'
            f'<stop offset="1" stop-color="{darker(color, 0.12)}"/></linearGradient>')


def liquid(d, color, lid=None, opacity=0.92):
    fill = f"url(#{lid})" if lid else color
    return f'<path d="{d}" fill="{fill}" opacity="{opacity}"/>'


def surface(cx, cy, rx, ry, color, opacity=1.0):
    """The top of a liquid seen from a little above: a lighter ellipse with a darker rim line."""
    return (ellipse(cx, cy, rx, ry, lighter(color, 0.3), 0, f'opacity="{opacity}"')
            + f'<ellipse cx="{f(float(cx))}" cy="{f(float(cy))}" rx="{f(float(rx))}" ry="{f(float(ry))}" '
              f'fill="none" stroke="{darker(color, 0.15)}" stroke-width="2" opacity="{opacity}"/>'
            + ellipse(cx - rx * 0.35, cy - ry * 0.15, rx * 0.3, ry * 0.28, "#ffffff", 0, f'opacity="{0.45 * opacity}"'))


# ---------------------------------------------------------------- streams and drops

def bezier(p0, p1, p2, p3, n=24):
    out = []
    for i in range(n + 1):
        t = i / n
        a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t ** 2, t ** 3
        out.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return out


def stream(curve, width, color, grow=1.0, start=0.0, taper=0.75):
    """A pouring stream along curve (a list of points from the spout downwards), drawn from fraction start to grow.

    The stream is a filled ribbon that narrows a little towards its end, with a rounded head, a soft outline and
    a light core line, so it reads as falling liquid."""
    if grow <= start:
        return ""
    n = len(curve) - 1
    a, b = start * n, grow * n
    pts = []
    i = int(a)
    pts.append(_lerp_at(curve, a))
    for k in range(i + 1, int(b) + 1):
        pts.append(curve[k])
    last = _lerp_at(curve, b)
    if last != pts[-1]:
        pts.append(last)
    if len(pts) < 2:
        return ""
    left, right = [], []
    for k, p in enumerate(pts):
        q = pts[k + 1] if k + 1 < len(pts) else p
        o = pts[k - 1] if k > 0 else p
        dx, dy = q[0] - o[0], q[1] - o[1]
        ln = math.hypot(dx, dy) or 1
        t = (a + (b - a) * k / (len(pts) - 1)) / n
        w = width / 2 * (1 - (1 - taper) * t)
        nx, ny = -dy / ln * w, dx / ln * w
        left.append((p[0] + nx, p[1] + ny))
        right.append((p[0] - nx, p[1] - ny))
    # rounded ends
    d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in left)
    end_w = math.dist(left[-1], right[-1]) / 2
    d += f" A{end_w:.1f},{end_w:.1f} 0 0 0 {right[-1][0]:.1f},{right[-1][1]:.1f}"
    d += " L" + " L".join(f"{x:.1f},{y:.1f}" for x, y in reversed(right))
    st_w = math.dist(left[0], right[0]) / 2
    d += f" A{st_w:.1f},{st_w:.1f} 0 0 0 {left[0][0]:.1f},{left[0][1]:.1f} Z"
    core = [(p[0] - width * 0.15, p[1]) for p in pts]
    return (f'<path d="{d}" fill="{color}" stroke="{darker(color, 0.18)}" stroke-width="2" opacity="0.92"/>'
            + line(core, "#ffffff", max(2, width * 0.14), 'opacity="0.55"'))


def _lerp_at(curve, a):
    i = min(int(a), len(curve) - 2)
    t = a - i
    p, q = curve[i], curve[i + 1]
    return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)


def drop_d(cx, cy, r, point_up=True, length=1.9):
    """A teardrop with its round part centred at (cx, cy) and the point length*r away (up or down)."""
    s = -1 if point_up else 1
    tip = (cx, cy + s * r * length)
    return (f"M{tip[0]:.1f},{tip[1]:.1f} C{cx + r * 0.55:.1f},{cy + s * r * 1.0:.1f} {cx + r:.1f},{cy + s * r * 0.35:.1f} "
            f"{cx + r:.1f},{cy:.1f} A{r:.1f},{r:.1f} 0 0 {1 if point_up else 0} {cx - r:.1f},{cy:.1f} "
            f"C{cx - r:.1f},{cy + s * r * 0.35:.1f} {cx - r * 0.55:.1f},{cy + s * r * 1.0:.1f} {tip[0]:.1f},{tip[1]:.1f} Z")


def drop(cx, cy, r, color, point_up=True, width=OW_S):
    return (shape(drop_d(cx, cy, r, point_up), color, width)
            + ellipse(cx - r * 0.35, cy - r * 0.25, r * 0.28, r * 0.4, "#ffffff", 0, 'opacity="0.7"'))


# ---------------------------------------------------------------- tray tiles

def tile(w, h, content, accent="#ffd36b"):
    """A tray button: the tool drawn on a rounded tile with a soft coloured edge."""
    return (rrect(4, 8, w - 8, h - 10, 26, darker(TILE_EDGE, 0.12), 0, 'opacity="0.6"')
            + rrect(4, 4, w - 8, h - 12, 26, TILE, OW)
            + rrect(12, 12, w - 24, h - 28, 18, "none", 0, f'stroke="{accent}" stroke-width="4" opacity="0.8"')
            + content)


def tile_doc(content, w=140, h=140, accent="#ffd36b", defs=""):
    """A tray tile picture: 140 x 140 fits the tray slot (the slots are 280 apart, the panel about 150 wide)."""
    return doc(w, h, tile(w, h, content, accent), defs)


def fit(body, box_w, box_h, into):
    """Scale and centre a drawing whose own box is box_w x box_h into the rectangle into = (x, y, w, h)."""
    x, y, w, h = into
    s = min(w / box_w, h / box_h)
    return group(body, f"translate({x + (w - box_w * s) / 2:.1f},{y + (h - box_h * s) / 2:.1f}) scale({s:.4f})")


# ---------------------------------------------------------------- the water jug
# The jug is drawn in its own coordinates with the spout tip at (0, 0), the body to the right and below it.
# Body about 170 wide and 165 high, the handle on the right.

JUG_BODY = [(0, 0), (18, -3), (30, 6), (138, 6), (142, 20), (146, 120), (150, 150), (144, 166), (34, 166),
            (26, 150), (26, 40), (22, 18)]
JUG_HANDLE_OUT = [(140, 28), (178, 30), (190, 62), (180, 110), (148, 130)]
JUG_HANDLE_IN = [(146, 48), (168, 50), (172, 70), (164, 100), (148, 110)]


def _tx(points, angle, ox, oy):
    return [(p[0] + ox, p[1] + oy) for p in (rot(x, y, angle) for x, y in points)]


def jug(angle, ox, oy, water_y=None, water=WATER, pouring=False, gid="jugGlass", cid="jugClip"):
    """The jug turned by angle degrees (negative tips it to the left, to pour) about its spout, spout at (ox, oy).

    water_y: the screen height (SVG y) of the water surface; the water stays level whatever the angle.
    Returns (defs, body)."""
    body = _tx(JUG_BODY, angle, ox, oy)
    hout = _tx(JUG_HANDLE_OUT, angle, ox, oy)
    hin = _tx(JUG_HANDLE_IN, angle, ox, oy)
    inner = _tx([(30, 12), (136, 12), (140, 120), (144, 150), (138, 160), (38, 160), (32, 150), (32, 40), (26, 18),
                 (8, 4)], angle, ox, oy)
    d_body = smooth(body)
    defs = glass_defs(gid) + f'<clipPath id="{cid}"><path d="{smooth(inner)}"/></clipPath>'
    out = ""
    # handle: a thick loop
    out += shape(smooth(hout, closed=False) + " " + path(list(reversed(hin)), closed=False).replace("M", "L", 1) + " Z",
                 "#d6eef8", OW)
    out += shape(d_body, f"url(#{gid})", OW)
    if water_y is not None:
        out += (f'<g clip-path="url(#{cid})"><rect x="-400" y="{water_y:.1f}" width="1200" height="1200" '
                f'fill="{water}" opacity="0.85"/>'
                f'<rect x="-400" y="{water_y:.1f}" width="1200" height="6" fill="{lighter(water, 0.45)}"/></g>')
    if pouring:
        # a curl of water over the lip joins the stream picture that starts at the spout
        out += shape(f"M{ox + 6:.1f},{oy - 4:.1f} Q{ox - 6:.1f},{oy - 2:.1f} {ox - 4:.1f},{oy + 10:.1f} "
                     f"L{ox + 8:.1f},{oy + 6:.1f} Z", water, 2)
    # highlight and rim line
    hl = _tx([(44, 40), (48, 130)], angle, ox, oy)
    out += line(hl, "#ffffff", 9, 'opacity="0.75"')
    rim = _tx([(22, 8), (138, 8)], angle, ox, oy)
    out += line(rim, OUTLINE, 3, 'opacity="0.5"')
    return defs, out
