"""The lab room every experiment stands in: room, desk, shelf flasks with their smoke, the pouch, bubbles, the tool
tray panel, its touch shields and the invisible target marker.

Sizes (1 px = 1 design point; sprites are centred on their position unless noted):
  BackGround.png          1024 x 768  full screen, opaque.
  BG_Iphome_5.png         1112 x 768  the same room 44 points wider on each side for the wide-phone layout.
  Desk.png                1110 x 340  at (473, 182): spans x -82..1028 and y 12..352; the top surface covers
                                      y 80..352, where the experiments stand their glasses (y 142 and up).
  pink_Bottle.png,
  Blue_Bottle.png         76 x 130    at (708, 476) and (649, 479): they stand on the wall shelf at y ~412 and
                                      their mouths are at y ~541, where the smoke sprites sit.
  *_Smoke_Animation_N     90 x 130    all 26 frames one size; at (707, 538) / (648, 544) the flask mouth falls at
                                      pixel row 64, so puffs start there and drift up and to the left (the
                                      pouch stands to the right). Frame 13 is the resting frame: a faint wisp.
  Pouch_Animation_1/2     80 x 90     anchor (0.4, 0.05) at (713, 559): sits on the upper shelf at y ~555.
  *_Bubbles.png           28 x 28     one bubble; the stage scales them 0.55 to 1.2.
  Panle_Back_Part.png,
  Panle_Front_Part.png    210 x 768   at (105, 383): the tray column x 0..210. The front part has a window
                                      x 4..154, y 306..522 around the current-tool slot (tray tiles are
                                      140 x 200 at x 78, y 414); above it a tank of water where the upper tray
                                      bubbles rise, below it a tank whose surface (y ~292) the lower bubbles bob on.
  top_dummy.png           220 x 244   anchor (0.5, 1) at (110, 768): covers y 524..768. Fully transparent.
  bottom_dummy.png        220 x 304   anchor (0.5, 0) at (110, 0): covers y 0..304. Fully transparent.
                                      Together they leave the band y 304..524 (the window) open to the finger.
  Touch-72.png            72 x 72     fully transparent; its box is a tool's drop rectangle.
"""
import math

from frontend_shapes import bubble, darken, lighten, shadow
from style import OUTLINE, PALETTE as P, glass_fill, highlight, svg

W, H = 1024, 768


def sy(y):
    """Design y (upward) to SVG y (downward) on a full-screen picture."""
    return H - y


def room(width=W, shift=0):
    """The wall of the lab: soft tiles, a window with sky, a poster and two shelves on the right."""
    o = []
    o.append(f'<rect width="{width}" height="{H}" fill="#cfe9f2"/>')
    # tiles: a faint grid so the wall is not flat
    for x in range(-shift % 64 - 64, width + 64, 64):
        o.append(f'<line x1="{x}" y1="0" x2="{x}" y2="{H}" stroke="#bcdbe8" stroke-width="2"/>')
    for y in range(0, H, 64):
        o.append(f'<line x1="0" y1="{y}" x2="{width}" y2="{y}" stroke="#bcdbe8" stroke-width="2"/>')
    # a coloured band at the height of the desk's back edge
    o.append(f'<rect y="{sy(400)}" width="{width}" height="30" fill="#a9d3e3"/>')
    g = f'<g transform="translate({shift} 0)">'
    # window with sky, clouds and sun (upper middle)
    wx, wy, ww, wh = 300, sy(700), 250, 230
    g += (f'<rect x="{wx - 12}" y="{wy - 12}" width="{ww + 24}" height="{wh + 24}" rx="22" fill="#ffffff" '
          f'stroke="{OUTLINE}" stroke-width="4"/>'
          f'<rect x="{wx}" y="{wy}" width="{ww}" height="{wh}" rx="12" fill="{P["sky"]}" stroke="{OUTLINE}" stroke-width="3"/>'
          f'<circle cx="{wx + 190}" cy="{wy + 60}" r="30" fill="{P["yellow_glow"]}"/>'
          f'<path d="M{wx + 30},{wy + 120} q20,-30 45,-10 q20,-25 45,0 q25,0 20,20 h-110 q-15,0 0,-10z" fill="#ffffff"/>'
          f'<path d="M{wx},{wy + wh - 40} q60,-40 125,-10 q60,-35 125,0 v50 h-250z" fill="{P["grass"]}"/>'
          f'<line x1="{wx + ww / 2}" y1="{wy}" x2="{wx + ww / 2}" y2="{wy + wh}" stroke="#ffffff" stroke-width="10"/>'
          f'<line x1="{wx}" y1="{wy + wh / 2}" x2="{wx + ww}" y2="{wy + wh / 2}" stroke="#ffffff" stroke-width="10"/>'
          f'<rect x="{wx - 24}" y="{wy + wh + 8}" width="{ww + 48}" height="16" rx="8" fill="#ffffff" '
          f'stroke="{OUTLINE}" stroke-width="4"/>')
    # shelves on the right: lower one for the flasks (top at y 412), upper one for the pouch (top at y 553)
    for (x0, x1, top) in ((560, 820, 412), (640, 830, 553)):
        g += (f'<rect x="{x0}" y="{sy(top)}" width="{x1 - x0}" height="16" rx="6" fill="{P["wood"]}" '
              f'stroke="{OUTLINE}" stroke-width="4"/>'
              f'<path d="M{x0 + 24},{sy(top) + 16} l14,26 M{x1 - 24},{sy(top) + 16} l-14,26" stroke="{OUTLINE}" '
              f'stroke-width="8" stroke-linecap="round"/>'
              f'<path d="M{x0 + 24},{sy(top) + 16} l14,26 M{x1 - 24},{sy(top) + 16} l-14,26" stroke="{P["wood_dark"]}" '
              f'stroke-width="4" stroke-linecap="round"/>')
    # a few quiet things on the shelves so they do not look empty
    g += (f'<g opacity="0.9">'
          f'<rect x="580" y="{sy(412) - 60}" width="16" height="60" rx="3" fill="{P["red"]}" stroke="{OUTLINE}" stroke-width="3"/>'
          f'<rect x="597" y="{sy(412) - 52}" width="14" height="52" rx="3" fill="{P["blue"]}" stroke="{OUTLINE}" stroke-width="3"/>'
          f'<rect x="760" y="{sy(412) - 44}" width="34" height="44" rx="8" fill="{lighten(P["green"], 0.3)}" stroke="{OUTLINE}" stroke-width="3"/>'
          f'<rect x="764" y="{sy(412) - 52}" width="26" height="10" rx="3" fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="3"/>'
          f'<rect x="660" y="{sy(553) - 54}" width="14" height="54" rx="3" fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="3"/>'
          f'<circle cx="800" cy="{sy(553) - 22}" r="20" fill="{P["pink"]}" stroke="{OUTLINE}" stroke-width="3"/>'
          f'<circle cx="794" cy="{sy(553) - 28}" r="5" fill="#fff" opacity="0.7"/>'
          f'</g>')
    g += "</g>"
    o.append(g)
    # floor strip under the desk
    o.append(f'<rect y="{sy(40)}" width="{width}" height="40" fill="#9b7fb8"/>')
    return "".join(o)


def desk():
    w, h = 1110, 340
    top_front = 272  # pixel row where the top surface meets the front edge
    o = [f'<defs><linearGradient id="desktop" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#d89c5e"/>'
         f'<stop offset="1" stop-color="{P["wood"]}"/></linearGradient></defs>']
    o.append(f'<path d="M40,4 L{w - 40},4 L{w - 4},{top_front} L4,{top_front} Z" fill="url(#desktop)" stroke="{OUTLINE}" '
             f'stroke-width="4" stroke-linejoin="round"/>')
    # wood grain
    for i, y in enumerate((60, 120, 180, 236)):
        x0 = 60 + (i % 2) * 120
        o.append(f'<path d="M{x0},{y} q200,-10 420,0 t420,0" fill="none" stroke="{P["wood_dark"]}" stroke-width="3" '
                 f'opacity="0.35" stroke-linecap="round"/>')
    o.append(f'<rect x="4" y="{top_front}" width="{w - 8}" height="{h - top_front - 6}" rx="10" fill="{P["wood_dark"]}" '
             f'stroke="{OUTLINE}" stroke-width="4"/>')
    o.append(f'<rect x="14" y="{top_front + 8}" width="{w - 28}" height="8" rx="4" fill="#ffffff" opacity="0.25"/>')
    # two drawers' knobs on the front edge
    for x in (400, 760):
        o.append(f'<rect x="{x - 50}" y="{top_front + 18}" width="100" height="36" rx="8" fill="#b27842" '
                 f'stroke="{OUTLINE}" stroke-width="3"/><circle cx="{x}" cy="{top_front + 36}" r="7" '
                 f'fill="{P["yellow_glow"]}" stroke="{OUTLINE}" stroke-width="3"/>')
    return svg(w, h, "".join(o))


def flask(liquid):
    """A round-bottom flask, 76 x 130, coloured liquid with bubbles; the mouth is at the top edge."""
    w, h = 76, 130
    defs = glass_fill("fg")
    o = [f'<path d="M28,6 L48,6 L48,52 Q72,64 72,94 Q72,126 38,126 Q4,126 4,94 Q4,64 28,52 Z" fill="url(#fg)" '
         f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>']
    o.append(f'<path d="M8,86 Q38,78 68,86 Q70,123 38,123 Q6,123 8,86 Z" fill="{liquid}" opacity="0.9"/>')
    o.append(f'<path d="M8,86 Q38,78 68,86" fill="none" stroke="{lighten(liquid, 0.45)}" stroke-width="4"/>')
    o.append(bubble(28, 104, 6, "#ffffff") + bubble(48, 112, 4, "#ffffff") + bubble(40, 94, 3, "#ffffff"))
    o.append(f'<rect x="24" y="2" width="28" height="9" rx="4" fill="{P["glass"]}" stroke="{OUTLINE}" stroke-width="4"/>')
    o.append(highlight(12, 80, 6, 28))
    return svg(w, h, "".join(o), defs)


SMOKE_FRAMES = 13


def puff(cx, cy, r, colour, alpha):
    """A little cloud: three overlapping circles with one shared outline (outlines first, fills over them)."""
    parts = ((cx, cy, r), (cx - r * 0.7, cy + r * 0.35, r * 0.7), (cx + r * 0.7, cy + r * 0.3, r * 0.75))
    edge = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rr:.1f}" fill="{darken(colour, 0.3)}" '
                   f'stroke="{darken(colour, 0.3)}" stroke-width="5"/>' for x, y, rr in parts)
    fill = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{rr:.1f}" fill="{colour}"/>' for x, y, rr in parts)
    gloss = f'<circle cx="{cx - r * 0.3:.1f}" cy="{cy - r * 0.35:.1f}" r="{r * 0.28:.1f}" fill="#ffffff" opacity="0.8"/>'
    return f'<g opacity="{alpha:.2f}">{edge}{fill}{gloss}</g>'


def smoke(colour, frame):
    """Frame 1..13 of a puff leaving the flask mouth (pixel 45, 64) and drifting up-left as it grows and fades."""
    w, h = 90, 130
    o = []
    if frame == SMOKE_FRAMES:
        o.append(f'<ellipse cx="45" cy="60" rx="7" ry="4" fill="{colour}" opacity="0.6"/>')
    else:
        t = (frame - 1) / (SMOKE_FRAMES - 2)  # 0 .. 1
        # two puffs: a leading one and a smaller one following it
        for lag, size in ((0.0, 1.0), (0.4, 0.75)):
            u = t - lag
            if u < 0:
                continue
            cx = 45 - 22 * u + 4 * math.sin(u * 6)
            cy = 58 - 40 * u
            r = (6 + 13 * u) * size
            o.append(puff(cx, cy, r, colour, 1.0 - 0.75 * u))
    return svg(w, h, "".join(o))


def pouch(frame):
    """A little cloth sack of powder tied with a string; frame 2 puffs a few sparkles out of its neck."""
    w, h = 80, 90
    c = "#e6c79a"
    o = [shadow(34, 86, 30, 4)]
    squash = 4 if frame == 2 else 0
    o.append(f'<path d="M24,{30 + squash} Q4,{50 + squash} 8,{72} Q12,86 40,86 Q68,86 72,72 Q76,{50 + squash} 56,{30 + squash} Z" '
             f'fill="{c}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    o.append(f'<path d="M24,{30 + squash} Q40,{22 + squash} 56,{30 + squash} L60,{16 + squash} Q40,{4 + squash} 20,{16 + squash} Z" '
             f'fill="{lighten(c, 0.2)}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    o.append(f'<path d="M22,{32 + squash} Q40,{40 + squash} 58,{32 + squash}" fill="none" stroke="{P["red"]}" stroke-width="6" '
             f'stroke-linecap="round"/>')
    o.append(f'<circle cx="40" cy="62" r="13" fill="#ffffff" opacity="0.6"/>'
             f'<path d="M40,52 Q48,62 48,66 A8,8 0 0 1 32,66 Q32,62 40,52 Z" fill="{P["water"]}" stroke="{OUTLINE}" stroke-width="2"/>')
    if frame == 2:
        for (x, y, r, col) in ((30, 6, 4, P["yellow_glow"]), (48, 3, 5, P["pink"]), (62, 10, 3.5, P["water"]),
                               (18, 12, 3, P["green"])):
            o.append(f'<circle cx="{x}" cy="{y + 4}" r="{r}" fill="{col}" stroke="{OUTLINE}" stroke-width="1.5"/>')
    return svg(w, h, "".join(o))


def one_bubble(colour):
    return svg(28, 28, bubble(14, 14, 11, colour))


# ---- tray panel

PANEL_W, PANEL_H = 210, 768
HOLE = (4, 306, 154, 522)  # x0, y0 (design, upward), x1, y1 of the current-tool window
FRAME = "#7d8fe0"


def panel_y(y):
    """Design y to pixel row of the panel picture (its centre is at design y 383)."""
    return 767 - y


def panel_back():
    o = [f'<path d="M0,0 L180,0 Q206,0 206,26 L206,742 Q206,768 180,768 L0,768 Z" fill="#4c5aa6" stroke="{OUTLINE}" '
         f'stroke-width="4"/>']
    # the track the tiles slide along
    o.append(f'<rect x="2" y="0" width="154" height="768" fill="#3f4b8f"/>')
    for y in range(20, 768, 56):
        o.append(f'<circle cx="180" cy="{y}" r="5" fill="#6f7fd0"/>')
    return svg(PANEL_W, PANEL_H, "".join(o))


def panel_front():
    x0, y0, x1, y1 = HOLE
    top, bottom = panel_y(y1), panel_y(y0)  # pixel rows of the window's upper and lower edges
    frame = (f'M0,0 L180,0 Q206,0 206,26 L206,742 Q206,768 180,768 L0,768 Z '
             f'M{x0 + 18},{top} L{x1 - 18},{top} Q{x1},{top} {x1},{top + 18} L{x1},{bottom - 18} Q{x1},{bottom} {x1 - 18},{bottom} '
             f'L{x0 + 18},{bottom} Q{x0},{bottom} {x0},{bottom - 18} L{x0},{top + 18} Q{x0},{top} {x0 + 18},{top} Z')
    defs = ('<linearGradient id="tankA" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#6cc3ee"/>'
            '<stop offset="0.4" stop-color="#a9e0f8"/><stop offset="1" stop-color="#5db5e6"/></linearGradient>'
            '<linearGradient id="tankB" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#6fcf73"/>'
            '<stop offset="0.4" stop-color="#a6e6a0"/><stop offset="1" stop-color="#5cbf61"/></linearGradient>')
    o = [f'<path d="{frame}" fill="{FRAME}" fill-rule="evenodd" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>']
    # upper tank (the upper bubbles rise through it from y ~590 to the top)
    ut0, ut1 = 10, top - 22
    o.append(f'<rect x="12" y="{ut0}" width="176" height="{ut1 - ut0}" rx="22" fill="url(#tankA)" stroke="{OUTLINE}" '
             f'stroke-width="4"/>')
    o.append(f'<rect x="24" y="{ut0 + 14}" width="10" height="{ut1 - ut0 - 40}" rx="5" fill="#ffffff" opacity="0.55"/>')
    # lower tank, its surface at design y ~300 where the lower bubbles bob
    surface = panel_y(292)
    lt0, lt1 = bottom + 6, 758
    o.append(f'<rect x="12" y="{lt0}" width="176" height="{lt1 - lt0}" rx="22" fill="#e8f6fb" fill-opacity="0.8" '
             f'stroke="{OUTLINE}" stroke-width="4"/>')
    o.append(f'<path d="M14,{surface} q22,-8 44,0 t44,0 t44,0 t42,0 L186,{lt1 - 20} Q186,{lt1 - 2} 168,{lt1 - 2} L32,{lt1 - 2} '
             f'Q14,{lt1 - 2} 14,{lt1 - 20} Z" fill="url(#tankB)"/>')
    o.append(f'<rect x="24" y="{surface + 14}" width="10" height="{lt1 - surface - 50}" rx="5" fill="#ffffff" opacity="0.5"/>')
    # window rim and two bolts, the tray's "now" slot
    o.append(f'<rect x="{x0}" y="{top}" width="{x1 - x0}" height="{bottom - top}" rx="18" fill="none" stroke="{P["yellow_glow"]}" '
             f'stroke-width="6"/><rect x="{x0 - 3}" y="{top - 3}" width="{x1 - x0 + 6}" height="{bottom - top + 6}" rx="20" '
             f'fill="none" stroke="{OUTLINE}" stroke-width="3"/>')
    for y in (top + 30, bottom - 30):
        o.append(f'<circle cx="182" cy="{y}" r="9" fill="{P["yellow_glow"]}" stroke="{OUTLINE}" stroke-width="3"/>')
    o.append(f'<path d="M168,{(top + bottom) / 2 - 16} L182,{(top + bottom) / 2} L168,{(top + bottom) / 2 + 16}" fill="none" '
             f'stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>')
    return svg(PANEL_W, PANEL_H, "".join(o), defs)


def images():
    yield "BackGround.png", svg(W, H, room())
    yield "BG_Iphome_5.png", svg(W + 88, H, room(W + 88, 44))
    yield "Desk.png", desk()
    yield "pink_Bottle.png", flask(P["pink"])
    yield "Blue_Bottle.png", flask(P["blue"])
    for n in range(1, SMOKE_FRAMES + 1):
        yield f"Pink_Smoke_Animation_{n}.png", smoke("#f9b4d0", n)
        yield f"Blue_Smoke_Animation_{n}.png", smoke("#b3c9f7", n)
    for n in (1, 2):
        yield f"Pouch_Animation_{n}.png", pouch(n)
    yield "Green_Bubbles.png", one_bubble(P["green"])
    yield "Blue_Bubbles.png", one_bubble(P["blue"])
    yield "Pink_Bubbles.png", one_bubble(P["pink"])
    yield "Panle_Back_Part.png", panel_back()
    yield "Panle_Front_Part.png", panel_front()
    yield "top_dummy.png", svg(220, 244, "")
    yield "bottom_dummy.png", svg(220, 304, "")
    yield "Touch-72.png", svg(72, 72, "")
