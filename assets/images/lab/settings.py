"""The in-experiment settings column and the hint pointer.

Sizes:
  setting.png, Btn_Menu.png, Btn_Soundon.png, Btn_Soundoff.png, Btn_Share.png
                  112 x 90   The column's layer is squeezed to 0.8 of its width, so each button is drawn 1.25 times
                             wider than tall and shows as a 90-point round button at x ~982, 120 points apart
                             (y 700, 580, 460, 340): big enough for a finger, clear of the screen's right edge.
  Indication.png  110 x 190  centred on a drop place: a target ring at the picture's centre (where the tool goes)
                             and an arrow above it pointing down; the lower part is left empty so the ring is the
                             centre. The hint pulses it between 0.8 and 1.2.
"""
from frontend_shapes import darken, round_button
from style import OUTLINE, PALETTE as P, svg

BW, BH = 112, 90


def squeezed(colour, icon):
    """A round button in a 100 x 100 box stretched to BW x BH, so that the 0.8 squeeze of the layer makes it round."""
    body = round_button(50, 46, 42, colour, icon)
    return svg(BW, BH, f'<g transform="scale({BW / 100} {BH / 100})">{body}</g>')


def gear_icon(cx, cy, r, colour="#ffffff"):
    teeth = "".join(f'<rect x="{cx - r * 0.22}" y="{cy - r * 1.12}" width="{r * 0.44}" height="{r * 0.5}" rx="3" '
                    f'fill="{colour}" stroke="{OUTLINE}" stroke-width="3" transform="rotate({a} {cx} {cy})"/>'
                    for a in range(0, 360, 45))
    return (teeth + f'<circle cx="{cx}" cy="{cy}" r="{r * 0.8}" fill="{colour}" stroke="{OUTLINE}" stroke-width="3"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.32}" fill="{P["blue"]}" stroke="{OUTLINE}" stroke-width="3"/>')


def speaker_icon(on, cx=50, cy=46):
    o = [f'<path d="M{cx - 22},{cy - 9} L{cx - 12},{cy - 9} L{cx},{cy - 21} L{cx},{cy + 21} L{cx - 12},{cy + 9} '
         f'L{cx - 22},{cy + 9} Z" fill="#ffffff" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>']
    if on:
        o.append(f'<path d="M{cx + 8},{cy - 10} Q{cx + 16},{cy} {cx + 8},{cy + 10} M{cx + 14},{cy - 18} Q{cx + 28},{cy} '
                 f'{cx + 14},{cy + 18}" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>')
    else:
        o.append(f'<path d="M{cx + 8},{cy - 12} L{cx + 26},{cy + 12} M{cx + 26},{cy - 12} L{cx + 8},{cy + 12}" '
                 f'stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"/>'
                 f'<path d="M{cx + 8},{cy - 12} L{cx + 26},{cy + 12} M{cx + 26},{cy - 12} L{cx + 8},{cy + 12}" '
                 f'stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>')
    return "".join(o)


def menu_icon():
    """Four little squares: the map of experiments."""
    o = []
    for i, (dx, dy) in enumerate(((-13, -13), (13, -13), (-13, 13), (13, 13))):
        o.append(f'<rect x="{50 + dx - 10}" y="{46 + dy - 10}" width="20" height="20" rx="5" fill="#ffffff" '
                 f'stroke="{OUTLINE}" stroke-width="3"/>')
    return "".join(o)


def share_icon():
    pts = ((34, 46), (64, 30), (64, 62))
    o = [f'<path d="M34,46 L64,30 M34,46 L64,62" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>']
    for x, y in pts:
        o.append(f'<circle cx="{x}" cy="{y}" r="9" fill="#ffffff" stroke="{OUTLINE}" stroke-width="3"/>')
    return "".join(o)


def indication():
    w, h = 110, 190
    cx, cy = 55, 95
    o = [f'<circle cx="{cx}" cy="{cy}" r="34" fill="{P["yellow_glow"]}" fill-opacity="0.35" stroke="{OUTLINE}" '
         f'stroke-width="4"/>'
         f'<circle cx="{cx}" cy="{cy}" r="30" fill="none" stroke="{P["yellow_glow"]}" stroke-width="6"/>'
         f'<circle cx="{cx}" cy="{cy}" r="14" fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="4"/>'
         f'<circle cx="{cx - 4}" cy="{cy - 4}" r="4" fill="#ffffff" opacity="0.8"/>']
    arrow = f"M{cx - 16},6 L{cx + 16},6 L{cx + 16},30 L{cx + 30},30 L{cx},56 L{cx - 30},30 L{cx - 16},30 Z"
    o.append(f'<path d="{arrow}" fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
             f'<path d="M{cx - 8},12 L{cx - 8},30" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>')
    return svg(w, h, "".join(o))


def images():
    yield "setting.png", squeezed(P["blue"], gear_icon(50, 46, 22))
    yield "Btn_Menu.png", squeezed(P["green"], menu_icon())
    yield "Btn_Soundon.png", squeezed(P["orange"], speaker_icon(True))
    yield "Btn_Soundoff.png", squeezed(darken(P["orange"], 0.25), speaker_icon(False))
    yield "Btn_Share.png", squeezed(P["pink"], share_icon())
    yield "Indication.png", indication()
