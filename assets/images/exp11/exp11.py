"""Experiment 11: a rainbow from a torch beam, a mirror in a bowl of water and a white sheet of paper.

Everything is drawn in scene coordinates (design points, y up) through `Frame`, from one layout:
- The bowl is a shallow glass dish centred at x 451: inner floor y 253, rim y 338 (ellipse rx 171, ry 16), inside
  half-width 140 at the floor widening to 165 at the rim. Back and front are 380 x 140, both at (451, 288).
- Water ("Bowl_water_fill.png", 340 x 92 at (451, 288), a bar filling from the bottom): the picture spans y 242..334,
  so 12 % (the start) is the floor (y 253, nothing visible yet) and 60 % is y 297. Its surface
  ("Bowl_water_fill_top.png", 320 x 40, anchor (0.44, 0.55)) has the ellipse 2 points above the anchor: at (430, 251)
  that is the floor and at (430, 295) the 60 % level, so surface and bar rise together.
- Placed mirror 100 x 130 at (352, 309): leans in the water against the left wall, its foot on the floor.
- Paper on its stand 120 x 400 at (994, 399): the sheet stands at x 944..1004, y 265..575, near the right edge.
- Torch 260 x 150, anchor (0.85, 1) at (791, 321), lying with its head to the left (lens at (584, 246)). The black paper
  ("Move_Cd.png") and the three tape pieces ("tape-%d.png") are pictures of the same size and anchor, so each lands
  on the torch's head: paper over the lens, tape over the top edge, over the bottom edge and round the head.
- Torch in the air 420 x 340 at (538, 464): the taped torch held by a small stand, pointing down-left at 40 degrees
  with its lens at (515, 433), the corner from which the beam ("Laser.png", 180 x 150, anchor (1, 1)) goes down to the
  mirror. The rainbow (610 x 240, anchor (0, 0) at (365, 273)) fans out from the mirror to the sheet at x about 955,
  y 380..490.
- Tray buttons 140 x 140 tiles.
"""
from style import OUTLINE, OUTLINE_WIDTH, PALETTE
from lab_tools_b import (
    Frame, TAPE, TAPE_DARK, WATER_LIGHT, circle, doc, ellipse, glass_defs, line, p, rect, tile,
)

SW = OUTLINE_WIDTH
CX = 451
FLOOR, OUT_FLOOR, RIM = 253, 245, 338
RIM_RX, RIM_RY = 171, 16


def inner_hw(y):
    return 140 + (y - FLOOR) / (RIM - FLOOR) * 25


# --- bowl --------------------------------------------------------------------------------------------------------
def bowl_back(f, sw=SW):
    inside = (f"M{f(CX - 165, RIM)} L{f(CX - 140 + 6, FLOOR)} L{f(CX + 140 - 6, FLOOR)} L{f(CX + 165, RIM)} "
              f"A165 {RIM_RY - 2} 0 0 0 {f(CX - 165, RIM)} Z")
    return (p(inside, "#dff3fb", 0, 'opacity="0.5"')
            + f'<path d="M{f(CX - RIM_RX, RIM)} A{RIM_RX} {RIM_RY} 0 0 1 {f(CX + RIM_RX, RIM)}" fill="none" '
              f'stroke="{OUTLINE}" stroke-width="{sw}"/>'
            + line(f"M{f(CX - 165, RIM)} A165 {RIM_RY - 2} 0 0 1 {f(CX + 165, RIM)}", sw * 0.6, extra='opacity="0.6"'))


def bowl_front(f, sw=SW):
    out = (f"M{f(CX - RIM_RX, RIM)} L{f(CX - 146, OUT_FLOOR + 14)} Q{f(CX - 146, OUT_FLOOR)} {f(CX - 130, OUT_FLOOR)} "
           f"L{f(CX + 130, OUT_FLOOR)} Q{f(CX + 146, OUT_FLOOR)} {f(CX + 146, OUT_FLOOR + 14)} L{f(CX + RIM_RX, RIM)}")
    return (p(out + f" A{RIM_RX} {RIM_RY} 0 0 1 {f(CX - RIM_RX, RIM)} Z", "url(#glass)", 0, 'opacity="0.55"')
            + line(out, sw)
            + f'<path d="M{f(CX - RIM_RX, RIM)} A{RIM_RX} {RIM_RY} 0 0 0 {f(CX + RIM_RX, RIM)}" fill="none" '
              f'stroke="{OUTLINE}" stroke-width="{sw}"/>'
            + line(f"M{f(CX - 165, RIM)} A165 {RIM_RY - 2} 0 0 0 {f(CX + 165, RIM)}", sw * 0.6, extra='opacity="0.6"')
            + f'<path d="M{f(CX - 150, RIM - 20)} L{f(CX - 138, OUT_FLOOR + 16)}" stroke="#ffffff" stroke-width="10" '
              f'stroke-linecap="round" opacity="0.7"/>'
            + line(f"M{f(CX - 100, OUT_FLOOR + 7)} Q{f(CX, OUT_FLOOR + 3)} {f(CX + 100, OUT_FLOOR + 7)}", 4, "#ffffff",
                   'opacity="0.6"'))


def water_fill():
    f = Frame(CX - 170, 334)
    top = 334
    d = (f"M{f(CX - inner_hw(top) + 2, top)} L{f(CX - 140 + 8, FLOOR)} L{f(CX + 140 - 8, FLOOR)} "
         f"L{f(CX + inner_hw(top) - 2, top)} Z")
    defs = (f'<linearGradient id="w" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{PALETTE["water"]}"/>'
            f'<stop offset="0.3" stop-color="{WATER_LIGHT}"/><stop offset="1" stop-color="{PALETTE["water"]}"/>'
            "</linearGradient>")
    return doc(340, 92, p(d, "url(#w)", 0, 'opacity="0.8"'), defs)


def water_top():
    # anchor (0.44, 0.55): picture x 0 is scene x 430 - 140.8, picture y 0 is 18 above the anchor
    cx, cy = CX - (430 - 0.44 * 320), 18 - 2
    rx = inner_hw(297) - 2
    body = (ellipse(cx, cy, rx, 12, WATER_LIGHT, 0, 'opacity="0.95"')
            + ellipse(cx + 6, cy + 2, rx - 30, 6, PALETTE["water"], 0, 'opacity="0.4"')
            + f'<path d="M{cx - rx + 30} {cy - 4} Q{cx - 60} {cy - 9} {cx} {cy - 10}" fill="none" stroke="#ffffff" '
              f'stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
    return doc(320, 40, body)


# --- mirror ------------------------------------------------------------------------------------------------------
def mirror(sw=SW):
    """A flat mirror in an orange frame, 44 x 120, centred on (0, 0)."""
    return (rect(-24, -62, 48, 124, PALETTE["orange"], rx=10, sw=sw)
            + rect(-16, -54, 32, 108, "#d8f0fb", rx=5, sw=sw * 0.7)
            + p("M-14 -20 L8 -52 L14 -52 L-14 -10 Z", "#ffffff", 0, 'opacity="0.85"')
            + p("M-14 8 L14 -30 L14 -22 L-14 16 Z", "#ffffff", 0, 'opacity="0.6"'))


# --- paper -------------------------------------------------------------------------------------------------------
def paper_on_stand(sw=SW):
    # the sheet stands at x 10..70 of the picture (scene 944..1004), held by a clip on a wooden foot
    return (p("M6 360 L112 360 L104 392 L14 392 Z", PALETTE["wood_dark"], sw)
            + rect(20, 330, 80, 34, PALETTE["wood"], rx=8, sw=sw)
            + p("M12 26 L68 40 L68 334 L12 320 Z", PALETTE["paper"], sw)
            + p("M68 40 L76 46 L76 338 L68 334 Z", "#e9e1cc", sw * 0.7)
            + rect(30, 312, 30, 26, PALETTE["metal"], rx=5, sw=sw * 0.8)
            + '<path d="M20 50 L20 300" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.8"/>')


# --- torch -------------------------------------------------------------------------------------------------------
LENS = (16, 75)


def torch(sw=SW):
    """Lying, head and lens to the left; 260 x 150."""
    grips = "".join(line(f"M{196 + i * 12} 48 L{196 + i * 12} 102", sw * 0.6, "#c66b1c") for i in range(4))
    return (
        rect(78, 43, 172, 64, PALETTE["orange"], rx=16, sw=sw)
        + grips
        + rect(136, 32, 30, 14, PALETTE["red"], rx=5, sw=sw)                           # the switch
        + p("M16 25 L84 40 L84 110 L16 125 Z", PALETTE["metal"], sw)                   # head
        + ellipse(16, 75, 10, 50, "#fff6b0", sw)                                        # lens
        + ellipse(14, 62, 3, 14, "#ffffff", 0)
        + '<rect x="96" y="50" width="90" height="8" rx="4" fill="#ffffff" opacity="0.5"/>'
        + '<path d="M30 34 L78 46" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>'
    )


def torch_cover(sw=SW):
    """The black paper fixed over the lens, wrapping over the edge of the head, with a thin slit for the light."""
    return (p("M10 17 L46 26 L46 124 L10 133 Z", "#2b2838", sw)
            + ellipse(10, 75, 10, 58, "#3a3650", sw)
            + rect(8, 66, 4, 18, "#fff6b0", rx=2, sw=0))


def tape_piece(n, sw=SW):
    x, y, w, h, a = {1: (8, 13, 58, 20, -10), 2: (8, 117, 58, 20, 10), 3: (46, 16, 20, 118, 0)}[n]
    cx, cy = x + w / 2, y + h / 2
    stripes = "".join(line(f"M{x + 4 + i * 8} {y + 3} L{x + i * 8} {y + h - 3}", 1.5, TAPE_DARK, 'opacity="0.6"')
                      for i in range(int(w / 8)))
    return (f'<g transform="rotate({a} {cx} {cy})">' + rect(x, y, w, h, TAPE, rx=3, sw=sw) + stripes
            + f'<rect x="{x + 3}" y="{y + 3}" width="{w - 6}" height="4" rx="2" fill="#ffffff" opacity="0.6"/></g>')


def taped_torch(sw=SW):
    return torch(sw) + torch_cover(sw) + tape_piece(1, sw) + tape_piece(2, sw) + tape_piece(3, sw)


def torch_in_air():
    lx, ly = 187, 201          # the lens, 23 left of and 31 below the picture's centre
    held = f'<g transform="translate({lx},{ly}) rotate(-40) translate({-LENS[0] + 2},{-LENS[1]})">{taped_torch()}</g>'
    stand = (rect(318, 324, 90, 14, PALETTE["wood_dark"], rx=6)        # foot on the desk (scene y 296)
             + rect(355, 96, 12, 232, PALETTE["metal"], rx=6)         # rod
             + line("M300 128 L360 112", 12) + line("M300 128 L360 112", 6, PALETTE["metal"])   # clamp arm
             + circle(361, 112, 9, PALETTE["red"]))
    return doc(420, 340, stand + held)


def light_beam():
    # from the lens at the top right corner (180, 0) down to the mirror at scene (352, 312)
    cone = "M168 0 L180 0 L180 12 L36 138 L4 110 Z"
    return doc(180, 150, p(cone, PALETTE["yellow_glow"], 0, 'opacity="0.55"')
               + line("M176 4 L20 124", 8, "#ffffff", 'opacity="0.6"'))


def rainbow():
    # the fan starts at the mirror (picture (20, 213), scene (385, 300)) and ends on the sheet at picture x 590
    colours = ["#e8453c", "#f7923a", "#ffe84a", "#4cba4f", "#3f9fd8", "#3b6fe0", "#8e4fb8"]
    ox, oy = 20, 213
    top, bottom, end = 23, 133, 590
    body = ""
    for i, c in enumerate(colours):
        y0 = top + (bottom - top) * i / 7
        y1 = top + (bottom - top) * (i + 1) / 7
        body += p(f"M{ox} {oy - 3 + i} L{end} {y0:.1f} L{end} {y1:.1f} L{ox} {oy - 2 + i} Z", c, 0, 'opacity="0.55"')
        body += p(f"M{end - 8} {y0:.1f} L{end + 14} {y0 - 2:.1f} L{end + 14} {y1 - 2:.1f} L{end - 8} {y1:.1f} Z", c, 0,
                  'opacity="0.95"')
    return doc(610, 240, body)


def paper_sheet(sw=SW):
    """A white sheet with a folded corner, for the tray button."""
    return (p("M10 6 L72 6 L92 26 L92 114 L10 114 Z", PALETTE["paper"], sw)
            + p("M72 6 L72 26 L92 26 Z", "#e9e1cc", sw * 0.8)
            + "".join(line(f"M24 {44 + i * 16} L{78 - (i % 2) * 12} {44 + i * 16}", sw * 0.5, "#d9d1bc")
                      for i in range(4)))


def black_paper(sw=SW):
    return (p("M12 20 L110 8 L118 112 L20 124 Z", "#2b2838", sw)
            + p("M12 20 L110 8 L112 30 L14 42 Z", "#4a4560", 0, 'opacity="0.7"')
            + circle(64, 66, 6, "#55506b", 0))


def tape_roll(sw=SW):
    return (p("M86 80 L120 110 L106 118 L76 88 Z", TAPE, sw)
            + circle(60, 60, 52, TAPE, sw) + circle(60, 60, 40, "#c3c9d1", 0)
            + circle(60, 60, 24, "#e7d6b4", sw) + circle(60, 60, 17, "none", sw * 0.7)
            + f'<path d="M22 48 A40 40 0 0 1 52 20" fill="none" stroke="#ffffff" stroke-width="7" '
              f'stroke-linecap="round" opacity="0.7"/>')


def tape_strip():
    return doc(100, 60, f'<g transform="translate(8,18) scale(1.4) translate(-8,-13)">{tape_piece(1)}</g>')


def images():
    gdefs = glass_defs()
    yield "Move_BowlBack.png", doc(380, 140, bowl_back(Frame(CX - 190, 358)), gdefs)
    yield "Move_BowlFront.png", doc(380, 140, bowl_front(Frame(CX - 190, 358)), gdefs)
    whole = lambda sw: bowl_back(Frame(CX - 190, 375), sw) + bowl_front(Frame(CX - 190, 375), sw)
    yield "Move_Bowl2.png", doc(380, 130, whole(SW), gdefs)
    yield "Bowl_water_fill.png", water_fill()
    yield "Bowl_water_fill_top.png", water_top()

    yield "Move_MIrror.png", doc(110, 150, f'<g transform="translate(55,75) rotate(-12)">{mirror()}</g>')
    # leaning: foot at about scene (375, 256), top at about (322, 366)
    yield "Move_MIrro2.png", doc(100, 130, f'<g transform="translate(50,65) rotate(-26)">{mirror()}</g>')
    yield "Move_WhitePaper.png", doc(120, 400, paper_on_stand())

    yield "Torch2.png", doc(260, 150, torch())
    yield "Move_Cd.png", doc(260, 150, torch_cover())
    for n in (1, 2, 3):
        yield f"tape-{n}.png", doc(260, 150, tape_piece(n))
    yield "Torch-in-Air.png", torch_in_air()
    yield "Laser.png", light_beam()
    yield "Rainbow.png", rainbow()
    yield "Move_Tape.png", tape_strip()

    yield "BtnBowl2.png", tile(whole, 380, 130, defs=gdefs, accent="#9fd8f2")
    yield "BtnMirror.png", tile(lambda sw: f'<g transform="translate(30,66) rotate(-12)">{mirror(sw)}</g>', 60, 132,
                                accent="#ffc27a")
    yield "BtnWhitePaper.png", tile(paper_sheet, 100, 120, accent="#9fd8f2")
    turned = lambda sw: f'<g transform="translate(130,150) rotate(-60) translate(-130,-75)">{torch(sw)}</g>'
    yield "BtnTorch.png", tile(turned, 260, 300, accent="#ffc27a")
    yield "BtnCd.png", tile(black_paper, 130, 132, accent="#c8d2da")
    yield "BtnTape.png", tile(tape_roll, 124, 124, accent="#c8d2da")
