"""The beaker, cellophane, rubber band, stick and pink paper of the air pressure scene, and their tray buttons.

Sizes (points; the beaker's children are placed in the beaker's own points, y upwards from its bottom):
- Beaker 200 x 360, stood by its bottom centre. The cellophane ends up with its bottom at (97, 160) and its
  holes 180-195 above that, i.e. 340-355 up the beaker: so the rim is drawn at 345. The water bar is centred
  80 below the beaker's middle (at 100), so the water picture is 168 x 176 and fills the beaker from its inner
  bottom (12) to 188, about half full.
- "..._Shadow1.png" is the beaker's front glass (highlights, marks, front rim) in the same 200 x 360 canvas,
  laid over the water.
- Cellophane frames "..._PLAST1/2/3.png" share 214 x 205, hung by their bottom centre. Frame 1 is the flat sheet
  on the rim (it is first placed 300 up the beaker); frame 2 lifts and bends it; frame 3 is the sheet draped over
  the beaker top, which lands right when the wrap moves to 160 up: its top at 345, its holes' place 180-195 up.
  214 wide puts the middle hole (110 in wrap points) on the beaker's middle.
- Rubber band half 204 x 28 hangs at 122 up the wrap: around the gathered cellophane just under the rim.
- Full water 168 x 340 centred in the beaker: the water of the upside-down beaker, lying against the mouth
  (158-332 up the picture, the same amount as before).
- Floor water 400 x 100, hung by its top right corner under the tipped beaker's mouth and shown at a quarter
  and half size: the puddle is drawn in the right part, where the drips land.
- Wooden stick 40 x 220, stood by its tip (bottom centre) on the points it punches.
- Pink paper 190 x 80, a sheet that covers the 176-wide mouth; it is also the tray button and drag image, so
  it has no tile (a tile would show on the beaker too).
- Whole rubber band 140 x 140, on a tray tile: the tray button and drag image.
"""
import lab_tools_a as L
from lab_tools_a import OUTLINE

P = "Phase1_water_in_beacker_air_pressure_"
BW, BH = 200, 360
RIM = 345          # rim height in beaker points
X0, X1 = 12, 188   # outer walls
PINK = "#f58fb5"
CELLO = "#e6f6ff"
BAND = "#f26b4a"


def Y(y, h=BH):
    return h - y


def beaker_outline():
    """Closed outline of the beaker body (SVG coordinates of the 200 x 360 canvas)."""
    top = Y(RIM)
    return (f"M{X0},{top} L{X0 + 2},{Y(18)} Q{X0 + 2},{Y(4)} {X0 + 16},{Y(4)} L{X1 - 16},{Y(4)} "
            f"Q{X1 - 2},{Y(4)} {X1 - 2},{Y(18)} L{X1},{top} Z")


def beaker_back(defs_id="bk"):
    defs = L.glass_defs(defs_id)
    body = L.shape(beaker_outline(), f"url(#{defs_id})", L.OW)
    # back half of the rim and a spout on the left
    body += L.ellipse(100, Y(RIM), 90, 11, "#eaf8fd", 3, 'opacity="0.9"')
    body += L.shape(f"M{X0 + 2},{Y(RIM) - 2} Q{X0 - 12},{Y(RIM) - 8} {X0 - 10},{Y(RIM) + 4} Q{X0 - 2},{Y(RIM) + 6} "
                    f"{X0 + 4},{Y(RIM) + 10} Z", "#eaf8fd", 3)
    return defs, body


def beaker_front():
    body = ""
    # front rim arc over the water and the inside
    body += (f'<path d="M{100 - 90},{Y(RIM)} A90,11 0 0 0 {100 + 90},{Y(RIM)}" fill="none" stroke="{OUTLINE}" '
             f'stroke-width="4" stroke-linecap="round"/>')
    body += f'<path d="{beaker_outline()}" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
    # right side shading and highlights
    body += f'<path d="M{X1 - 26},{Y(330)} L{X1 - 24},{Y(20)} Q{X1 - 6},{Y(18)} {X1 - 5},{Y(34)} L{X1 - 3},{Y(332)} Z" ' \
            f'fill="#5a86a8" opacity="0.16"/>'
    body += L.gloss(30, Y(320), 12, 250, 0.7) + L.gloss(50, Y(310), 6, 120, 0.5)
    # graduation marks
    for y in range(60, 320, 50):
        body += L.line([(X1 - 48, Y(y)), (X1 - 20, Y(y))], OUTLINE, 3, 'opacity="0.55"')
        body += L.line([(X1 - 36, Y(y + 25)), (X1 - 20, Y(y + 25))], OUTLINE, 2.5, 'opacity="0.4"')
    return body


def full_beaker():
    defs, body = beaker_back()
    # the empty beaker also carries its front so that it reads as a beaker on its own (the drag image)
    return L.doc(BW, BH, body + beaker_front(), defs)


def shadow():
    return L.doc(BW, BH, beaker_front())


def water_fill():
    w, h = 168, 176
    d = f"M0,0 L{w},0 L{w},{h - 14} Q{w},{h} {w - 14},{h} L14,{h} Q0,{h} 0,{h - 14} Z"
    body = L.liquid(d, L.WATER, "wf")
    body += L.surface(w / 2, 8, w / 2 - 1, 8, L.WATER)
    body += L.gloss(12, 24, 9, h - 44, 0.35)
    return L.doc(w, h, body, L.liquid_defs("wf", L.WATER))


def full_water():
    # the water of the upside-down beaker: against the mouth (the picture's top), its surface facing the bottom
    w, h = 164, 340
    top, bottom = Y(332, h), Y(158, h)
    d = (f"M0,{top} L{w},{top} L{w},{bottom} Q{w * 0.75},{bottom + 8} {w / 2},{bottom} "
         f"Q{w * 0.25},{bottom - 8} 0,{bottom} Z")
    body = L.liquid(d, L.WATER, "fw")
    body += L.line([(6, bottom - 2), (w * 0.25, bottom - 9), (w / 2, bottom - 2), (w * 0.75, bottom + 6), (w - 6, bottom)],
                   L.lighter(L.WATER, 0.5), 5, 'opacity="0.9"')
    body += L.gloss(12, top + 10, 9, bottom - top - 30, 0.35)
    return L.doc(w, h, body, L.liquid_defs("fw", L.WATER))


# ---------------------------------------------------------------- cellophane

CW, CH = 214, 205


def sheen(points):
    return L.line(points, "#ffffff", 4, 'opacity="0.9"')


def plast1():
    cy = Y(46, CH)
    d = L.smooth([(4, cy + 2), (40, cy - 16), (110, cy - 22), (180, cy - 16), (210, cy - 2), (178, cy + 16),
                  (108, cy + 22), (36, cy + 16)])
    body = L.shape(d, CELLO, 3, 'fill-opacity="0.75"')
    body += sheen([(40, cy - 6), (90, cy - 12)]) + sheen([(130, cy + 8), (170, cy + 2)])
    return L.doc(CW, CH, body)


def plast2():
    cy = Y(120, CH)
    d = L.smooth([(8, cy + 40), (30, cy - 6), (110, cy - 24), (188, cy - 6), (206, cy + 42), (176, cy + 26),
                  (110, cy + 34), (40, cy + 26)])
    body = L.shape(d, CELLO, 3, 'fill-opacity="0.75"')
    body += sheen([(40, cy + 4), (90, cy - 10)]) + sheen([(150, cy + 16), (185, cy + 24)])
    return L.doc(CW, CH, body)


def plast3():
    top = Y(187, CH)     # middle of the stretched top (345 up the beaker)
    band = Y(136, CH)    # where the band gathers it
    hem = Y(98, CH)
    cx = 110
    skirt = [(cx - 98, top), (cx - 96, band - 6), (cx - 92, band + 4), (cx - 104, hem - 4), (cx - 84, hem + 4),
             (cx - 60, hem - 2), (cx - 30, hem + 6), (cx, hem), (cx + 30, hem + 6), (cx + 60, hem - 2), (cx + 84, hem + 4),
             (cx + 104, hem - 4), (cx + 92, band + 4), (cx + 96, band - 6), (cx + 98, top)]
    body = L.shape(L.path(skirt), CELLO, 3, 'fill-opacity="0.55"')
    body += L.ellipse(cx, top, 98, 14, CELLO, 3, 'fill-opacity="0.8"')
    body += sheen([(cx - 60, top - 3), (cx - 20, top - 7)]) + sheen([(cx - 80, top + 20), (cx - 82, band - 10)])
    body += sheen([(cx + 70, top + 24), (cx + 72, band - 12)])
    for x in (-70, -35, 0, 35, 70):   # creases below the band
        body += L.line([(cx + x, band + 8), (cx + x * 1.1, hem - 2)], "#9fc3d8", 2, 'opacity="0.8"')
    return L.doc(CW, CH, body)


def rubber_half():
    w, h = 204, 28
    d = f"M3,6 Q{w / 2},{h + 14} {w - 3},6"
    body = (f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="13" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="{BAND}" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="M30,13 Q{w / 2 - 20},{h - 4} {w / 2},{h - 3}" fill="none" stroke="#ffb49e" stroke-width="2"/>')
    return L.doc(w, h, body)


def rubber_full():
    # 140 x 140: the whole band on the tray's tile, like every other tray button; it is also the picture carried
    # to the beaker, where the half band then takes its place
    body = (L.ellipse(70, 64, 46, 28, "none", 0, f'stroke="{OUTLINE}" stroke-width="15"')
            + L.ellipse(70, 64, 46, 28, "none", 0, f'stroke="{BAND}" stroke-width="9"')
            + f'<path d="M34,56 Q48,38 70,36" fill="none" stroke="#ffb49e" stroke-width="3" stroke-linecap="round"/>')
    return L.tile_doc(body, accent="#f7a58f")


def hole():
    # 16 x 10: a punched hole in the cellophane
    return L.doc(16, 10, L.ellipse(8, 5, 6, 3.5, "#2c3b4d", 2, 'stroke-opacity="0.6"')
                 + L.ellipse(6.5, 4, 2, 1, "#ffffff", 0, 'opacity="0.6"'))


def water_drop():
    # 24 x 80, centred on its hole. The wrap is upside down when drops show, so the drop is drawn in the upper
    # half with its point at the middle: on screen it hangs from the hole.
    w, h = 24, 80
    body = L.shape(f"M12,40 Q15,30 15,24 L9,24 Q9,30 12,40 Z", L.WATER, 2)
    body += L.drop(12, 14, 8.5, L.WATER, point_up=False, width=2.5)
    return L.doc(w, h, body)


def floor_water():
    w, h = 400, 100
    d = L.smooth([(130, 52), (170, 22), (260, 10), (360, 16), (396, 44), (380, 78), (300, 92), (200, 90), (140, 78)])
    body = L.shape(d, L.WATER, 3, 'fill-opacity="0.8"')
    body += L.ellipse(90, 66, 18, 8, L.WATER, 3, 'fill-opacity="0.8"') + L.ellipse(58, 78, 8, 4, L.WATER, 2)
    body += L.line([(200, 40), (290, 28)], "#ffffff", 6, 'opacity="0.7"')
    return L.doc(w, h, body)


def stick(w=40, h=220):
    body = L.shape(f"M14,8 Q20,2 26,8 L26,{h - 40} L20,{h - 3} L14,{h - 40} Z", L.PALETTE["wood"], 3)
    body += L.line([(18, 20), (18, h - 50)], L.PALETTE["wood_dark"], 2, 'opacity="0.6"')
    body += L.line([(23, 14), (23, 60)], "#ffffff", 2.5, 'opacity="0.5"')
    return L.doc(w, h, body)


def pink_paper():
    w, h = 190, 80
    body = L.shape(L.smooth([(14, 16), (82, 10), (150, 6), (168, 32), (184, 56), (110, 66), (40, 74), (26, 44)]), PINK, 3)
    body += L.line([(30, 24), (120, 16)], "#ffffff", 4, 'opacity="0.6"')
    body += L.line([(96, 9), (112, 70)], "#e06a98", 2, 'opacity="0.7"')
    return L.doc(w, h, body)


# ---------------------------------------------------------------- tray buttons (140 x 140 tiles)

def _mini_beaker():
    defs, back = beaker_back("tb")
    return defs, back + beaker_front()


def tile_beaker():
    defs, body = _mini_beaker()
    return L.tile_doc(L.fit(body, BW, BH, (20, 16, 100, 104)), defs=defs)


def tile_jug():
    defs, body = L.jug(0, 10, 16, water_y=16 + 50, gid="tj", cid="tjc")
    return L.tile_doc(L.fit(body, 200, 190, (16, 22, 108, 96)), defs=defs, accent="#8fd0f5")


def tile_plastic():
    # a roll of cellophane with a sheet pulled out
    body = L.shape(L.smooth([(20, 80), (60, 56), (118, 60), (124, 96), (80, 118), (26, 110)]), CELLO, 3, 'fill-opacity="0.8"')
    body += L.rrect(28, 30, 86, 30, 14, "#cfe9f7", 3)
    body += L.ellipse(30, 45, 8, 15, "#ffffff", 3)
    body += L.ellipse(30, 45, 3, 6, "#9fb8c8", 0)
    body += sheen([(50, 84), (90, 74)]) + sheen([(44, 38), (96, 38)])
    return L.tile_doc(body, accent="#9fd8f2")


def tile_stick():
    body = L.group(L.shape("M14,8 Q20,2 26,8 L26,180 L20,217 L14,180 Z", L.PALETTE["wood"], 3)
                   + L.line([(18, 20), (18, 170)], L.PALETTE["wood_dark"], 2, 'opacity="0.6"'),
                   "translate(108,18) rotate(35) scale(0.5)")
    return L.tile_doc(body, accent="#e8b27a")


def images():
    yield P + "Full Beaker.png", full_beaker()
    yield P + "Shadow1.png", shadow()
    yield P + "Full-WaterFull-Water_down.png", water_fill()
    yield P + "Full-Water.png", full_water()
    yield P + "PLAST1.png", plast1()
    yield P + "PLAST2.png", plast2()
    yield P + "PLAST3.png", plast3()
    yield P + "PLASTRubber_half.png", rubber_half()
    yield P + "PLAST_Full-Rubber.png", rubber_full()
    yield P + "Hole.png", hole()
    yield P + "Water_drop.png", water_drop()
    yield P + "Floor-water.1.png", floor_water()
    yield P + "PLASTwood-stick.png", stick()
    yield P + "pink-papper.png", pink_paper()
    yield P + "PANELbeacker.png", tile_beaker()
    yield P + "PANELWater jug.png", tile_jug()
    yield P + "plastic.png", tile_plastic()
    yield P + "PANELwood stick.png", tile_stick()
