"""Glasses, water, oil, green colour and the plastic card of the oil and water swap scene, and its tray buttons.

Sizes (points, y upwards inside a picture; the liquids are children placed in the glass's own points):
- Glass "..._glass-before-filling.png" (body, also the drag image) and "..._glass-after-filling.png" (its front,
  laid over the liquids): 150 x 240, stood by the bottom centre. 240 high makes the turned-over water glass,
  moved to y 650, stand rim on rim on the oil glass (rims at 410 and 407), with the card between them.
- Water / oil bars "..._simple water fill.png", "..._fill-oil.png": 140 x 210 centred in the glass, so they fill
  from the inner bottom (15) to 225.
- Tops "..._simple-water-top.png", "..._top-oil.png": 140 x 214. They start centred 200 below the glass's middle
  and rise to 130 up; the ellipse is drawn 95 above the picture's middle, so on the way it runs from the inner
  bottom (15) to the full level (225) together with the bar.
- "..._green-water-fill_FULL.png": 140 x 252, stood by its bottom centre 130 (water glass) or 140 (oil glass)
  below the glass's middle; the green water is drawn from 28 to 244 up, which fills the glass nearly to the rim.
- Card "..._card-board.png": 180 x 50, the sheet drawn 7 above the picture's middle: centred 15 under the water
  glass's rim it lies on the rim, and as the loose card at (437, 401) it sits between the two rims.
- Oil bottle "..._oil-bottle.png": 320 x 270, stood by its bottom centre at (312, 372) and drawn tipped, pouring:
  its mouth is 150 right of and 121 above that point, where the oil stream hangs.
- Oil stream "..._fall0/1/2.png": 60 x 316 hung at the mouth (462, 493), down to the oil glass's inner bottom;
  0 empty, 1 starting, 2 full.
- Colour bottle "..._bottle.png": 160 x 130, stood by its bottom centre at (739, 435), tipped so its nozzle is
  55 left of that point, where the green drops start (684, 435). "..._drop.png" 22 x 32.
"""
import math

import lab_tools_a as L
from lab_tools_a import OUTLINE

P = "Phase4_Oil_And_Water_Transposition_"
GW, GH = 150, 240
GREEN = L.GREEN
CARD = "#8fdc8a"


def Y(y, h=GH):
    return h - y


def glass_outline():
    return f"M2,{Y(238)} L148,{Y(238)} L138,{Y(8)} Q136,{Y(1)} 128,{Y(1)} L22,{Y(1)} Q14,{Y(1)} 12,{Y(8)} Z"


def glass_body():
    defs = L.glass_defs("og")
    body = L.shape(glass_outline(), "url(#og)", L.OW, 'fill-opacity="0.75"')
    body += L.ellipse(75, Y(236), 72, 7, "#eaf8fd", 3, 'opacity="0.8"')
    return defs, body


def glass_front():
    body = f'<path d="{glass_outline()}" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
    body += f'<path d="M3,{Y(236)} A72,7 0 0 0 147,{Y(236)}" fill="none" stroke="{OUTLINE}" stroke-width="4"/>'
    body += f'<path d="M16,{Y(15)} Q75,{Y(6)} 134,{Y(15)}" fill="none" stroke="{OUTLINE}" stroke-width="2.5" opacity="0.5"/>'
    body += L.plain(f"M12,{Y(222)} L26,{Y(222)} L32,{Y(24)} L24,{Y(24)} Z", "#ffffff", 'opacity="0.6"')
    body += L.plain(f"M124,{Y(222)} L138,{Y(222)} L128,{Y(24)} L120,{Y(24)} Z", "#5a86a8", 'opacity="0.15"')
    return body


def glass_before():
    defs, body = glass_body()
    return L.doc(GW, GH, body + glass_front(), defs)


def inner_width(y):
    """Inside width of the glass y points up."""
    return 116 + (y - 15) * (22 / 210)


def bar(color, gid):
    w, h = 140, 210
    top_w, bot_w = inner_width(225), inner_width(15)
    d = (f"M{(w - top_w) / 2:.1f},0 L{(w + top_w) / 2:.1f},0 L{(w + bot_w) / 2:.1f},{h - 8} Q{(w + bot_w) / 2 - 2:.1f},{h} "
         f"{(w + bot_w) / 2 - 10:.1f},{h} L{(w - bot_w) / 2 + 10:.1f},{h} Q{(w - bot_w) / 2 + 2:.1f},{h} {(w - bot_w) / 2:.1f},{h - 8} Z")
    body = L.liquid(d, color, gid, 0.85)
    body += L.gloss(20, 10, 7, h - 30, 0.3)
    return L.doc(w, h, body, L.liquid_defs(gid, color))


def top(color):
    w, h = 140, 214
    return L.doc(w, h, L.surface(w / 2, h / 2 - 95, inner_width(225) / 2, 8, color))


def green_full():
    w, h = 140, 252
    lo, hi = 28, 244    # liquid from 28 to 244 up the picture
    tw, bw = inner_width(236), inner_width(18)
    d = (f"M{(w - tw) / 2:.1f},{h - hi} L{(w + tw) / 2:.1f},{h - hi} L{(w + bw) / 2:.1f},{h - lo - 8} "
         f"Q{(w + bw) / 2 - 2:.1f},{h - lo} {(w + bw) / 2 - 10:.1f},{h - lo} L{(w - bw) / 2 + 10:.1f},{h - lo} "
         f"Q{(w - bw) / 2 + 2:.1f},{h - lo} {(w - bw) / 2:.1f},{h - lo - 8} Z")
    body = L.liquid(d, GREEN, "gf", 0.9)
    body += L.gloss(20, h - hi + 10, 7, hi - lo - 30, 0.3)
    return L.doc(w, h, body, L.liquid_defs("gf", GREEN))


def card_body(w=180, h=50):
    cy = h / 2 - 7
    b = L.shape(L.smooth([(8, cy - 4), (80, cy - 9), (150, cy - 13), (172, cy - 2), (174, cy + 4), (100, cy + 9),
                          (30, cy + 13), (8, cy + 2)]), CARD, 3, 'fill-opacity="0.85"')
    b += L.line([(30, cy - 4), (110, cy - 9)], "#ffffff", 3, 'opacity="0.8"')
    return b


def card_tile_body():
    # the plastic card seen from above, bigger on its tile than the thin sheet lying on a glass
    b = L.shape("M22,46 L104,30 Q112,29 114,37 L120,92 Q120,100 112,101 L32,112 Q24,113 22,105 Z", CARD, L.OW,
                'fill-opacity="0.9"')
    b += L.line([(34, 50), (96, 38)], "#ffffff", 4, 'opacity="0.8"') + L.line([(40, 60), (70, 55)], "#ffffff", 3, 'opacity="0.6"')
    return b


def drop():
    return L.doc(22, 32, L.drop(11, 20, 8, GREEN, point_up=True, width=2.5))


# ---------------------------------------------------------------- bottles

def oil_bottle_local():
    """Oil bottle along +x from its base (x 0) to its mouth (x 200), 70 thick."""
    b = L.shape("M0,-34 Q0,-36 6,-36 L120,-36 Q140,-36 152,-16 L176,-12 L176,12 L152,16 Q140,36 120,36 L6,36 "
                "Q0,36 0,30 Z", "#fff3cf", L.OW, 'fill-opacity="0.9"')
    b += L.plain("M4,-6 L120,-6 Q134,-6 146,4 L174,6 L174,10 L152,14 Q140,32 120,32 L4,32 Z", L.OIL, 'opacity="0.9"')
    b += L.rrect(24, -26, 70, 52, 10, "#4cba4f", 3)
    b += L.shape("M46,8 Q58,-20 74,-8 Q70,10 46,8 Z", "#ffe27a", 2.5)
    b += L.rrect(176, -14, 22, 28, 5, "#e8453c", 3)
    b += L.line([(10, -26), (110, -26)], "#ffffff", 4, 'opacity="0.7"')
    return b


def oil_bottle():
    # mouth (x 198 of the local drawing) at 150 right of and 121 above the bottom centre (160, 270)
    ang = 30     # neck 30 degrees below the horizontal
    mx, my = 160 + 150, 270 - 121
    bx, by = mx - 198 * math.cos(math.radians(ang)), my - 198 * math.sin(math.radians(ang))
    return L.doc(320, 270, L.group(oil_bottle_local(), f"translate({bx:.1f},{by:.1f}) rotate({ang})"))


def oil_fall(grow):
    w, h = 60, 316
    curve = L.bezier((w / 2 + 2, 2), (w / 2 - 1, h * 0.3), (w / 2 - 2, h * 0.7), (w / 2 - 1, h - 12))
    return L.doc(w, h, L.stream(curve, 20, L.OIL, grow, taper=0.7))


def colour_bottle_local():
    """A small dropper bottle along +x from its base (x 0) to the nozzle tip (x 110)."""
    b = L.shape("M0,-26 Q0,-28 6,-28 L58,-28 Q70,-28 74,-16 L74,16 Q70,28 58,28 L6,28 Q0,28 0,22 Z", "#eafbe9",
                L.OW, 'fill-opacity="0.9"')
    b += L.plain("M2,-24 L30,-24 L30,24 L2,24 Z", GREEN, 'opacity="0.85"')
    b += L.rrect(14, -18, 36, 36, 8, "#ffffff", 2.5)
    b += L.ellipse(32, 0, 9, 9, GREEN, 2)
    b += L.shape("M74,-12 L92,-8 L110,-2 L110,2 L92,8 L74,12 Z", "#f2f4f7", 3)
    return b


def colour_bottle():
    ang = 160        # nozzle pointing left, 20 degrees below the horizontal
    nx, ny = 80 - 55, 125
    bx, by = nx - 110 * math.cos(math.radians(ang)), ny - 110 * math.sin(math.radians(ang))
    return L.doc(160, 130, L.group(colour_bottle_local(), f"translate({bx:.1f},{by:.1f}) rotate({ang}) scale(1,-1)"))


def tile(body, w, h, accent, box=(16, 16, 108, 104), defs=""):
    return L.tile_doc(L.fit(body, w, h, box), accent=accent, defs=defs)


def tile_jug():
    defs, body = L.jug(0, 10, 16, water_y=66, gid="pj", cid="pjc")
    return L.tile_doc(L.fit(body, 200, 190, (16, 22, 108, 96)), defs=defs, accent="#8fd0f5")


def images():
    defs, body = glass_body()    # the glass tile reuses the body
    yield P + "glass-before-filling.png", glass_before()
    yield P + "glass-after-filling.png", L.doc(GW, GH, glass_front())
    yield P + "simple water fill.png", bar(L.WATER, "sw")
    yield P + "fill-oil.png", bar(L.OIL, "so")
    yield P + "simple-water-top.png", top(L.WATER)
    yield P + "top-oil.png", top(L.OIL)
    yield P + "green-water-fill_FULL.png", green_full()
    yield P + "card-board.png", L.doc(180, 50, card_body())
    yield P + "drop.png", drop()
    yield P + "oil-bottle.png", oil_bottle()
    yield P + "bottle.png", colour_bottle()
    for k, g in enumerate((0.0, 0.4, 1.0)):
        yield P + f"fall{k}.png", oil_fall(g)
    yield P + "PANEL_glass.png", tile(body + glass_front(), GW, GH, "#9fd8f2", defs=defs)
    yield P + "PANEL_jug.png", tile_jug()
    yield P + "PANEL_oil-bottle.png", tile(L.group(oil_bottle_local(), "translate(50,210) rotate(-90)"), 100, 215, "#f7cf6b")
    yield P + "PANEL_green-bottle.png", tile(L.group(colour_bottle_local(), "translate(40,120) rotate(-90)"), 80, 120,
                                             "#9fe39c")
    yield P + "PANEL_card-board.png", L.tile_doc(card_tile_body(), accent="#9fe39c")
