"""The four jars, their purple and coloured liquids, and the sieve of the colour change scene.

Sizes (points, y upwards inside a picture):
- Jar back / front / "empty-jar.png": 150 x 230. The jars stand centred at y 378, 180 apart, so 150 wide leaves
  a gap; 230 high puts the mouth at 493, just under the sieve's rim (500). The thick glass base ends 27 up, at
  design y 290, where the purple top starts.
- "cabbige-water-fill.png": 132 x 214, the inside width, centred at y 397 and shown as a bar from the bottom up to
  50 %: the liquid then fills from 290 to 397.
- "colorful-water-fill%d.png": the same 132 x 214 canvas, but the liquid is drawn only in the lower half, since it
  is shown whole on top of the half-full purple bar.
- "cabbige-water-top.png": 200 x 40, anchor (0.31, 0.48), shown at 0.8: the ellipse is drawn off centre so that
  it lands centred on the jar at y 397, 128 wide.
- "colorful-water-top%d.png": 160 x 30, anchor (0.31, 0.48), shown at 0.99: the same ellipse on screen.
- Sieve back / front / "move_sieve.png": 250 x 130, centred 40 left of the jar it stands on; the mesh bowl is
  drawn 42 right of the middle (on the jar's axis) with its rim at 500, the handle reaches left.
Jars 0-3 from the left end up: 0 with water added (stays purple, a little lighter), 1 ammonia (green),
2 baking soda (blue), 3 lemon and vinegar (red).
"""
import lab_tools_a as L
from lab_tools_a import OUTLINE

JW, JH = 150, 230
COLOURS = ["#a56fd1", L.GREEN, L.BLUE, L.RED]


def Y(y, h=JH):
    return h - y


def jar_outline():
    return L.smooth([(12, Y(200)), (10, Y(40)), (16, Y(8)), (40, Y(3)), (110, Y(3)), (134, Y(8)), (140, Y(40)),
                     (138, Y(200)), (126, Y(212)), (24, Y(212))])


def jar_back():
    defs = L.glass_defs("jb")
    body = L.shape(jar_outline(), "url(#jb)", L.OW)
    body += L.rrect(18, Y(226), 114, 16, 6, "#e4f4fa", 3)
    body += L.ellipse(75, Y(226), 54, 6, "#cde4ee", 2)
    return defs, body


def jar_front():
    body = f'<path d="{jar_outline()}" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
    body += L.rrect(18, Y(226), 114, 16, 6, "#e4f4fa", 3, 'fill-opacity="0.6"')
    body += L.line([(22, Y(219)), (128, Y(219))], OUTLINE, 2, 'opacity="0.45"')
    body += f'<path d="M14,{Y(28)} Q75,{Y(14)} 136,{Y(28)}" fill="none" stroke="{OUTLINE}" stroke-width="2.5" opacity="0.5"/>'
    body += L.gloss(24, Y(190), 11, 140, 0.7) + L.gloss(42, Y(180), 5, 60, 0.5)
    body += f'<path d="M118,{Y(196)} Q132,{Y(120)} 124,{Y(40)}" fill="none" stroke="#5a86a8" stroke-width="7" opacity="0.18"/>'
    return body


def jar_back_doc():
    defs, body = jar_back()
    return L.doc(JW, JH, body, defs)


def empty_jar():
    defs, body = jar_back()
    return L.doc(JW, JH, body + jar_front(), defs)


FW, FH = 132, 214


def fill(color, half=False, gid="cf"):
    top = FH / 2 if half else 0
    d = f"M2,{top} L{FW - 2},{top} L{FW - 2},{FH - 18} Q{FW - 4},{FH - 2} {FW - 22},{FH - 1} L22,{FH - 1} Q4,{FH - 2} 2,{FH - 18} Z"
    body = L.liquid(d, color, gid)
    body += L.gloss(10, top + 8, 8, FH - top - 30, 0.3)
    return L.doc(FW, FH, body, L.liquid_defs(gid, color))


def top(color, w, h, ax, ay, scale, cx_design=41.0, cy_design=3.0, rx=64.0, ry=9.0):
    """A liquid top ellipse placed so that, with anchor (ax, ay) and the given scale, it lands cx_design right of
    and cy_design above the anchor point, rx x ry points on screen."""
    cx = ax * w + cx_design / scale
    cy = h - (ay * h + cy_design / scale)
    return L.doc(w, h, L.surface(cx, cy, rx / scale, ry / scale, color))


# ---------------------------------------------------------------- sieve

SW, SH = 250, 130
BOWL_X = 125 + 42
RIM_Y = SH - (65 + 10)      # rim 10 above the picture's middle: design y 500


def mesh(cx, cy, rx, depth, opacity):
    out = ""
    for i in range(1, 6):
        x = cx - rx + i * rx / 3
        out += L.line([(x, cy), (cx + (x - cx) * 0.6, cy + depth * 0.85)], OUTLINE, 1.5, f'opacity="{opacity}"')
    for i in range(1, 4):
        yy = cy + depth * i / 4
        k = (1 - (i / 4) ** 2) ** 0.5
        out += (f'<path d="M{cx - rx * k:.1f},{yy:.1f} Q{cx},{yy + 10:.1f} {cx + rx * k:.1f},{yy:.1f}" fill="none" '
                f'stroke="{OUTLINE}" stroke-width="1.5" opacity="{opacity}"/>')
    return out


def bowl_d(cx, cy, rx, depth):
    return f"M{cx - rx},{cy} Q{cx - rx},{cy + depth * 1.3} {cx},{cy + depth} Q{cx + rx},{cy + depth * 1.3} {cx + rx},{cy} Z"


def sieve_back():
    body = L.shape(bowl_d(BOWL_X, RIM_Y, 68, 52), "#dfe6ec", 3, 'fill-opacity="0.55"')
    body += mesh(BOWL_X, RIM_Y, 68, 52, 0.35)
    body += f'<path d="M{BOWL_X - 70},{RIM_Y} A70,14 0 0 1 {BOWL_X + 70},{RIM_Y}" fill="none" stroke="{OUTLINE}" stroke-width="8"/>' \
            f'<path d="M{BOWL_X - 70},{RIM_Y} A70,14 0 0 1 {BOWL_X + 70},{RIM_Y}" fill="none" stroke="{L.PALETTE["metal"]}" stroke-width="4"/>'
    return body


def sieve_front():
    body = L.plain(bowl_d(BOWL_X, RIM_Y, 68, 52), "#c9d3dc", 'opacity="0.35"')
    body += mesh(BOWL_X, RIM_Y, 68, 52, 0.55)
    body += f'<path d="{bowl_d(BOWL_X, RIM_Y, 68, 52)}" fill="none" stroke="{OUTLINE}" stroke-width="3"/>'
    # handle to the left and the front half of the rim
    body += L.shape(f"M{BOWL_X - 66},{RIM_Y - 4} L14,{RIM_Y - 22} Q4,{RIM_Y - 18} 8,{RIM_Y - 10} "
                    f"L{BOWL_X - 64},{RIM_Y + 6} Z", L.PALETTE["orange"], 3)
    body += L.ellipse(18, RIM_Y - 16, 4, 3, "#ffffff", 0, 'opacity="0.8"')
    body += f'<path d="M{BOWL_X - 70},{RIM_Y} A70,14 0 0 0 {BOWL_X + 70},{RIM_Y}" fill="none" stroke="{OUTLINE}" stroke-width="9"/>' \
            f'<path d="M{BOWL_X - 70},{RIM_Y} A70,14 0 0 0 {BOWL_X + 70},{RIM_Y}" fill="none" stroke="{L.PALETTE["metal"]}" stroke-width="5"/>' \
            f'<path d="M{BOWL_X - 50},{RIM_Y + 9} A70,14 0 0 0 {BOWL_X - 10},{RIM_Y + 14}" fill="none" stroke="#ffffff" stroke-width="2"/>'
    return body


def tile_jar():
    defs, body = jar_back()
    return L.tile_doc(L.fit(body + jar_front(), JW, JH, (24, 16, 92, 104)), defs=defs, accent="#9fd8f2")


def tile_sieve():
    return L.tile_doc(L.fit(sieve_back() + sieve_front(), SW, SH, (10, 26, 120, 88)), accent="#c8d2da")


def images():
    yield "jar-back.png", jar_back_doc()
    yield "jar-front.png", L.doc(JW, JH, jar_front())
    yield "empty-jar.png", empty_jar()
    yield "cabbige-water-fill.png", fill(L.CABBAGE)
    yield "cabbige-water-top.png", top(L.CABBAGE, 200, 40, 0.31, 0.48, 0.8)
    for k, c in enumerate(COLOURS):
        yield f"colorful-water-fill{k}.png", fill(c, half=True, gid=f"cw{k}")
        yield f"colorful-water-top{k}.png", top(c, 160, 30, 0.31, 0.48, 0.99)
    yield "sieve-back.png", L.doc(SW, SH, sieve_back())
    yield "sieve-front.png", L.doc(SW, SH, sieve_front())
    yield "move_sieve.png", L.doc(SW, SH, sieve_back() + sieve_front())
    yield "BtnJar.png", tile_jar()
    yield "BtnSieve.png", tile_sieve()
