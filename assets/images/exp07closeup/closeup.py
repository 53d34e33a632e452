"""The close-up of experiment 7: the bottle's lid turned into a straw lid on a work panel.

The panel fills most of the window and every piece is placed in window points (y up), so the sizes below are
chosen from where the pieces lie and where the child drags them:
- Panel 920 x 660 at the window centre: x 52..972, y 54..714; the row of tools along the bottom (y about 190)
  sits on a darker shelf strip.
- Lids 160 x 160 (seen from above). The held lid lies at (461, 444); the screwdriver's tip is 130 left of and 10 below
  the finger, so the two drops of the screwdriver at (612, 470) and (563, 443) put the holes at (+21, +16) and
  (-28, -11) from the lid's centre: that is where "Phase7_Used_Hole-cap.1.png" and "Phase7_Used_Front copy.png"
  show them.
- Screwdriver: 150 x 150 lying in the row, 300 x 80 while held (tip at the left end, picture point (20, 50)).
- Straw pieces 330 x 44: piece 1 at (347, 592) reaches from x 182 to the joint at x 512, the mirrored piece 2 at
  (688, 593) from 523 to 853. A joint ("Phase7_Used_Straw-joint.png") is two pieces and a band of tape, 680 x 48,
  centred at x 512 like the pieces it replaces.
- Lid front 160 x 160 at (278, 413): drawn over the inserted joints (turned -20 degrees at (420, 508) and (438, 450)),
  it shows the cap with each straw coming out of its hole at (+30, +53) and (+54, -2) from its centre, where the glue
  marks go ((310, 458) and (332, 405)).
- Glue bottle 90 x 164 with the nozzle tip 80 above its centre: turned -120 degrees at (381, 510) or (400, 460) the
  tip lands on the glue drop at (312, 467) or (330, 415). Glue drop 26 x 34, glue mark 48 x 36.
- Tape roll 140 x 140, tape piece 80 x 56 (dropped on the gap between two straw pieces).
"""
import math

from style import OUTLINE, OUTLINE_WIDTH, PALETTE
from lab_tools_b import (
    TAPE, TAPE_DARK, STRAW_A, STRAW_B, circle, doc, line, p, rect, streak,
)

SW = OUTLINE_WIDTH
CAP = PALETTE["blue"]
CAP_LIGHT = "#6d95f0"

# --- panel -------------------------------------------------------------------------------------------------------
def panel():
    w, h = 920, 660
    return doc(w, h, (
        rect(6, 10, w - 12, h - 14, "#d8c7a6", rx=44, sw=0)
        + rect(6, 4, w - 12, h - 14, PALETTE["paper"], rx=44)
        + rect(30, 28, w - 60, 380, "#eef7e4", rx=30, sw=0)                 # green cutting mat for the work
        + "".join(line(f"M{30 + i * 57.5} 40 L{30 + i * 57.5} 396", 2, "#cfe3bd") for i in range(1, 15))
        + "".join(line(f"M42 {28 + i * 54} L{w - 42} {28 + i * 54}", 2, "#cfe3bd") for i in range(1, 7))
        + rect(30, 436, w - 60, 190, "#f3e2bd", rx=30, sw=0)                # the shelf of tools at the bottom
        + line(f"M60 436 L{w - 60} 436", 3, "#e2c993")
        + f'<rect x="40" y="12" width="{w - 80}" height="10" rx="5" fill="#ffffff" opacity="0.8"/>'
    ))


# --- lids seen from above ----------------------------------------------------------------------------------------
LID = 160
C = LID / 2


def cap_top(holes=(), sw=SW):
    ridges = (f'<circle cx="{C}" cy="{C}" r="70" fill="none" stroke="#2f5cc8" stroke-width="8" '
              f'stroke-dasharray="5 5"/>')
    body = (circle(C, C, 74, CAP, sw) + ridges + circle(C, C, 58, CAP_LIGHT, sw * 0.8)
            + f'<path d="M{C - 44} {C - 22} A50 50 0 0 1 {C + 6} {C - 50}" fill="none" stroke="#ffffff" '
              f'stroke-width="9" stroke-linecap="round" opacity="0.7"/>')
    for hx, hy in holes:
        body += circle(hx, hy, 11, "#1d2f66", sw * 0.8) + circle(hx - 2, hy - 2, 4, "#3a4f8f", 0)
    return body


HOLE_1 = (C + 21, C - 16)
HOLE_2 = (C - 28, C + 11)


def lid_front():
    # The joints pass under the cap and come up through its holes; each stub runs from its hole out past the rim at
    # the joints' angle (rising 20 degrees to the right).
    body = cap_top()
    a = math.radians(20)
    for hx, hy in ((C + 30, C - 53), (C + 54, C + 2)):
        length = 40
        ex, ey = hx + length * math.cos(a), hy - length * math.sin(a)
        body += circle(hx, hy, 16, "#1d2f66", SW * 0.8)
        body += (line(f"M{hx} {hy} L{ex} {ey}", 26 + 2 * SW)
                 + line(f"M{hx} {hy} L{ex} {ey}", 26, STRAW_B)
                 + line(f"M{hx + 8} {hy - 3} L{ex} {ey}", 16, STRAW_A, 'stroke-dasharray="9 9"', cap="butt"))
    return doc(LID, LID, body)


# --- screwdriver -------------------------------------------------------------------------------------------------
def screwdriver(sw=SW):
    """Horizontal, tip at (20, 50), handle to the right; 300 x 80."""
    return (
        p("M16 44 L34 40 L34 60 L16 56 Z", PALETTE["metal"], sw)                          # flat blade
        + rect(30, 43, 128, 14, PALETTE["metal"], rx=6, sw=sw)                           # shaft
        + f'<rect x="40" y="46" width="110" height="4" rx="2" fill="#ffffff" opacity="0.7"/>'
        + rect(150, 34, 24, 32, "#f0cf3c", rx=8, sw=sw)                                  # ferrule
        + p("M170 26 Q176 18 196 18 L270 18 Q292 18 292 50 Q292 82 270 82 L196 82 Q176 82 170 74 Z", PALETTE["red"], sw)
        + "".join(line(f"M{200 + i * 20} 30 L{200 + i * 20} 70", sw * 0.8, "#b92f28") for i in range(4))
        + f'<rect x="196" y="24" width="80" height="8" rx="4" fill="#ffffff" opacity="0.5"/>'
    )


def screwdriver_row():
    k = 0.62
    body = f'<g transform="translate(75,75) rotate(-45) scale({k}) translate(-150,-50)">{screwdriver(SW / k)}</g>'
    return doc(150, 150, body)


# --- straws ------------------------------------------------------------------------------------------------------
def straw_piece(x0, x1, y, bend_at_start=True, width=26, sw=SW):
    """A horizontal straw from x0 to x1 with its bendy ribs near the outer end."""
    d = f"M{x0} {y} L{x1} {y}"
    body = (line(d, width + 2 * sw) + line(d, width, STRAW_B)
            + line(f"M{x0 + 4} {y} L{x1 - 4} {y}", width * 0.62, STRAW_A,
                   'stroke-dasharray="10 10"', cap="butt"))
    rx0 = x0 + 26 if bend_at_start else x1 - 66
    for i in range(6):
        x = rx0 + i * 8
        body += line(f"M{x} {y - width / 2 - 1} L{x} {y + width / 2 + 1}", 2.5, OUTLINE, 'opacity="0.6"')
    body += line(f"M{x0 + 10} {y - width / 2 + 6} L{x1 - 10} {y - width / 2 + 6}", 4, "#ffffff", 'opacity="0.6"')
    return body


def straw_bundle():
    body = ""
    for i, off in enumerate((-22, 0, 22)):
        body += f'<g transform="translate({75 + off * 0.7},{75 + off * 0.7}) rotate(-45)">' \
                + straw_piece(-66, 66, 0, i % 2 == 0, 18) + "</g>"
    body += f'<g transform="translate(75,75) rotate(-45)">' + rect(-10, -40, 20, 80, "#f7923a", rx=6) + "</g>"
    return doc(150, 150, body)


def tape_band(cx, cy, w, h, sw=SW):
    return (rect(cx - w / 2, cy - h / 2, w, h, TAPE, rx=4, sw=sw)
            + "".join(line(f"M{cx - w / 2 + 6 + i * 9} {cy - h / 2 + 4} L{cx - w / 2 + 2 + i * 9} {cy + h / 2 - 4}",
                           1.5, TAPE_DARK, 'opacity="0.7"') for i in range(int(w / 9)))
            + f'<rect x="{cx - w / 2 + 4}" y="{cy - h / 2 + 4}" width="{w - 8}" height="5" rx="2.5" fill="#ffffff" '
              f'opacity="0.6"/>')


def joint():
    body = straw_piece(6, 338, 24, True) + straw_piece(342, 674, 24, False) + tape_band(340, 24, 64, 42)
    return doc(680, 48, body)


# --- tape --------------------------------------------------------------------------------------------------------
def tape_roll():
    body = (
        p("M106 96 L128 132 L112 136 L96 104 Z", TAPE, SW)                          # the loose end
        + circle(70, 70, 58, TAPE, SW) + circle(70, 70, 46, "#c3c9d1", 0)
        + circle(70, 70, 28, "#e7d6b4", SW) + circle(70, 70, 20, "none", SW * 0.7)
        + line("M28 56 A44 44 0 0 1 62 26", 8, "#ffffff", 'opacity="0.7"')
    )
    return doc(140, 140, body)


def tape_piece():
    right = " ".join(f"L{72 - (i % 2) * 6} {6 + i * 46 / 8:.1f}" for i in range(1, 8))
    left = " ".join(f"L{8 + (i % 2) * 6} {52 - i * 46 / 8:.1f}" for i in range(1, 8))
    d = f"M8 6 L72 6 {right} L72 52 L8 52 {left} Z"   # torn, zigzag ends
    body = (p(d, TAPE, SW)
            + "".join(line(f"M{16 + i * 9} 12 L{12 + i * 9} 46", 1.5, TAPE_DARK, 'opacity="0.7"') for i in range(6))
            + '<rect x="14" y="10" width="52" height="6" rx="3" fill="#ffffff" opacity="0.6"/>')
    return doc(80, 58, body)


# --- glue --------------------------------------------------------------------------------------------------------
def glue_bottle():
    # Nozzle tip at (45, 2), 80 above the picture's centre (45, 82).
    body = (
        p("M45 2 L53 30 L37 30 Z", PALETTE["orange"], SW)                         # nozzle
        + rect(30, 28, 30, 20, PALETTE["orange"], rx=5, sw=SW)                    # cap
        + p("M14 60 Q14 46 30 46 L60 46 Q76 46 76 60 L80 146 Q80 160 66 160 L24 160 Q10 160 10 146 Z", "#ffffff", SW)
        + rect(18, 86, 54, 50, PALETTE["orange"], rx=10, sw=SW * 0.8)           # label
        + p("M45 96 Q56 112 56 118 A11 11 0 0 1 34 118 Q34 112 45 96 Z", "#ffffff", SW * 0.6)   # a glue drop on it
        + streak(20, 58, 8, 80, 0.8)
    )
    return doc(90, 164, body)


def glue_drop():
    return doc(26, 34, p("M13 3 Q24 18 23 23 A10 10 0 0 1 3 23 Q2 18 13 3 Z", "#ffffff", 3)
               + '<ellipse cx="9" cy="21" rx="3" ry="4" fill="#dff3fb"/>')


def glue_mark():
    d = "M8 20 Q4 8 16 8 Q20 2 28 6 Q40 2 42 14 Q48 22 40 28 Q34 34 24 30 Q12 34 8 28 Q2 26 8 20 Z"
    return doc(48, 36, p(d, "#ffffff", 3, 'opacity="0.95"') + '<ellipse cx="18" cy="14" rx="6" ry="3" fill="#dff3fb"/>')


def images():
    yield "Phase7_Used_Panel.png", panel()
    yield "Phase7_Used_Bottle-cap.png", doc(LID, LID, cap_top())
    yield "Phase7_Used_Full-Cap.png", doc(LID, LID, cap_top())
    yield "Phase7_Used_Hole-cap.1.png", doc(LID, LID, cap_top([HOLE_1]))
    yield "Phase7_Used_Front copy.png", doc(LID, LID, cap_top([HOLE_1, HOLE_2]))
    yield "Phase7_Used_Front.png", lid_front()
    yield "Phase7_Used_Screw.1.png", screwdriver_row()
    yield "Phase7_Used_Screw.2.png", doc(300, 80, screwdriver())
    yield "Phase7_Used_Straw.png", straw_bundle()
    yield "Phase7_Used_Straw.1.png", doc(330, 44, straw_piece(6, 324, 22, True))
    yield "Phase7_Used_Straw-joint.png", joint()
    yield "Phase7_Used_Tap-Roll.png", tape_roll()
    yield "Phase7_Used_Tap.png", tape_piece()
    yield "Phase7_Used_Glue-Bottle.png", glue_bottle()
    yield "Phase7_Used_Glue-Drop.png", glue_drop()
    yield "Glue Straw.png", glue_mark()
