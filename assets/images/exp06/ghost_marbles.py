"""The ghost marbles scene: glass bowl and its layers, jelly marbles, jar, jug and stream, clock and hands, spoon,
atomic glow dropper and drop, ultraviolet light, and the seven panel thumbnails.

Sizes (points; every tool is centred on its position unless said):
- Bowl "Phase_6_Tool_Move_1.png" 330 x 170, a wide glass bowl (its front, see-through), centred at (520, 250).
  The 35 marbles are its children at 58-277 x 30-113 bowl points, so the bowl is drawn that wide down low.
- "Phase_6_Bowl_Back.png", "Phase_6_Bowl_Shadow.png", "Phase_6_Water-fill-.png", "Phase_6_Water-top.png",
  "Phase_6_Water_Yellow.png" and "Water_Yellow-wothout-glow.png" share the bowl's canvas: each belongs at the
  bowl's middle (the back on the bowl's position, the top at the back's middle). The water fills the bowl to
  125 up (design y 290), above the marbles; the water is see-through so the marbles show until they fade.
- Marble "Phase_6_jelly-small.png": 26 x 26 (the marbles sit about 20 apart).
- Jar "Phase_6_Tool_Move_2.png": 334 x 250, the glass drawn from x 82 to 252 and up to 215, around the five rows
  of marbles placed at 105-230 x 70-150 jar points; "Phase_6_Jar_Top.png" (the lid) and "Phase_6_Jar_Shadow.png"
  share that canvas (at the jar's middle). Turned 110 degrees its mouth points down towards the bowl.
- Jug "Phase_6_Tool_Move_3.png" 200 x 180; turned 45 degrees at (706, 520) its spout is at (583, 510).
  Water stream "Phase_6_fall-1..3.png": 120 x 230 centred at (545, 401), from that spout to the bowl's water;
  1 starting, 2 longer, 3 full (played 1, 2, 2, 3, 3, 3, 2, 2, 1).
- Clock "Phase_6_Tool_Move_4.png" 220 x 260, an alarm clock: bells on top, so its face's centre is 20 below the
  picture's middle, where the minute hand turns. "Phase_6_Minute.png" 16 x 145 turns about 0.44 of its height
  (a short tail below). "Phase_6_Hour_Second.png" shares the clock's canvas.
- Spoon "Phase_6_Tool_Move_5.png" 200 x 240, held at (0.7, 1): dipped to (730, 480) its bowl is at (620, 260),
  in the water.
- Dropper "Phase_6_Tool_Move_6.png" 200 x 120, slanting, its tip 80 left of and 40 below the middle: at (620, 510)
  the tip is where the yellow drops start (540, 470). "Phase_6_Yellow-drop.png" 20 x 30, hung by its top.
- Ultraviolet light "Phase_6_Tool_Move_7.png" 160 x 300: the lamp in the upper part shining a violet beam
  downwards; at (533, 236) the beam fills the bowl.
- Thumbnails "Phase_6_Panel_Tool_Thumb_1..7.png": 140 x 140 tiles in the panel column at x 80.
"""
import math
import re

import lab_tools_a as L
from lab_tools_a import OUTLINE

BW, BH = 330, 170
WATER_UP = 125
MARBLE = "#f27fc8"
GLOW_GREEN = "#d9ff4a"
UV = "#8f5cff"


def Y(y, h=BH):
    return h - y


def bowl_outline():
    return (f"M6,{Y(150)} Q12,{Y(40)} 52,{Y(12)} Q70,{Y(4)} 100,{Y(4)} L230,{Y(4)} Q260,{Y(4)} 278,{Y(12)} "
            f"Q318,{Y(40)} 324,{Y(150)} Z")


def inside_clip(cid):
    return (f'<clipPath id="{cid}"><path d="M12,{Y(148)} Q18,{Y(44)} 56,{Y(18)} Q72,{Y(10)} 100,{Y(10)} L230,{Y(10)} '
            f'Q258,{Y(10)} 274,{Y(18)} Q312,{Y(44)} 318,{Y(148)} Z"/></clipPath>')


def bowl_front():
    defs = L.glass_defs("bf")
    body = L.shape(bowl_outline(), "url(#bf)", L.OW, 'fill-opacity="0.35"')
    body += f'<path d="M6,{Y(150)} A159,18 0 0 0 324,{Y(150)}" fill="none" stroke="{OUTLINE}" stroke-width="4"/>'
    body += L.plain(f"M26,{Y(130)} Q30,{Y(60)} 58,{Y(30)} Q40,{Y(70)} 40,{Y(130)} Z", "#ffffff", 'opacity="0.6"')
    body += L.plain(f"M300,{Y(128)} Q296,{Y(60)} 270,{Y(28)} Q288,{Y(70)} 290,{Y(128)} Z", "#5a86a8", 'opacity="0.18"')
    return L.doc(BW, BH, body, defs)


def bowl_back():
    body = L.plain(bowl_outline(), "#d7eef7", 'opacity="0.45"')
    body += L.ellipse(165, Y(150), 159, 18, "#eaf8fd", 3, 'opacity="0.9"')
    return L.doc(BW, BH, body)


def bowl_shadow():
    return L.doc(BW, BH, L.ellipse(165, Y(4), 130, 6, OUTLINE, 0, 'opacity="0.22"'))


def bowl_water(color, opacity, cid, glow=False):
    defs = inside_clip(cid) + L.liquid_defs(cid + "g", color)
    body = ""
    if glow:
        defs += (f'<filter id="{cid}b" x="-20%" y="-40%" width="140%" height="180%">'
                 f'<feGaussianBlur stdDeviation="8"/></filter>')
        body += (f'<g filter="url(#{cid}b)" opacity="0.9"><rect x="20" y="{Y(WATER_UP) - 6}" width="290" '
                 f'height="{WATER_UP}" rx="40" fill="{GLOW_GREEN}"/></g>')
    body += (f'<g clip-path="url(#{cid})"><rect x="0" y="{Y(WATER_UP)}" width="{BW}" height="{WATER_UP}" '
             f'fill="url(#{cid}g)" opacity="{opacity}"/></g>')
    if glow:
        body += L.ellipse(165, Y(60), 100, 30, "#ffffff", 0, 'opacity="0.35"')
    return L.doc(BW, BH, body, defs)


def water_top():
    return L.doc(BW, BH, L.surface(165, Y(WATER_UP), 150, 14, L.WATER, 0.8))


def marble():
    body = L.ellipse(13, 13, 11, 11, MARBLE, 2.5, 'fill-opacity="0.9"')
    body += L.ellipse(13, 15, 7, 6, L.lighter(MARBLE, 0.35), 0, 'opacity="0.7"')
    body += L.ellipse(9, 9, 3.5, 2.5, "#ffffff", 0, 'opacity="0.95"')
    return L.doc(26, 26, body)


# ---------------------------------------------------------------- jar

JW, JH = 334, 250


def jar_outline():
    return (f"M92,{JH - 212} Q84,{JH - 200} 84,{JH - 180} L84,{JH - 56} Q84,{JH - 40} 100,{JH - 40} L234,{JH - 40} "
            f"Q250,{JH - 40} 250,{JH - 56} L250,{JH - 180} Q250,{JH - 200} 242,{JH - 212} Z")


def jar_front():
    defs = L.glass_defs("jf")
    body = L.shape(jar_outline(), "url(#jf)", L.OW, 'fill-opacity="0.4"')
    body += L.gloss(96, JH - 190, 10, 120, 0.6)
    body += L.plain(f"M236,{JH - 190} L246,{JH - 184} L246,{JH - 60} L236,{JH - 54} Z", "#5a86a8", 'opacity="0.15"')
    return L.doc(JW, JH, body, defs)


def jar_lid():
    body = L.rrect(86, JH - 240, 162, 30, 8, "#f7923a", L.OW)
    body += L.line([(98, JH - 230), (236, JH - 230)], "#ffffff", 3, 'opacity="0.6"')
    for x in range(104, 240, 16):
        body += L.line([(x, JH - 222), (x, JH - 214)], OUTLINE, 2, 'opacity="0.4"')
    return L.doc(JW, JH, body)


def jar_shadow():
    return L.doc(JW, JH, L.ellipse(167, JH - 40, 92, 7, OUTLINE, 0, 'opacity="0.22"'))


# ---------------------------------------------------------------- jug and stream

def jug_doc():
    defs, body = L.jug(0, 6, 10, water_y=60, gid="j6", cid="j6c")
    return L.doc(200, 180, body, defs)


def fall(grow):
    curve = L.bezier((98, 6), (80, 20), (56, 90), (55, 224))
    return L.doc(120, 230, L.stream(curve, 16, L.WATER, grow, taper=0.75))


# ---------------------------------------------------------------- clock

CW, CH = 220, 260
FACE = (110, 150)


def clock_doc():
    cx, cy = FACE
    b = ""
    for s in (-1, 1):
        b += L.line([(cx + s * 52, cy + 76), (cx + s * 66, cy + 104)], OUTLINE, 10)
        b += L.ellipse(cx + s * 62, cy - 82, 30, 20, "#ffd36b", L.OW, f'transform="rotate({s * 30} {cx + s * 62} {cy - 82})"')
    b += L.line([(cx, cy - 96), (cx, cy - 112)], OUTLINE, 6)
    b += L.ellipse(cx, cy - 114, 9, 6, "#ffd36b", 3)
    b += L.ellipse(cx, cy, 92, 92, "#e8453c", L.OW)
    b += L.ellipse(cx, cy, 76, 76, "#fffaf0", 3)
    for k in range(12):
        a = math.radians(k * 30)
        r1, r2 = (60, 70) if k % 3 else (54, 70)
        b += L.line([(cx + r1 * math.sin(a), cy - r1 * math.cos(a)), (cx + r2 * math.sin(a), cy - r2 * math.cos(a))],
                    OUTLINE, 5 if k % 3 == 0 else 3)
    b += L.gloss(cx - 70, cy - 50, 10, 40, 0.5)
    return L.doc(CW, CH, b)


def minute_hand():
    w, h = 16, 145
    pivot = h - 0.44 * h
    b = L.shape(f"M8,6 L12,{pivot} L8,{pivot + 14} L4,{pivot} Z", "#3b6fe0", 2.5)
    return L.doc(w, h, b)


def hour_second():
    cx, cy = FACE
    b = L.shape(f"M{cx - 5},{cy} L{cx},{cy - 4} L{cx + 44},{cy - 2} L{cx + 44},{cy + 2} L{cx},{cy + 4} Z", OUTLINE, 2)
    b += L.line([(cx - 10, cy + 14), (cx + 30, cy - 58)], "#e8453c", 2.5)
    b += L.ellipse(cx, cy, 7, 7, "#e8453c", 2.5)
    return L.doc(CW, CH, b)


# ---------------------------------------------------------------- spoon, dropper, drop, UV light

def spoon_doc():
    # handle end at the anchor (140, 0), bowl at (30, 220)
    b = L.shape("M132,4 Q140,-2 146,6 L56,196 L46,190 Z", L.PALETTE["metal"], L.OW)
    b += L.ellipse(36, 212, 26, 18, L.PALETTE["metal"], L.OW, 'transform="rotate(-60 36 212)"')
    b += L.ellipse(36, 212, 18, 11, "#dde3ea", 0, 'transform="rotate(-60 36 212)"')
    b += L.line([(134, 12), (64, 170)], "#ffffff", 3, 'opacity="0.7"')
    return L.doc(200, 240, b)


def dropper_doc():
    ang = math.degrees(math.atan2(100 - 20, 20 - 170))  # direction from the bulb to the tip
    body = (L.shape("M-7,0 L7,0 L5,82 L0,96 L-5,82 Z", "#f7fbe6", 3, 'fill-opacity="0.8"')
            + L.plain("M-4,36 L4,36 L3,82 L0,92 L-3,82 Z", GLOW_GREEN, 'opacity="0.95"')
            + L.shape("M-16,-4 Q-20,-40 0,-48 Q20,-40 16,-4 Z", "#ffd33a", L.OW)
            + L.ellipse(-6, -28, 4, 8, "#ffffff", 0, 'opacity="0.6"'))
    return L.doc(200, 120, L.group(body, f"translate(20,100) rotate({ang - 90:.1f}) translate(0,-96)"))


def yellow_drop():
    return L.doc(20, 30, L.drop(10, 20, 7, GLOW_GREEN, point_up=True, width=2.5))


def uv_light():
    defs = (f'<linearGradient id="uvb" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{UV}" stop-opacity="0.6"/>'
            f'<stop offset="1" stop-color="{UV}" stop-opacity="0.05"/></linearGradient>')
    b = L.plain("M52,104 L108,104 L140,214 L20,214 Z", "url(#uvb)")  # the beam ends at the bowl bottom
    b += L.rrect(56, 4, 48, 74, 12, "#4a4458", L.OW)
    b += L.rrect(100, 30, 10, 18, 3, "#8f5cff", 3)
    b += L.shape("M50,76 L110,76 L118,104 L42,104 Z", "#6b6380", L.OW)
    b += L.ellipse(80, 104, 38, 6, "#c9a8ff", 3)
    b += L.gloss(62, 12, 7, 56, 0.5)
    return L.doc(160, 300, b, defs)


def thumbs():

    def inner(doc):
        return re.search(r"<defs>(.*?)</defs>(.*)</svg>", doc, re.S).groups()

    def t(doc, w, h, accent, box=(14, 16, 112, 104)):
        d, b = inner(doc)
        return L.tile_doc(L.fit(b, w, h, box), defs=d, accent=accent)

    jar = inner(jar_front())
    marbles = "".join(inner(marble())[1].replace("<ellipse", f'<ellipse transform="translate({105 + 20 * i + (5 if j else 0) - 13},'
                                                              f'{JH - 70 - 20 * j - 13})"')
                      for j in range(5) for i in range(7))
    lid = inner(jar_lid())[1]
    jar_tile = L.tile_doc(L.fit(marbles + jar[1] + lid, JW, JH, (6, 14, 128, 108)), defs=jar[0], accent="#f5a3d8")
    bowl = inner(bowl_front())
    bowl_tile = L.tile_doc(L.fit(bowl[1], BW, BH, (10, 30, 120, 80)), defs=bowl[0], accent="#9fd8f2")
    return [bowl_tile, jar_tile, t(jug_doc(), 200, 180, "#8fd0f5"), t(clock_doc(), CW, CH, "#f4a59f"),
            t(spoon_doc(), 200, 240, "#c8d2da"), t(dropper_doc(), 200, 120, "#e6f77a"), t(uv_light(), 160, 300, "#c9a8ff")]


def images():
    yield "Phase_6_Tool_Move_1.png", bowl_front()
    yield "Phase_6_Bowl_Back.png", bowl_back()
    yield "Phase_6_Bowl_Shadow.png", bowl_shadow()
    yield "Phase_6_Water-fill-.png", bowl_water(L.WATER, 0.45, "wf")
    yield "Phase_6_Water-top.png", water_top()
    yield "Phase_6_Water_Yellow.png", bowl_water(GLOW_GREEN, 0.9, "wg", glow=True)
    yield "Water_Yellow-wothout-glow.png", bowl_water("#f2e24a", 0.8, "wy")
    yield "Phase_6_jelly-small.png", marble()
    yield "Phase_6_Tool_Move_2.png", jar_front()
    yield "Phase_6_Jar_Top.png", jar_lid()
    yield "Phase_6_Jar_Shadow.png", jar_shadow()
    yield "Phase_6_Tool_Move_3.png", jug_doc()
    for k, g in ((1, 0.35), (2, 0.7), (3, 1.0)):
        yield f"Phase_6_fall-{k}.png", fall(g)
    yield "Phase_6_Tool_Move_4.png", clock_doc()
    yield "Phase_6_Minute.png", minute_hand()
    yield "Phase_6_Hour_Second.png", hour_second()
    yield "Phase_6_Tool_Move_5.png", spoon_doc()
    yield "Phase_6_Tool_Move_6.png", dropper_doc()
    yield "Phase_6_Yellow-drop.png", yellow_drop()
    yield "Phase_6_Tool_Move_7.png", uv_light()
    for k, t in enumerate(thumbs()):
        yield f"Phase_6_Panel_Tool_Thumb_{k + 1}.png", t
