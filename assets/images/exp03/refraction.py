"""Paper, pencil, arrow, glass and water of the light refraction scene, and its three tray buttons.

Sizes (points):
- Glass back / front / "Move_Glass.png": 200 x 314, a tumbler centred at (551, 245): its bottom is then at 88
  (the drop place) and its rim at 402. It widens from 160 at the bottom to 200 at the rim.
- "water-fill.png" and "water_top.png": 190 x 248, stood by their bottom centre at (551, 92) and stretched
  upwards from nothing: the water rises from the glass's inner bottom to 340, and the top picture (the same
  canvas, the surface drawn at its top edge) rides on it. The jug's stream (x 614, down to 247) falls inside.
- Pencil "Move_Pencil.png": 80 x 197 hung by its top centre (anchor 0.5, 1): the tip is at the bottom centre,
  197 below the points the pencil is moved through (439-452), so it draws at y 227-256 on the paper.
- Arrow frames "Arrow Animation1..5.png" and "Arrow_Dotted.png": 240 x 120 centred at (551, 245). The arrow is
  drawn where the pencil tip goes: the shaft from x 539 to 605 at y 244, barbs towards (582, 256) and (585, 228).
  Flipped, it mirrors about the glass's axis, as the water shows it. Frames: 1 a dot, 2 half the shaft, 3 the
  shaft, 4 and the upper barb, 5 the whole arrow.
- Paper "Move_Paper.png": 300 x 230, a sheet standing behind the glass (centred at (565, 230)) with the arrow's
  place in its middle.
"""
import math
import re

import lab_tools_a as L
from lab_tools_a import OUTLINE

GW, GH = 200, 314
INK = "#2f4fb5"


def glass_outline(w=GW, h=GH):
    return f"M2,4 L{w - 2},4 L{w - 20},{h - 10} Q{w - 22},{h - 2} {w - 32},{h - 2} L32,{h - 2} Q22,{h - 2} 20,{h - 10} Z"


def glass_back():
    defs = L.glass_defs("gb")
    body = L.shape(glass_outline(), "url(#gb)", L.OW, 'fill-opacity="0.75"')
    body += L.ellipse(100, 6, 97, 9, "#eaf8fd", 3, 'opacity="0.8"')
    return defs, body


def glass_front():
    body = f'<path d="{glass_outline()}" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
    body += f'<path d="M3,6 A97,9 0 0 0 197,6" fill="none" stroke="{OUTLINE}" stroke-width="4"/>'
    body += f'<path d="M26,{GH - 14} Q100,{GH - 4} 174,{GH - 14}" fill="none" stroke="{OUTLINE}" stroke-width="2.5" opacity="0.5"/>'
    body += L.plain(f"M14,22 L32,22 L44,{GH - 30} L34,{GH - 30} Z", "#ffffff", 'opacity="0.55"')
    body += L.plain(f"M{GW - 30},24 L{GW - 14},24 L{GW - 30},{GH - 26} L{GW - 40},{GH - 26} Z", "#5a86a8", 'opacity="0.15"')
    return body


def glass_back_doc():
    defs, body = glass_back()
    return L.doc(GW, GH, body, defs)


def move_glass():
    defs, body = glass_back()
    return L.doc(GW, GH, body + glass_front(), defs)


FW, FH = 190, 248


def water_fill():
    # inside of the tumbler: 152 wide at the bottom, 190 at 248 up
    d = f"M0,0 L{FW},0 L{FW - 19},{FH - 8} Q{FW - 21},{FH} {FW - 30},{FH} L30,{FH} Q21,{FH} 19,{FH - 8} Z"
    body = L.liquid(d, L.WATER, "wfl", 0.6)
    body += L.plain(f"M10,14 L22,14 L34,{FH - 20} L26,{FH - 20} Z", "#ffffff", 'opacity="0.3"')
    return L.doc(FW, FH, body, L.liquid_defs("wfl", L.WATER))


def water_top():
    return L.doc(FW, FH, L.surface(FW / 2, 10, FW / 2 - 1, 9, L.WATER, 0.85))


# ---------------------------------------------------------------- arrow

AW, AH = 240, 120
SHAFT = [(108, 61), (140, 61), (174, 61)]
UPPER = [(174, 61), (151, 49)]
LOWER = [(174, 61), (154, 77)]


def stroke(points, color=INK, width=8, extra=""):
    return L.line(points, color, width, extra)


def arrow_frame(k):
    b = ""
    if k == 1:
        b = L.ellipse(108, 61, 4.5, 4.5, INK, 0)
    if k >= 2:
        b += stroke(SHAFT[:2] if k == 2 else SHAFT)
    if k >= 4:
        b += stroke(UPPER)
    if k >= 5:
        b += stroke(LOWER)
    return L.doc(AW, AH, b)


def arrow_dotted():
    dots = 'stroke-dasharray="1 11" opacity="0.85"'
    b = stroke(SHAFT, "#7d8aa6", 7, dots) + stroke(UPPER, "#7d8aa6", 7, dots) + stroke(LOWER, "#7d8aa6", 7, dots)
    return L.doc(AW, AH, b)


# ---------------------------------------------------------------- pencil and paper

def pencil_body(w=80, h=197):
    # tip at (40, 197), top end at (68, 8): drawn along that axis
    ang = math.degrees(math.atan2(68 - 40, -(8 - 197)))
    b = ""
    body_ = (L.shape("M-9,0 L9,0 L9,150 L0,178 L-9,150 Z", "#ffcf3f", 3)
             + L.plain("M-3,0 L3,0 L3,150 L0,160 L-3,150 Z", "#f5b82a")
             + L.shape("M-9,150 L9,150 L0,178 Z", "#f6d9b0", 3)
             + L.shape("M-3.5,167 L3.5,167 L0,178 Z", INK, 0)
             + L.shape("M-9,-16 L9,-16 L9,0 L-9,0 Z", "#b9c2cc", 3)
             + L.shape("M-9,-30 Q-9,-36 -3,-36 L3,-36 Q9,-36 9,-30 L9,-16 L-9,-16 Z", "#f58fb5", 3))
    b += L.group(body_, f"translate(40,{h - 1}) rotate({ang:.2f}) translate(0,-178)")
    return L.doc(w, h, b)


def paper_body(w=300, h=230):
    b = L.plain(f"M20,{h - 16} L{w - 20},{h - 16} L{w - 4},{h - 2} L4,{h - 2} Z", "#3b3355", 'opacity="0.15"')
    b += L.shape(f"M14,10 L{w - 14},6 L{w - 10},{h - 14} L10,{h - 10} Z", L.PALETTE["paper"], L.OW)
    b += L.plain(f"M{w - 40},7 L{w - 14},6 L{w - 12},{h - 40} Z", "#e9e1cc", 'opacity="0.8"')
    for y in range(40, h - 20, 34):
        b += L.line([(30, y), (w - 30, y - 2)], "#bfd8ee", 2, 'opacity="0.8"')
    return b


def tile_glass():
    defs, body = glass_back()
    return L.tile_doc(L.fit(body + glass_front(), GW, GH, (24, 16, 92, 106)), defs=defs, accent="#9fd8f2")


def tile_pencil():
    pen = pencil_body()
    inner = re.search(r"</defs>(.*)</svg>", pen, re.S).group(1)
    return L.tile_doc(L.group(inner, "translate(70,16) rotate(30) scale(0.55) translate(-40,0)"), accent="#ffd36b")


def images():
    yield "Glass-Back5.png", glass_back_doc()
    yield "glass-front.png", L.doc(GW, GH, glass_front())
    yield "Move_Glass.png", move_glass()
    yield "water-fill.png", water_fill()
    yield "water_top.png", water_top()
    for k in range(1, 6):
        yield f"Arrow Animation{k}.png", arrow_frame(k)
    yield "Arrow_Dotted.png", arrow_dotted()
    yield "Move_Pencil.png", pencil_body()
    yield "Move_Paper.png", L.doc(300, 230, paper_body())
    yield "BtnPaper.png", L.tile_doc(L.fit(paper_body(), 300, 230, (16, 20, 108, 100)), accent="#bfd8ee")
    yield "BtnPencil.png", tile_pencil()
    yield "BtnGlass.png", tile_glass()
