"""The lava bottle scene: plastic bottle and its layers, funnel, jug, oil bottle, dropper, tablet packet, torch,
their pours and drops, the light flare and the seven panel thumbnails.

Sizes (points; every tool is centred on its position):
- Bottle "Phase_5_Tool_Move_1.png": 120 x 284. Centred at (530, 318) it stands on the desk (bottom at 176) and
  its neck ends at 460, under the funnel; centred at (533, 450) on the torch its bottom meets the torch's top.
  The picture is the bottle's front, see-through.
- The bottle's layers "Phase_5_bottle-shadow.png", "Phase_5_bottle-back-part.png", "Phase_5_plain-water-fill.png",
  "Phase_5_plain-water-top.png", "Phase_5_oil-fill.png", "Phase_5_oil-top.png", "Phase_5_water-fall-from funnel.png"
  and "Phase_5_oil-fall-from funnel.png" share the bottle's 120 x 284 canvas: each is drawn in its place, so it
  belongs at the bottle's origin with anchor (0, 0) (or at the bottle's middle, centred). Water fills from the
  bottom to 300 on screen (the red drops land at 270, in the water), oil from there to 360, under the shoulder.
  The tops are placed at their final level (the oil top ends at the water top's place, 150 higher than it
  starts, so both canvases put their ellipse at its own level).
- Funnel "Phase_5_Tool_Move_2.png" 130 x 120: centred at (532, 480) its spout reaches 40 into the bottle's neck.
  "Phase_5_Tool_Move_2 copy.png" is the funnel's front half on the same canvas, laid over the pours.
- Jug "Phase_5_Tool_Move_3.png" 200 x 180, an empty see-through jug; its water "Phase_5_Tool_Move_Progress_3.png"
  (120 x 150) is stood behind it by its bottom centre 10 left of the jug's middle. Turned 45 degrees at
  (680, 650), its spout comes to (557, 640).
- Water pour "Phase_5_fall-1..3.png": 260 x 240 centred at (645, 630), from that spout into the funnel's mouth;
  1 starting, 2 longer, 3 full (played 1, 2, 3, 2, 1).
- Oil bottle "Phase_5_Tool_Move_4.png": 90 x 220; turned 100 degrees at (690, 641) its mouth comes to (584, 622).
  Oil pour "Phase_5_oil fall-1..3.png": 280 x 200 centred at (668, 553), from that mouth into the funnel.
- Dropper "Phase_5_Tool_Move_5.png": 160 x 160, drawn slanting with the tip up; turned 100 degrees at (600, 600)
  it points down to the left with its tip at (534, 590), where the drops start.
- Red drops "Phase_5_red-drop-on-water-0..4.png": 60 x 70, hung by the top centre: 0 is the falling drop,
  1-4 the drop spreading in the water into a red cloud.
- Packet "Phase_5_Tool_Move_6.png" 140 x 100, the tablet "Phase_5__0001_ALKA--SELTZER.png" 40 x 22 (the disc
  is 34 wide, so it passes the 36-wide neck) comes out at its left end (560, 596).
- Torch "Phase_5_Tool_Move_7.png" / lit "Phase_5_Tool_Move_7off.png" (shown once it is switched on): 90 x 116,
  standing with the lens up; its switch is 33 right of and 11 below the middle, where the hint points.
- Light flare "Phase_5_light-flare.png": 320 x 440, a soft glow centred at (551, 420) around the lit bottle.
- Thumbnails "Phase_5_Panel_Tool_Thumb_1..7.png": 140 x 140 tiles in the panel column at x 80.
"""
import math
import re

import lab_tools_a as L
from lab_tools_a import OUTLINE

BW, BH = 120, 284
PLASTIC = "#e9f6fb"
SEEN_PLASTIC = "#9ccfee"  # the empty bottle drawn on a pale tile or card, where see-through plastic would vanish
WATER_Y = 160    # water surface in the bottle canvas (SVG y): 300 on screen
OIL_Y = 100      # oil surface: 360 on screen
RED = L.RED
# The water is tinted deeper than the house water so that it reads in the see-through bottle and as a stream
# over the pale wall; it stays see-through enough for the red drops behind it.
WATER = L.mix(L.WATER, L.WATER_DARK, 0.55)


def bottle_outline():
    return (f"M38,6 L82,6 L82,14 L78,16 L78,40 Q78,60 104,84 Q110,92 110,110 L110,262 Q110,278 96,278 "
            f"Q86,282 76,276 Q60,284 44,276 Q34,282 24,278 Q10,278 10,262 L10,110 Q10,92 16,84 "
            f"Q42,60 42,40 L42,16 L38,14 Z")


def inner_clip(cid):
    return f'<clipPath id="{cid}"><path d="M16,110 Q16,96 22,90 L98,90 Q104,96 104,110 L104,262 Q104,272 94,272 L26,272 Q16,272 16,262 Z"/></clipPath>'


def bottle_front(fill_opacity=0.22):
    body = L.shape(bottle_outline(), PLASTIC, L.OW, f'fill-opacity="{fill_opacity}"')
    for y in (120, 200):
        body += L.line([(12, y), (108, y)], OUTLINE, 2, 'opacity="0.3"')
    body += L.gloss(20, 104, 10, 150, 0.6) + L.gloss(48, 20, 6, 36, 0.6)
    body += L.plain("M92,104 L104,110 L104,260 L92,266 Z", "#5a86a8", 'opacity="0.12"')
    return L.doc(BW, BH, body)


def bottle_back():
    body = L.plain(bottle_outline(), "#cfe6f0", 'opacity="0.2"')
    return L.doc(BW, BH, body)


def bottle_shadow():
    return L.doc(BW, BH, L.ellipse(60, 279, 56, 5, OUTLINE, 0, 'opacity="0.25"'))


def layer(color, top_y, bottom_y, cid, lid, opacity):
    # see-through enough that the red drops and the bubbles (drawn behind the bottle) show through
    body = inner_clip(cid) + L.liquid_defs(lid, color)
    body += (f'<g clip-path="url(#{cid})"><rect x="0" y="{top_y}" width="{BW}" height="{bottom_y - top_y}" '
             f'fill="url(#{lid})" opacity="{opacity}"/></g>')
    return L.doc(BW, BH, body)


def layer_top(color, y):
    return L.doc(BW, BH, L.surface(60, y, 44, 6, color))


def funnel_stream(color):
    curve = [(60, 30 + i * 12) for i in range(21)]
    return L.doc(BW, BH, L.stream(curve, 10, color, 1.0, taper=0.9))


# ---------------------------------------------------------------- funnel

FUN_W, FUN_H = 130, 120


def funnel_back():
    b = L.shape("M6,14 Q65,34 124,14 L74,72 L74,116 Q65,120 56,116 L56,72 Z", "#ffb25c", L.OW)
    b += L.ellipse(65, 14, 59, 10, "#e07a2a", L.OW)
    return b


def funnel_front():
    b = L.plain("M8,16 Q65,34 122,16 L74,72 L74,116 Q65,120 56,116 L56,72 Z", "#ffb25c", 'opacity="0.9"')
    b += f'<path d="M6,14 A59,10 0 0 0 124,14" fill="none" stroke="{OUTLINE}" stroke-width="4"/>'
    b += f'<path d="M6,14 L56,72 L56,116 Q65,120 74,116 L74,72 L124,14" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
    b += L.line([(24, 26), (58, 66)], "#ffffff", 5, 'opacity="0.6"')
    return b


# ---------------------------------------------------------------- jug and its water

def jug_doc():
    defs, body = L.jug(0, 6, 10, water_y=None, gid="j5", cid="j5c")
    return L.doc(200, 180, body, defs)


def jug_water():
    # 120 x 150, stood at (90, 0) of the jug: the inside is 32-156 wide at the bottom, 10 up
    w, h = 120, 150
    d = f"M4,{h - 120} L{w - 2},{h - 120} L{w},{h - 22} Q{w - 2},{h - 10} {w - 10},{h - 10} L12,{h - 10} Q4,{h - 10} 4,{h - 22} Z"
    body = L.liquid(d, WATER, "jw", 0.9) + L.ellipse(w / 2, h - 120, w / 2 - 3, 5, L.lighter(WATER, 0.4), 0)
    return L.doc(w, h, body, L.liquid_defs("jw", WATER))


def pour(w, h, start, end, color, grow, width=14):
    (sx, sy), (ex, ey) = start, end
    curve = L.bezier((sx, sy), (sx - 12, sy + (ey - sy) * 0.2), (ex + 2, sy + (ey - sy) * 0.6), (ex, ey))
    return L.doc(w, h, L.stream(curve, width, color, grow, taper=0.8))


# ---------------------------------------------------------------- oil bottle, dropper, packet, torch

def oil_bottle_doc():
    b = L.shape("M30,28 L60,28 L60,50 Q84,64 84,92 L84,206 Q84,216 74,216 L16,216 Q6,216 6,206 L6,92 "
                "Q6,64 30,50 Z", "#fff3cf", L.OW, 'fill-opacity="0.9"')
    b += L.plain("M10,96 L80,96 L80,206 Q80,212 74,212 L16,212 Q10,212 10,206 Z", L.OIL, 'opacity="0.9"')
    b += L.rrect(14, 120, 62, 60, 10, "#4cba4f", 3)
    b += L.shape("M32,160 Q44,130 60,144 Q56,162 32,160 Z", "#ffe27a", 2.5)
    b += L.rrect(28, 4, 34, 26, 6, "#e8453c", 3)
    b += L.gloss(14, 70, 7, 120, 0.6)
    return L.doc(90, 220, b)


def dropper_body():
    # tip at (81.6, 13.3); bulb down to the right
    b = L.group(
        L.shape("M-7,0 L7,0 L5,82 L0,96 L-5,82 Z", "#e9f6fb", 3, 'fill-opacity="0.8"')
        + L.plain("M-4,40 L4,40 L3,82 L0,92 L-3,82 Z", RED, 'opacity="0.85"')
        + L.shape("M-14,-4 L14,-4 L14,4 L-14,4 Z", "#3b3355", 0)
        + L.shape("M-16,-4 Q-20,-40 0,-48 Q20,-40 16,-4 Z", RED, L.OW)
        + L.ellipse(-6, -28, 4, 8, "#ffffff", 0, 'opacity="0.6"'),
        "translate(81.6,13.3) rotate(157.5) translate(0,-96)")
    return b


def tablet_body(cx, cy, w=34):
    return (L.ellipse(cx, cy + 3, w / 2, 6, "#dfe6ee", 3) + L.ellipse(cx, cy, w / 2, 6, "#ffffff", 3)
            + L.line([(cx - w / 2 + 6, cy), (cx + w / 2 - 6, cy)], "#c9d3e0", 2))


def packet_doc():
    b = L.shape("M30,20 L132,14 Q138,14 138,22 L136,80 Q136,88 128,88 L32,86 L24,76 L30,66 L22,56 L30,46 L22,36 Z",
                "#bcc6d2", L.OW)
    b += L.plain("M44,30 L124,26 L124,74 L44,76 Z", "#3b6fe0", 'opacity="0.9"')
    b += L.ellipse(84, 50, 18, 14, "#ffffff", 0, 'opacity="0.9"')
    b += L.ellipse(84, 50, 9, 9, "#8fd0f5", 0)
    b += tablet_body(28, 50)
    b += L.line([(40, 22), (128, 18)], "#ffffff", 3, 'opacity="0.7"')
    return L.doc(140, 100, b)


def torch_doc(lit):
    b = ""
    if lit:
        b += L.ellipse(45, 10, 40, 12, L.GLOW, 0, 'opacity="0.6"')
    b += L.shape("M6,10 L84,10 L74,44 L16,44 Z", "#ff9d3a", L.OW)
    b += L.ellipse(45, 10, 39, 8, "#fff7c8" if lit else "#cfe3ee", 3)
    if lit:
        b += L.ellipse(45, 10, 24, 4, "#ffffff", 0)
    b += L.rrect(16, 42, 58, 70, 10, "#ffb25c", L.OW)
    b += L.rrect(74, 60, 12, 20, 4, "#ff5a4f" if lit else "#8d87a0", 3)
    b += L.rrect(76, 62 if lit else 70, 8, 8, 2, "#ffffff", 0)
    for y in (54, 96):
        b += L.line([(20, y), (70, y)], OUTLINE, 2.5, 'opacity="0.35"')
    b += L.gloss(22, 50, 7, 56, 0.55)
    return L.doc(90, 116, b)


def light_flare():
    defs = ('<radialGradient id="fl" cx="0.5" cy="0.55" r="0.5">'
            f'<stop offset="0" stop-color="#ffffff" stop-opacity="0.85"/>'
            f'<stop offset="0.35" stop-color="{L.GLOW}" stop-opacity="0.55"/>'
            f'<stop offset="1" stop-color="{L.GLOW}" stop-opacity="0"/></radialGradient>')
    body = '<ellipse cx="160" cy="220" rx="158" ry="218" fill="url(#fl)"/>'
    for a in range(0, 360, 30):
        x, y = 160 + 150 * math.cos(math.radians(a)), 220 + 200 * math.sin(math.radians(a))
        body += L.line([(160 + 60 * math.cos(math.radians(a)), 220 + 80 * math.sin(math.radians(a))), (x, y)],
                       "#fff7c8", 6, 'opacity="0.35"')
    return L.doc(320, 440, body, defs)


def red_drop(k):
    w, h = 60, 70
    if k == 0:
        return L.doc(w, h, L.drop(30, 16, 8, RED, point_up=True))
    # the drop sinks into the water and spreads into a soft red cloud
    blobs = {1: [(30, 14, 9, 7)], 2: [(30, 18, 12, 9), (24, 30, 6, 6)],
             3: [(30, 22, 17, 12), (20, 38, 9, 8), (40, 40, 8, 7)], 4: [(30, 26, 24, 16), (16, 46, 12, 10), (44, 48, 12, 9)]}[k]
    op = {1: 1.0, 2: 1.0, 3: 0.95, 4: 0.85}[k]
    body = "".join(L.ellipse(x, y, rx, ry, "#d8262a", 2, f'opacity="{op}" stroke-opacity="0.5"') for x, y, rx, ry in blobs)
    body += L.ellipse(blobs[0][0] - 3, blobs[0][1] - 3, blobs[0][2] * 0.35, blobs[0][3] * 0.3, "#ff9a92", 0, 'opacity="0.8"')
    return L.doc(w, h, body)


# ---------------------------------------------------------------- thumbnails

def thumbs():

    def inner(doc):
        return re.search(r"<defs>(.*?)</defs>(.*)</svg>", doc, re.S).groups()

    out = []
    # the empty bottle on its tile: a pale blue plastic with a darker rim, so that it does not vanish on cream
    d, b = inner(bottle_front(0.9).replace(f'fill="{PLASTIC}"', f'fill="{SEEN_PLASTIC}"', 1))
    out.append(L.tile_doc(L.fit(b, BW, BH, (26, 14, 88, 108)), defs=d, accent="#6fb8e0"))
    out.append(L.tile_doc(L.fit(funnel_back() + funnel_front(), FUN_W, FUN_H, (16, 20, 108, 100)), accent="#ffc27a"))
    defs, body = L.jug(0, 6, 10, water_y=60, gid="t5", cid="t5c")
    out.append(L.tile_doc(L.fit(body, 200, 180, (16, 22, 108, 96)), defs=defs, accent="#8fd0f5"))
    d, b = inner(oil_bottle_doc())
    out.append(L.tile_doc(L.fit(b, 90, 220, (30, 14, 80, 108)), defs=d, accent="#f7cf6b"))
    out.append(L.tile_doc(L.fit(L.group(dropper_body(), "rotate(-20 80 80)"), 160, 160, (16, 14, 108, 108)), accent="#f4a59f"))
    d, b = inner(packet_doc())
    out.append(L.tile_doc(L.fit(b, 140, 100, (12, 24, 116, 90)), defs=d, accent="#9fc4f0"))
    d, b = inner(torch_doc(False))
    out.append(L.tile_doc(L.fit(b, 90, 116, (24, 14, 92, 108)), defs=d, accent="#ffc27a"))
    return out


def images():
    yield "Phase_5_Tool_Move_1.png", bottle_front()
    yield "Phase_5_bottle-back-part.png", bottle_back()
    yield "Phase_5_bottle-shadow.png", bottle_shadow()
    yield "Phase_5_plain-water-fill.png", layer(WATER, WATER_Y, 272, "wc", "wl", 0.7)
    yield "Phase_5_plain-water-top.png", layer_top(WATER, WATER_Y)
    yield "Phase_5_oil-fill.png", layer(L.OIL, OIL_Y, WATER_Y + 2, "oc", "ol", 0.6)
    yield "Phase_5_oil-top.png", layer_top(L.OIL, OIL_Y)
    yield "Phase_5_water-fall-from funnel.png", funnel_stream(WATER)
    yield "Phase_5_oil-fall-from funnel.png", funnel_stream(L.OIL)
    yield "Phase_5_Tool_Move_2.png", L.doc(FUN_W, FUN_H, funnel_back() + funnel_front())
    yield "Phase_5_Tool_Move_2 copy.png", L.doc(FUN_W, FUN_H, funnel_front())
    yield "Phase_5_Tool_Move_3.png", jug_doc()
    yield "Phase_5_Tool_Move_Progress_3.png", jug_water()
    # the stream ends inside the funnel's mouth, under its front half (laid over the pour), so that it never
    # stops in the air; frame 1 is the stream starting, 2 and 3 reach the funnel, 3 the fullest
    for k, g, wd in ((1, 0.5, 14), (2, 1.0, 15), (3, 1.0, 17)):
        yield f"Phase_5_fall-{k}.png", pour(260, 240, (42, 110), (20, 236), WATER, g, wd)
        yield f"Phase_5_oil fall-{k}.png", pour(280, 200, (56, 31), (17, 128), L.OIL, g, wd)
    yield "Phase_5_Tool_Move_4.png", oil_bottle_doc()
    yield "Phase_5_Tool_Move_5.png", L.doc(160, 160, dropper_body())
    yield "Phase_5_Tool_Move_6.png", packet_doc()
    yield "Phase_5__0001_ALKA--SELTZER.png", L.doc(40, 22, tablet_body(20, 9))
    yield "Phase_5_Tool_Move_7.png", torch_doc(False)
    yield "Phase_5_Tool_Move_7off.png", torch_doc(True)
    yield "Phase_5_light-flare.png", light_flare()
    for k in range(5):
        yield f"Phase_5_red-drop-on-water-{k}.png", red_drop(k)
    for k, t in enumerate(thumbs()):
        yield f"Phase_5_Panel_Tool_Thumb_{k + 1}.png", t
