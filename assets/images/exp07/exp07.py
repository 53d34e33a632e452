"""Experiment 7 on the desk: the siphon made of a squeezed bottle, two jars, a stool and a jug.

Scene coordinates are design points with y up; pictures are SVG with y down. A child picture placed in its
parent's points (a water bar, straws, a cap) is drawn here from the same geometry as the parent, so they line up.

Sizes (design points) and why:
- Side-panel tools: 140 x 140 tiles, like the tray buttons (panel slots at (79, 411) and (79, 679)).
- Full bottle 170 x 352: stands at (635, 336), so its cap (top 32 points) lies around (635, 494) where the child
  taps the lid (target (631, 510)).
- Open bottle 170 x 330 at (750, 300): mouth at y 465, just above the pour stream at (753, 457). Its water
  ("Bottle-Water.png", 132 x 210, bottom at (w/2 - 5, 10)) is the body up to the shoulder; the cap (64 x 34 at
  (w/2, h - 10)) and the two straws (16 x 110, centred on the rim) sit on its mouth.
- Jar 170 x 300: the glass fills the upper half and the lower half is empty, because the jar's water bar stands with
  its bottom edge at the jar's centre; so the jar's visible bottom is its centre point: the first jar at (370, 384)
  stands on the stool's seat at y 384, the second at (561, 285) on the desk. Water 142 x 126.
- Stool 240 x 352 at (374, 208): the seat top is the picture's top edge (y 384), legs reach down to y 219; the rest
  of the picture is empty.
- Jug 230 x 190: spout tip 105 left of and 75 above the centre, so that when the jug turns -50 degrees at (884, 505)
  or (531, 607) the spout is over the open bottle or the first jar. Its water (124 x 160) stands at (w/2 - 10, 0).
- Siphon bottle 260 x 200 at (685, 672): the bottle lies tilted with its capped mouth at the lower left, where the
  straws hang from (w/12, 60) and (w/5, 100); "Bottle-press.png" is the same bottle squeezed. Its water
  (234 x 190, bottom centre at (w/2.3, 10)) is the inside of the tilted body, so a bar growing from the bottom fills
  the neck first, as water in an upside-down bottle does.
- Straws of the siphon: "Straw-Left.png" 380 x 202 (top centre at the cap, reaching the first jar at x 400),
  "Straw-Right.png" 60 x 360 (top right corner at the cap, reaching down into the second jar).
"""
from style import OUTLINE_WIDTH, PALETTE
from lab_tools_b import (
    TALL_BOX, WATER_LIGHT, bottle_cap, doc, ellipse, glass_defs, jar, jar_outline, line, p, plastic_bottle,
    plastic_bottle_outline, rect, straw, straw_path, streak, tile,
)

SW = OUTLINE_WIDTH
WATER = PALETTE["water"]
WOOD = PALETTE["wood"]
WOOD_DARK = PALETTE["wood_dark"]


def water_defs(id_="water"):
    return (f'<linearGradient id="{id_}" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{WATER}"/>'
            f'<stop offset="0.3" stop-color="{WATER_LIGHT}"/><stop offset="1" stop-color="{PALETTE["water_dark"]}"/>'
            "</linearGradient>")


DEFS = glass_defs() + water_defs()

# --- bottles -----------------------------------------------------------------------------------------------------
OPEN_W, OPEN_H = 170, 330
BOTTLE = dict(cx=85, half_w=66)           # the same body for the full, open and tile bottles
OPEN_TOP, OPEN_BOTTOM = 8, 324


def open_bottle(sw=SW, top=OPEN_TOP, inside=""):
    return plastic_bottle(85, top, top + (OPEN_BOTTOM - OPEN_TOP), 66, sw=sw, inside=inside)


def full_bottle(sw=SW):
    # 22 points lower than the open bottle so the cap fits on top.
    return open_bottle(sw, top=30) + bottle_cap(85, 2, 60, 32, sw)


def bottle_water():
    # Bottle interior (the body outline moved in by 5), shown from the shoulder (bottle y 110) to the foot (320).
    # The bar's bottom-centre is at bottle point (80, 10): picture x 0 is bottle x 14, picture y 0 is bottle y 110.
    d = plastic_bottle_outline(85, OPEN_TOP + 4, OPEN_BOTTOM - 4, 61, neck_w=17)
    body = p(d, "url(#water)", sw=0, extra='opacity="0.9"') + streak(24, 20, 10, 150, 0.45)
    return doc(132, 210, f'<g transform="translate(-14,-110)">{body}</g>', water_defs())


# --- jar ---------------------------------------------------------------------------------------------------------
JAR_W, JAR_H = 170, 300


def jar_glass(sw=SW, inside=""):
    return jar(85, 4, 148, 76, sw=sw, inside=inside)


def jar_water_body():
    d = jar_outline(85, 10, 144, 71)
    return p(d, "url(#water)", sw=0, extra='opacity="0.9"') + streak(26, 20, 10, 80, 0.45)


def jar_water():
    # Bottom edge at the jar's centre (jar y 150, the glass's foot); picture x 0 is jar x 14, y 0 is jar y 24.
    return doc(142, 126, f'<g transform="translate(-14,-24)">{jar_water_body()}</g>', water_defs())


# --- stool -------------------------------------------------------------------------------------------------------
def stool(sw=SW):
    legs = ""
    for x1, x2 in ((38, 18), (200, 222)):
        legs += p(f"M{x1 - 9} 28 L{x1 + 9} 28 L{x2 + 8} 164 L{x2 - 8} 164 Z", WOOD_DARK, sw)
    back_legs = "".join(p(f"M{x - 7} 28 L{x + 7} 28 L{x + 6} 140 L{x - 6} 140 Z", "#b07440", sw) for x in (80, 160))
    rung = rect(30, 104, 180, 14, WOOD_DARK, rx=7, sw=sw)
    seat = (rect(8, 2, 224, 34, WOOD, rx=17, sw=sw)
            + f'<rect x="24" y="8" width="150" height="8" rx="4" fill="#ffffff" opacity="0.45"/>')
    return back_legs + rung + legs + seat


# --- jug ---------------------------------------------------------------------------------------------------------
JUG_BODY = "M8 16 C24 15 36 22 46 34 L56 168 Q58 184 74 184 L150 184 Q166 184 168 168 L178 34 L182 24 " \
           "Q183 17 175 17 L60 17 Q40 17 24 13 Z"
JUG_INSIDE = "M50 38 L60 166 Q62 178 76 178 L148 178 Q160 178 162 166 L172 38 Z"


def jug(sw=SW, inside=""):
    handle = (line("M174 52 C224 52 222 140 166 150", 20 + 2 * sw)
              + line("M174 52 C224 52 222 140 166 150", 18, "#e2f4fb"))
    return (handle + p(JUG_BODY, "url(#glass)", sw=0) + inside + p(JUG_BODY, "none", sw)
            + streak(64, 46, 12, 110) + streak(150, 60, 6, 50, 0.5))


def jug_water_body():
    return p(JUG_INSIDE, "url(#water)", sw=0, extra='opacity="0.9"') + streak(66, 52, 9, 90, 0.45)


def jug_water():
    # Bottom at the jug's bottom edge, centre at jug x 105: picture x 0 is jug x 43, y 0 is jug y 30.
    return doc(124, 160, f'<g transform="translate(-43,-30)">{jug_water_body()}</g>', water_defs())


# --- siphon bottle -----------------------------------------------------------------------------------------------
SIPHON_W, SIPHON_H = 260, 200
SIPHON_MOUTH = (36, 120)        # capped mouth, lower left
SIPHON_TURN = -115              # the upright bottle turned so it lies 25 degrees above the horizontal, neck down-left
SIPHON_LEN, SIPHON_HALF = 190, 44


def siphon_outline(pinch=0.0):
    """The small bottle upright with its mouth at (0, 0) and its foot at (0, SIPHON_LEN); pinch squeezes the body."""
    if not pinch:
        return plastic_bottle_outline(0, 0, SIPHON_LEN, SIPHON_HALF, neck_w=15, neck_h=24, shoulder=46)
    hw, b, s = SIPHON_HALF, SIPHON_LEN, 24 + 46
    m = (s + b) / 2
    return (f"M-15 0 L-15 24 C-15 34 {-hw} {24 + 16} {-hw} {s} Q{-hw + pinch} {m} {-hw} {b - 14} "
            f"Q{-hw} {b} {-hw + 14} {b} L{hw - 14} {b} Q{hw} {b} {hw} {b - 14} Q{hw - pinch} {m} {hw} {s} "
            f"C{hw} {24 + 16} 15 34 15 24 L15 0 Z")


def siphon_bottle(pressed=False, sw=SW):
    d = siphon_outline(30 if pressed else 0)
    body = (p(d, "url(#glass)", sw=0) + p(d, "none", sw)
            + rect(-18, 4, 36, 8, "#e9f6fc", rx=4, sw=sw * 0.7))
    if pressed:
        body += line("M-20 110 Q0 118 20 110", sw * 0.7, extra='opacity="0.5"')
        body += line("M-18 132 Q0 124 18 132", sw * 0.7, extra='opacity="0.5"')
    else:
        body += streak(-34, 80, 10, 80)
    # the straw lid on the mouth
    body += rect(-21, -16, 42, 24, PALETTE["blue"], rx=6, sw=sw)
    mx, my = SIPHON_MOUTH
    art = f'<g transform="translate({mx},{my}) rotate({SIPHON_TURN})">{body}</g>'
    if pressed:
        # little squeeze marks on both sides of the body
        for x, y, a in ((150, 20, -30), (92, 140, -30), (210, 60, -30), (160, 176, -30)):
            mark = line("M-12 0 L12 0", sw, PALETTE["orange"])
            art += f'<g transform="translate({x},{y}) rotate({a})">{mark}</g>'
    return art


def siphon_water():
    # The bottle's inside, in a picture whose bottom centre is bottle point (w / 2.3, 10) = svg (113, 190):
    # picture x 0 is bottle x -4.
    mx, my = SIPHON_MOUTH
    inside = plastic_bottle_outline(0, 6, SIPHON_LEN - 5, SIPHON_HALF - 5, neck_w=11, neck_h=22, shoulder=44)
    body = p(inside, "url(#water)", sw=0, extra='opacity="0.9"')
    art = f'<g transform="translate({mx + 4},{my}) rotate({SIPHON_TURN})">{body}</g>'
    return doc(234, 190, art, water_defs())


def straw_left():
    # Anchor (0.5, 1): the top centre (190, 0) is the cap at scene (577, 632); the picture's left edge is scene
    # x 387, so x 14 is scene x 401, inside the first jar, and y 194 is scene y 438, under its water line.
    d = "M190 6 C150 8 64 10 34 40 C18 56 14 80 14 110 L14 194"
    glass_over = '<rect x="0" y="98" width="40" height="104" fill="#dff3fb" opacity="0.45"/>'
    return doc(380, 202, straw_path(d, 12) + glass_over)


def straw_right():
    # Anchor (1, 1): the top right corner is the cap at scene (607, 672); y 350 is scene y 322, inside the second
    # jar (its rim is at scene y 435, picture y 237).
    d = "M50 8 C48 80 30 150 30 220 L28 350"
    glass_over = '<rect x="10" y="237" width="40" height="123" fill="#dff3fb" opacity="0.45"/>'
    return doc(60, 360, straw_path(d, 12) + glass_over)


# --- straw lid ---------------------------------------------------------------------------------------------------
def straw_lid(sw=SW):
    s1 = straw_path("M62 168 L62 70 Q62 40 30 26 L10 18", 12, sw)
    s2 = straw_path("M88 168 L88 60 Q88 30 118 18 L140 10", 12, sw)
    cap = rect(38, 150, 74, 36, PALETTE["blue"], rx=8, sw=sw)
    holes = ellipse(62, 156, 9, 4, "#2a4a9a", sw=0) + ellipse(88, 156, 9, 4, "#2a4a9a", sw=0)
    grips = "".join(line(f"M{46 + i * 12} 166 L{46 + i * 12} 180", sw * 0.5, "#ffffff", 'opacity="0.55"')
                    for i in range(6))
    glue = ellipse(62, 150, 11, 6, "#ffffff", sw * 0.6, 'opacity="0.9"') + ellipse(88, 150, 11, 6, "#ffffff", sw * 0.6,
                                                                                   'opacity="0.9"')
    return cap + grips + holes + s1 + s2 + glue


def level(body, y, id_="lvl"):
    """Only the part of body below picture y: a liquid filled up to that level."""
    return (f'<clipPath id="{id_}"><rect x="-2000" y="{y}" width="4000" height="4000"/></clipPath>'
            f'<g clip-path="url(#{id_})">{body}</g>')


def images():
    yield "Phase7_Full-Bottle.png", doc(170, 352, full_bottle(), DEFS)
    yield "Phase7_Bottle-open-cap.png", doc(OPEN_W, OPEN_H, open_bottle(), DEFS)
    yield "Bottle-Water.png", bottle_water()
    yield "Phase7_Bottle-cap.png", doc(64, 34, bottle_cap(32, 3, 58, 28))
    yield "Straw.png", doc(16, 110, straw(8, 6, 8, 104, 10))
    yield "Phase7_bottle-cap-joint-Straw.png", doc(150, 200, straw_lid())
    yield "Jaar.png", doc(JAR_W, JAR_H, jar_glass(), DEFS)
    yield "Water-Full-part.png", jar_water()
    yield "Phase7_Used_Table.png", doc(240, 352, stool())
    yield "Phase7_Water_Jug_Empty.png", doc(230, 190, jug(), DEFS)
    yield "Phase7_Water.png", jug_water()
    yield "Phase7_Bottle.png", doc(SIPHON_W, SIPHON_H, siphon_bottle(False), DEFS)
    yield "Bottle-press.png", doc(SIPHON_W, SIPHON_H, siphon_bottle(True), DEFS)
    yield "Phase7_Full-Water.png", siphon_water()
    yield "Straw-Left.png", straw_left()
    yield "Straw-Right.png", straw_right()

    # Side panel: the four tools on tiles.
    yield "SidePanel_Phase7_Bottle.png", tile(full_bottle, 170, 352, box=TALL_BOX, defs=DEFS, accent="#9fd8f2")
    yield "SidePanel_Phase7_table.png", tile(stool, 240, 170, accent="#e8b27a")
    yield "SidePanel_Phase7_jar.png", tile(jar_glass, 170, 150, defs=DEFS, accent="#9fd8f2")
    jug_full = lambda sw: jug(sw, inside=level(jug_water_body(), 60))
    yield "SidePanel_Phase7_Jug.png", tile(jug_full, 230, 190, defs=DEFS, accent="#8fd0f5")
