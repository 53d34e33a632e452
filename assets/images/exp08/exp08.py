"""Experiment 8: purifying water with a paper towel between two glasses, and the clock that ticks meanwhile.

Sizes (design points) and why:
- Side-panel tools: 140 x 140 tiles (panel slots at (79, 406) and (82, 677)).
- Glass parts 180 x 250, all the same size because the back, the front and the water bars are centred children of
  the glass ("glass-down-part"), and the stage backs stand one or two points from their glass. The glass body is
  drawn a little right of the picture's centre (walls at x 26..178) because the floating dirt pieces sit at
  x = w / (1 + 5u), that is between w / 6 and the right edge. The inner bottom is at picture y 226 (24 above the
  bottom edge): the top dirt starts at h / 1.1 (near the water line) and sinks 190, to 37 above the bottom edge.
  Clean water at 85 % and dirty water at 25 % both stay inside the glass.
- Empty glass at (418, 283) stands on the desk (bottom y 158); the box is 220 x 130 at (689, 255), so its top face
  (y 296..318) carries the dirty glass at (657, 436) (bottom y 311).
- Towel frames 320 x 480 centred at (543, 433): the strip starts inside the dirty glass, goes over its left rim
  (about (595, 569)) and down into the empty glass to about (447, 217). Frame 1 is dry; frames 2 to 6 wet the
  strip from the dirty end to the clean end, and the last one drips.
- Clock face 200 x 220 at (866, 550): the dial centre is 4 right of and 9 below the picture centre, where the hands
  turn (870, 541). Minute hand 22 x 150 turning at (0.5, 0.45) of its picture; hour and second hands together
  140 x 140 turning at (0.48, 0.43).
- Dirt pieces 26 x 26.
"""
import math
import random

from style import OUTLINE, OUTLINE_WIDTH, PALETTE
from lab_tools_b import (
    DIRTY, DIRTY_DARK, TALL_BOX, WATER_LIGHT, circle, cut, doc, ellipse, glass_defs, line, p, poly, rect, spline,
    streak, tile,
)

SW = OUTLINE_WIDTH
GW, GH = 180, 250
RIM_Y, RIM_RY = 12, 9
TOP_L, TOP_R = 26, 178          # walls at the rim
BOT_L, BOT_R = 32, 172          # walls at the foot
INNER_BOTTOM = 226
FOOT = 244


def body_outline():
    return (f"M{TOP_L} {RIM_Y} L{BOT_L} {FOOT - 10} Q{BOT_L + 1} {FOOT} {BOT_L + 12} {FOOT} L{BOT_R - 12} {FOOT} "
            f"Q{BOT_R - 1} {FOOT} {BOT_R} {FOOT - 10} L{TOP_R} {RIM_Y} Z")


def interior(top=16):
    ib = INNER_BOTTOM
    return (f"M{TOP_L + 5} {top} L{BOT_L + 5} {ib - 6} Q{BOT_L + 6} {ib} {BOT_L + 14} {ib} "
            f"L{BOT_R - 14} {ib} Q{BOT_R - 6} {ib} {BOT_R - 5} {ib - 6} L{TOP_R - 5} {top} Z")


CX = (TOP_L + TOP_R) / 2
RX = (TOP_R - TOP_L) / 2


def glass_back(sw=SW):
    """The far half of the rim and a faint back wall: behind whatever lies in the glass."""
    return (p(interior(RIM_Y), "#dff3fb", 0, 'opacity="0.35"')
            + f'<path d="M{TOP_L} {RIM_Y} A{RX} {RIM_RY} 0 0 1 {TOP_R} {RIM_Y}" fill="none" stroke="{OUTLINE}" '
              f'stroke-width="{sw}" opacity="0.75"/>'
            + f'<path d="M{BOT_L + 8} {INNER_BOTTOM} Q{CX} {INNER_BOTTOM - 10} {BOT_R - 8} {INNER_BOTTOM}" fill="none" '
              f'stroke="{OUTLINE}" stroke-width="{sw * 0.5}" opacity="0.35"/>')


def glass_down(sw=SW):
    """The glass itself: a light body tint and the thick glass foot."""
    foot = (f"M{BOT_L + 3} {INNER_BOTTOM} L{BOT_R - 3} {INNER_BOTTOM} L{BOT_R} {FOOT - 10} Q{BOT_R - 1} {FOOT} "
            f"{BOT_R - 12} {FOOT} L{BOT_L + 12} {FOOT} Q{BOT_L + 1} {FOOT} {BOT_L} {FOOT - 10} Z")
    return p(body_outline(), "url(#glass)", 0, 'opacity="0.6"') + p(foot, "#c9ebf7", 0, 'opacity="0.9"')


def glass_front(sw=SW):
    """Walls, the near half of the rim and the gloss: in front of everything in the glass."""
    return (line(f"M{TOP_L} {RIM_Y} L{BOT_L} {FOOT - 10} Q{BOT_L + 1} {FOOT} {BOT_L + 12} {FOOT} L{BOT_R - 12} {FOOT} "
                 f"Q{BOT_R - 1} {FOOT} {BOT_R} {FOOT - 10} L{TOP_R} {RIM_Y}", sw)
            + f'<path d="M{TOP_L} {RIM_Y} A{RX} {RIM_RY} 0 0 0 {TOP_R} {RIM_Y}" fill="none" stroke="{OUTLINE}" '
              f'stroke-width="{sw}"/>'
            + line(f"M{BOT_L + 4} {INNER_BOTTOM} Q{CX} {INNER_BOTTOM + 8} {BOT_R - 4} {INNER_BOTTOM}", sw * 0.5,
                   extra='opacity="0.5"')
            + streak(TOP_L + 12, 34, 12, 150) + streak(TOP_R - 26, 40, 6, 60, 0.5))


def water_fill(colour, light, murky=False):
    defs = (f'<linearGradient id="w" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{colour}"/>'
            f'<stop offset="0.3" stop-color="{light}"/><stop offset="1" stop-color="{colour}"/></linearGradient>')
    body = p(interior(), "url(#w)", 0, 'opacity="0.88"')
    if murky:   # specks suspended in the muddy water
        rnd = random.Random(8)
        for i in range(30):
            body += circle(rnd.uniform(44, 160), rnd.uniform(30, 215), rnd.choice((2, 3, 4)), DIRTY_DARK, 0,
                           'opacity="0.5"')
    return doc(GW, GH, body, defs)


def full_glass(sw=SW, water=None):
    """The whole glass for the panel tiles, optionally with water in it."""
    body = glass_back(sw) + glass_down(sw)
    if water:
        body += p(interior(40), water, 0, 'opacity="0.88"')
        if water == DIRTY:
            rnd = random.Random(8)
            body += "".join(circle(rnd.uniform(50, 155), rnd.uniform(60, 215), 5, DIRTY_DARK, 0) for _ in range(12))
    return body + glass_front(sw)


# --- box ---------------------------------------------------------------------------------------------------------
def box(sw=SW):
    # Top face y 2..24 (the glass stands on it at picture y 9), front face down to 126.
    brown, light, dark = "#a0674a", "#c48a66", "#7b4a33"
    return (p("M6 24 L34 2 L214 2 L186 24 Z", light, sw)
            + p("M6 24 L186 24 L186 126 L6 126 Z", brown, sw)
            + p("M186 24 L214 2 L214 104 L186 126 Z", dark, sw)
            + rect(20, 38, 152, 74, "none", rx=8, sw=sw * 0.6, extra='opacity="0.5"')
            + "".join(circle(x, y, 3.5, "#e3c2a8", 0) for x in (16, 176) for y in (34, 116))
            + '<rect x="22" y="30" width="100" height="6" rx="3" fill="#ffffff" opacity="0.35"/>')


# --- clock -------------------------------------------------------------------------------------------------------
DIAL = (104, 119)


def clock_face():
    cx, cy = DIAL
    ticks = ""
    for i in range(12):
        a = math.radians(i * 30)
        r0, r1 = (54, 66) if i % 3 == 0 else (59, 66)
        ticks += line(f"M{cx + r0 * math.sin(a):.1f} {cy - r0 * math.cos(a):.1f} L{cx + r1 * math.sin(a):.1f} "
                      f"{cy - r1 * math.cos(a):.1f}", 6 if i % 3 == 0 else 4)
    body = (
        line(f"M{cx - 52} {cy + 70} L{cx - 64} {cy + 96}", 12) + line(f"M{cx + 52} {cy + 70} L{cx + 64} {cy + 96}", 12)
        + line(f"M{cx - 40} {cy - 84} L{cx - 30} {cy - 72}", 8) + line(f"M{cx + 40} {cy - 84} L{cx + 30} {cy - 72}", 8)
        + p(f"M{cx - 78} {cy - 64} A34 34 0 0 1 {cx - 30} {cy - 98} Z", PALETTE["yellow_glow"], SW)
        + p(f"M{cx + 78} {cy - 64} A34 34 0 0 0 {cx + 30} {cy - 98} Z", PALETTE["yellow_glow"], SW)
        + rect(cx - 6, cy - 100, 12, 18, PALETTE["metal"], rx=4)
        + circle(cx, cy, 84, PALETTE["red"], SW)
        + circle(cx, cy, 70, "#ffffff", SW)
        + ticks
        + f'<path d="M{cx - 70} {cy - 20} A72 72 0 0 1 {cx - 10} {cy - 78}" fill="none" stroke="#ffffff" '
          f'stroke-width="8" stroke-linecap="round" opacity="0.6"/>'
    )
    return doc(200, 220, body)


def minute_hand():
    # Pivot at (11, 82.5): half the width, 45 % of the height from the bottom.
    return doc(22, 150, p("M11 12 L18 70 L16 96 L6 96 L4 70 Z", PALETTE["blue"], 3) + circle(11, 82.5, 6, OUTLINE, 0))


def hour_and_second_hands():
    px, py = 0.48 * 140, (1 - 0.43) * 140
    hour = p(f"M{px} {py - 8} L{px - 44} {py - 3} Q{px - 48} {py} {px - 44} {py + 3} L{px} {py + 8} Z", OUTLINE, 2)
    sec = (line(f"M{px - 6} {py + 10} L{px + 36} {py - 50}", 3, PALETTE["red"])
           + circle(px + 36, py - 50, 4, PALETTE["red"], 0))
    return doc(140, 140, hour + sec + circle(px, py, 8, PALETTE["red"], 3))


# --- dirt --------------------------------------------------------------------------------------------------------
def dirt(n):
    shapes = {
        1: p("M4 12 Q3 5 10 4 Q17 2 19 9 Q21 17 13 19 Q5 20 4 12 Z", "#7a5a36", 2),                 # a clod
        2: p("M3 16 Q8 3 19 4 Q17 15 3 16 Z", "#6f8d3a", 2) + line("M5 15 L16 6", 1.5, "#4e6a24"),  # a bit of leaf
        3: ellipse(11, 12, 8, 6, "#8d8a86", 2) + ellipse(9, 10, 3, 2, "#c7c4bf", 0),               # a pebble
        4: line("M3 18 L19 5", 5, "#6e4a2a") + line("M11 12 L15 16", 3, "#6e4a2a"),                 # a twig
    }
    return doc(26, 26, f'<g transform="scale(1.18)">{shapes[n]}</g>')


# --- towel -------------------------------------------------------------------------------------------------------
TOWEL_POINTS = [(300, 330), (262, 210), (236, 130), (212, 104), (188, 114), (150, 190), (118, 262), (100, 292),
                (78, 362), (64, 456)]
TOWEL_WIDTH = 40


def towel(frame):
    pts = spline(TOWEL_POINTS)
    d = poly(pts)
    wet = (frame - 1) / 5
    body = (line(d, TOWEL_WIDTH + 2 * SW, OUTLINE) + line(d, TOWEL_WIDTH, PALETTE["paper"])
            + line(d, 3, "#d9d1bc", 'stroke-dasharray="2 9"')                                    # quilted dots
            + line(d, TOWEL_WIDTH - 14, "#ffffff", 'opacity="0.45"'))
    if wet > 0:
        # the strip soaks a clean watery blue; the end in the dirty water turns brown
        body += line(poly(cut(pts, wet)), TOWEL_WIDTH, "#9fd0ee", 'opacity="0.9"')
        body += line(poly(cut(pts, min(wet, 0.28))), TOWEL_WIDTH, "#c2a878", 'opacity="0.9"')
        body += line(poly(cut(pts, wet)), 3, "#ffffff", 'stroke-dasharray="2 9" opacity="0.6"')
    if frame == 6:
        ex, ey = TOWEL_POINTS[-1]
        for dx, dy, r in ((-4, 22, 5), (6, 36, 4)):
            body += p(f"M{ex + dx} {ey + dy - 2 * r} Q{ex + dx + r} {ey + dy - r / 2} {ex + dx + r * 0.8} {ey + dy} "
                      f"A{r} {r} 0 0 1 {ex + dx - r * 0.8} {ey + dy} Q{ex + dx - r} {ey + dy - r / 2} {ex + dx} "
                      f"{ey + dy - 2 * r} Z", PALETTE["water"], 2)
    return doc(320, 480, body)


def towel_tile(sw):
    """A folded paper towel for the panel."""
    return (p("M10 40 L110 10 L150 60 L50 92 Z", PALETTE["paper"], sw)
            + p("M10 40 L50 92 L52 130 L12 80 Z", "#efe7d2", sw)
            + p("M50 92 L150 60 L152 98 L52 130 Z", "#f7f1e1", sw)
            + "".join(circle(30 + i * 16 + j * 8, 40 + j * 10 - i * 5, 2, "#d9d1bc", 0)
                      for i in range(6) for j in range(4)))


def images():
    defs = glass_defs()
    yield "Phase8_Used_glass-back-part.png", doc(GW, GH, glass_back(), defs)
    yield "Phase8_Used_glass-down-part.png", doc(GW, GH, glass_down(), defs)
    yield "Phase8_Used_glass-front.png", doc(GW, GH, glass_front(), defs)
    yield "Phase8_Used_fill-water.png", water_fill(PALETTE["water"], WATER_LIGHT)
    yield "Phase8_Used_dirt-water-fill.png", water_fill(DIRTY, "#c2a474", murky=True)
    yield "Phase8_Used_box.png", doc(220, 130, box())
    for n in range(1, 5):
        yield f"Phase8_Used_dirt{n}.png", dirt(n)
    for n in range(1, 7):
        yield f"Phase8_Used_PaperTowel_{n}.png", towel(n)
    yield "Phase08_clock.png", clock_face()
    yield "Phase08_minute.png", minute_hand()
    yield "Phase08_hour&sec.png", hour_and_second_hands()

    yield "Phase8_Panel_empty-glass.png", tile(full_glass, GW, GH, box=TALL_BOX, defs=defs, accent="#9fd8f2")
    yield "Phase8_Panel_dirty-water-glass.png", tile(lambda sw: full_glass(sw, DIRTY), GW, GH, box=TALL_BOX,
                                                     defs=defs, accent="#e8b27a")
    yield "Phase8_Panel_box.png", tile(box, 220, 130, accent="#e8b27a")
    yield "Phase8_Panel_paper-towel.png", tile(towel_tile, 160, 140, accent="#9fd8f2")
