"""Chopping board, cabbage and its ten pieces, knife, lemon, vinegar, ammonia, spoon and powder of the colour
change scene, the two bottles' streams, and the tray buttons of these tools (140 x 140 tiles).

Sizes (points; anchors as the scene places them):
- Chopping board "Move_Tray.png" 210 x 110, anchor (0.1, 0.5) at its handle. The ten cabbage pieces are its
  children at 91-168 x 50-73 board points: with this size they lie where the cabbage stood (378, 211).
- Cabbage "cabbige.png" 110 x 100, centred on the board.
- "Layer-1..10.png": pieces of about 30-40 points, heaped on the board.
- Knife "knife.png" 230 x 60, held at the handle end (anchor 1, 0.3): placed at (519, 252) its blade lies over
  the cabbage, and each chop (50 down) takes the edge through it to the board.
- Lemon half "Move_Lemon.png" 100 x 80, stood on its cut face (anchor 0.5, 0); the juice drop starts 20 right of
  and 5 above that point, on the cut face. "Lemon_Drop.png" 20 x 30, hung at 0.8 of its height.
- Vinegar squeeze bottle "Move_Vinegar.png" 180 x 160, held at its bottom (anchor 0.05, 0.7) at (534, 569): its
  nozzle is at (694, 579). "vinegar-fall-%d.png" 360 x 180 centred at (686, 518): a jet from the nozzle over to
  the right-most jar's mouth (850, 492); 0 empty, 1-3 growing.
- Ammonia bottle "Move_ammonia.png" 184 x 140, held at its base (anchor 1, 0.75) at (748, 571), tipped so its
  mouth is at (574, 524) over the second jar. "ammonia_fall-%d.png" 200 x 140 centred at (595, 508): from that
  mouth down into the jar; 0 empty.
- Spoon "Move_Spoon.png" 310 x 180, held at (0.25, 0.7); the powder heap "Salt.png" (50 x 26) rides 195 right
  and 95 below that point, so the bowl is drawn there. "Salt_in_Air.png" 50 x 90: the powder falling.
"""
import math

import lab_tools_a as L
from lab_tools_a import OUTLINE

WOOD = L.PALETTE["wood"]
WOOD_D = L.PALETTE["wood_dark"]
PURPLE = "#8e4fb8"
PURPLE_L = "#b785dc"
LEMON = "#ffd83a"
STEEL = "#c4ccd6"


# ---------------------------------------------------------------- board, cabbage, pieces

def board_body():
    b = L.shape("M30,20 L198,18 Q208,18 208,30 L208,90 Q208,100 198,100 L30,100 Q20,100 20,90 L20,30 Q20,20 30,20 Z",
                WOOD_D, L.OW)
    b += L.shape("M30,14 L198,14 Q208,14 208,24 L208,80 Q208,90 198,90 L30,90 Q20,90 20,80 L20,24 Q20,14 30,14 Z",
                 WOOD, L.OW)
    b += L.shape("M22,34 L4,38 Q0,55 4,72 L22,76 Z", WOOD, 3)
    b += L.ellipse(10, 55, 4, 6, L.darker(WOOD, 0.3), 2)
    for y in (32, 52, 70):
        b += L.line([(44, y), (120, y - 2), (190, y + 1)], WOOD_D, 2, 'opacity="0.35"')
    b += L.line([(34, 22), (120, 21)], "#ffffff", 3, 'opacity="0.5"')
    return b


def cabbage_body(w=110, h=100):
    cx, cy = w / 2, h / 2 + 4
    b = L.ellipse(cx, cy, 50, 44, PURPLE, L.OW)
    b += L.shape(f"M{cx - 46},{cy - 8} Q{cx - 40},{cy - 46} {cx},{cy - 44} Q{cx - 20},{cy - 20} {cx - 12},{cy + 30} "
                 f"Q{cx - 40},{cy + 24} {cx - 46},{cy - 8} Z", PURPLE_L, 3)
    b += L.shape(f"M{cx + 46},{cy - 6} Q{cx + 36},{cy - 44} {cx + 4},{cy - 44} Q{cx + 22},{cy - 14} {cx + 14},{cy + 32} "
                 f"Q{cx + 42},{cy + 20} {cx + 46},{cy - 6} Z", "#a266cf", 3)
    for dx in (-22, 0, 22):
        b += L.line([(cx + dx * 0.3, cy - 34), (cx + dx, cy + 30)], "#efe0fa", 2.5, 'opacity="0.8"')
    b += L.ellipse(cx - 22, cy - 22, 10, 6, "#ffffff", 0, 'opacity="0.35"')
    return b


PIECES = [  # (w, h, shape seed)
    (40, 30, 0), (34, 28, 1), (36, 30, 2), (32, 26, 3), (38, 30, 4), (34, 30, 5), (36, 28, 6), (32, 28, 7),
    (36, 26, 8), (34, 30, 9)]


def piece(w, h, seed):
    pts = []
    for i in range(7):
        a = 2 * math.pi * i / 7 + seed * 0.4
        r = 0.78 + 0.22 * math.sin(seed * 1.7 + i * 2.3)
        pts.append((w / 2 + (w / 2 - 4) * r * math.cos(a), h / 2 + (h / 2 - 4) * r * math.sin(a)))
    col = [PURPLE, "#a266cf", PURPLE_L][seed % 3]
    b = L.shape(L.smooth(pts), col, 2.5)
    b += L.line([(w * 0.3, h * 0.35), (w * 0.7, h * 0.55)], "#efe0fa", 2, 'opacity="0.9"')
    b += L.line([(w * 0.35, h * 0.65), (w * 0.6, h * 0.4)], "#efe0fa", 1.5, 'opacity="0.7"')
    return L.doc(w, h, b)


# ---------------------------------------------------------------- knife

def knife_body():
    b = L.shape("M160,30 L40,30 Q10,32 4,52 Q60,60 160,58 Z", STEEL, L.OW)
    b += L.line([(30, 38), (150, 36)], "#ffffff", 4, 'opacity="0.7"')
    b += L.line([(16, 53), (156, 55)], "#eef2f6", 2, 'opacity="0.9"')
    b += L.shape("M160,26 L168,26 L168,58 L160,58 Z", "#8f98a3", 3)
    b += L.shape("M168,32 L220,32 Q228,32 228,42 Q228,52 220,52 L168,52 Z", "#3a6fc8", L.OW)
    b += L.ellipse(186, 42, 3, 3, "#ffffff", 0) + L.ellipse(208, 42, 3, 3, "#ffffff", 0)
    return b


# ---------------------------------------------------------------- lemon

def lemon_body():
    # half a lemon, cut face down: a rounded dome with the nub on top, the pale cut face underneath
    b = L.shape("M8,68 Q4,30 30,16 Q44,8 50,8 Q56,8 70,16 Q96,30 92,68 Z", LEMON, L.OW)
    b += L.shape("M44,10 Q50,-1 56,10 Z", "#f2c21a", 2.5)
    b += L.ellipse(30, 34, 9, 12, "#ffffff", 0, 'opacity="0.5"')
    for x, y in ((60, 30), (70, 44), (48, 48), (78, 56)):
        b += L.ellipse(x, y, 1.6, 1.6, "#e8b820", 0)
    b += L.ellipse(50, 70, 43, 8, "#fff3a8", L.OW)
    for dx in (-30, -12, 12, 30):
        b += L.line([(50, 70), (50 + dx, 70 + (4 if dx < 0 else -4))], "#f2c82a", 2)
    return b


def lemon_tile_body():
    # a whole lemon and a slice
    b = L.shape("M14,60 Q10,50 20,44 Q40,22 70,26 Q92,30 100,46 Q108,52 104,60 Q96,62 92,66 Q70,86 42,80 "
                "Q24,76 18,66 Q10,66 14,60 Z", LEMON, L.OW)
    b += L.ellipse(44, 42, 12, 6, "#ffffff", 0, 'opacity="0.5"')
    b += L.ellipse(92, 84, 24, 24, "#ffe066", L.OW) + L.ellipse(92, 84, 17, 17, "#fff3a8", 2)
    for k in range(6):
        a = math.radians(k * 60)
        b += L.line([(92, 84), (92 + 16 * math.cos(a), 84 + 16 * math.sin(a))], "#f2c82a", 2)
    return b


def lemon_drop():
    return L.doc(20, 30, L.drop(10, 20, 7, "#fff08a", point_up=True, width=2.5))


# ---------------------------------------------------------------- vinegar

VINEGAR = "#f1dd95"


def vinegar_bottle_body(angle=-3.6, ox=9, oy=48):
    b = L.shape("M0,-30 L110,-30 Q124,-30 128,-14 L128,14 Q124,30 110,30 L0,30 Q-6,30 -6,22 L-6,-22 Q-6,-30 0,-30 Z",
                "#f7f4ea", L.OW)
    b += L.plain("M4,-8 L110,-8 Q120,-8 124,2 L124,14 Q120,26 110,26 L4,26 Q-2,26 -2,20 L-2,-2 Z", VINEGAR,
                 'opacity="0.9"')
    b += L.rrect(24, -24, 60, 48, 8, "#e8453c", 3)
    b += L.ellipse(54, 0, 14, 14, "#ffffff", 0, 'opacity="0.9"')
    b += L.shape("M46,-4 Q54,-16 62,-4 Q60,8 54,10 Q48,8 46,-4 Z", "#7a4fb0", 2)
    b += L.shape("M128,-16 L140,-12 L160,-3 L160,3 L140,12 L128,16 Z", "#e8453c", 3)
    b += L.line([(10, -22), (100, -22)], "#ffffff", 4, 'opacity="0.7"')
    return L.group(b, f"translate({ox},{oy}) rotate({angle})")


def vinegar_jet(grow):
    curve = L.bezier((188, 29), (232, 2), (300, 4), (344, 116))
    return L.doc(360, 180, L.stream(curve, 12, VINEGAR, grow, taper=0.8))


# ---------------------------------------------------------------- ammonia

AMMONIA = "#d6f1f4"


def ammonia_bottle_body(transform="translate(176,37) rotate(165) scale(1,-1)"):
    # axis from the base (184, 35) to the mouth (10, 82): 15 degrees below the horizontal, pointing left
    b = L.shape("M0,-30 L100,-30 Q114,-30 122,-14 L150,-10 L150,10 L122,14 Q114,30 100,30 L0,30 Q-6,30 -6,22 "
                "L-6,-22 Q-6,-30 0,-30 Z", "#5b8fd6", L.OW)
    b += L.plain("M2,4 L100,4 Q112,4 118,12 L148,8 L148,8 L120,14 Q112,26 100,26 L2,26 Z", AMMONIA, 'opacity="0.8"')
    b += L.rrect(20, -22, 62, 44, 8, "#ffffff", 3)
    b += L.shape("M36,10 L51,-12 L66,10 Z", "#ffd36b", 2.5) + L.line([(51, -4), (51, 3)], OUTLINE, 3)
    b += L.rrect(150, -12, 20, 24, 4, "#f2f4f7", 3)
    b += L.line([(6, -22), (90, -22)], "#ffffff", 4, 'opacity="0.6"')
    return L.group(b, transform)


def ammonia_fall(grow):
    curve = L.bezier((79, 54), (60, 62), (38, 86), (32, 132))
    return L.doc(200, 140, L.stream(curve, 12, AMMONIA, grow, taper=0.8))


# ---------------------------------------------------------------- spoon and powder

def spoon_body():
    b = L.shape("M10,22 Q8,34 20,36 L236,140 L246,128 L26,20 Q16,14 10,22 Z", STEEL, L.OW)
    b += L.ellipse(272, 150, 34, 20, STEEL, L.OW)
    b += L.ellipse(272, 148, 26, 13, "#dde3ea", 0)
    b += L.line([(24, 24), (200, 108)], "#ffffff", 3, 'opacity="0.7"')
    return b


def salt_body(w=50, h=26):
    b = L.shape(f"M4,{h - 4} Q10,4 25,3 Q40,4 46,{h - 4} Z", "#ffffff", 2.5)
    b += L.plain(f"M28,6 Q40,8 44,{h - 6} L36,{h - 6} Z", "#dfe6f0")
    for x, y in ((14, 16), (22, 11), (31, 17), (38, 14)):
        b += L.ellipse(x, y, 1.5, 1.5, "#c9d3e0", 0)
    return b


def salt_in_air():
    b = ""
    for i in range(26):
        x = 25 + 14 * math.sin(i * 2.1)
        y = 6 + i * 3.2
        r = 2.6 - (i % 3) * 0.5
        b += L.ellipse(x, y, r, r, "#ffffff", 1.2)
    return L.doc(50, 90, b)


# ---------------------------------------------------------------- tray buttons

def tile_of(body, w, h, accent, box=(16, 16, 108, 104)):
    return L.tile_doc(L.fit(body, w, h, box), accent=accent)


def tile_jug():
    defs, body = L.jug(0, 10, 16, water_y=66, gid="bj", cid="bjc")
    return L.tile_doc(L.fit(body, 200, 190, (16, 22, 108, 96)), defs=defs, accent="#8fd0f5")


def images():
    yield "Move_Tray.png", L.doc(210, 110, board_body())
    yield "cabbige.png", L.doc(110, 100, cabbage_body())
    for k, (w, h, seed) in enumerate(PIECES):
        yield f"Layer-{k + 1}.png", piece(w, h, seed)
    yield "knife.png", L.doc(230, 60, knife_body())
    yield "Move_Lemon.png", L.doc(100, 80, lemon_body())
    yield "Lemon_Drop.png", lemon_drop()
    yield "Move_Vinegar.png", L.doc(180, 160, vinegar_bottle_body())
    yield "Move_ammonia.png", L.doc(184, 140, ammonia_bottle_body())
    for k, g in enumerate((0.0, 0.35, 0.7, 1.0)):
        yield f"vinegar-fall-{k}.png", vinegar_jet(g)
        yield f"ammonia_fall-{k}.png", ammonia_fall(g)
    yield "Move_Spoon.png", L.doc(310, 180, spoon_body())
    yield "Salt.png", L.doc(50, 26, salt_body())
    yield "Salt_in_Air.png", salt_in_air()
    yield "BtnTray.png", tile_of(board_body(), 212, 104, "#e8b27a", (10, 30, 120, 80))
    yield "BtnCabbige.png", tile_of(cabbage_body(), 110, 100, "#c9a3e8")
    yield "BtnKnife.png", tile_of(L.group(knife_body(), "rotate(-30 115 30)"), 230, 60, "#9fb8d8", (8, 20, 124, 100))
    yield "BtnLemon.png", tile_of(lemon_tile_body(), 120, 112, "#ffe27a")
    yield "Btnvinegar-bottle.png", tile_of(L.group(vinegar_bottle_body(-90, 60, 170)), 120, 180, "#f4a59f")
    yield "BtnSpoon.png", tile_of(spoon_body() + L.group(salt_body(), "translate(247,124)"), 310, 180, "#c8d2da",
                                  (10, 24, 120, 90))
    yield "BtnAmmonia.png", tile_of(ammonia_bottle_body("translate(60,185) rotate(-90)"),
                                    120, 200, "#9fc4f0")
    yield "BtnJug.png", tile_jug()
