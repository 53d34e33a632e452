"""The language overlay and the instruction / conclusion panel.

Sizes (1 px = 1 design point):
  PopUp_Bg.png          1024 x 768  a dark, see-through veil, clear in a soft pool around (545, 350) and darkest
                                    at the edges; the language overlay shows it as it is, the instruction panel at
                                    2x width with opacity 150, experiment 5 uses it to darken the room around the
                                    lit bottle.
  PopUp_Box.png         620 x 720   the language board. It is shown turned by 90 degrees, so on screen it is
                                    720 x 620 around the centre: x 152..872, y 74..694, holding the language
                                    buttons (x 269..765, y 201..594) with the close button on its top-right corner;
                                    the board is drawn over the top 582 points only, so that it keeps the same
                                    margin round the tiles above and below.
  PopUp_Close.png       90 x 90     a red round X at (880, 675).
  Language_0..10.png    260 x 230   shown at 0.6: 156 x 138 points, in a 4-column grid 165 points apart. Each
                                    shows the language's own name in its own script.
  StoreInApp_popup2.png 800 x 540   shown 1.17 times wider (936 x 540, x 44..980, y 111..651); the text box of
                                    730 x 540 centred at (500, 350) starts 31 points under the panel's top edge.
                                    The text is white, so the panel is a dark chalkboard in a wooden frame;
                                    the drawing is made 936 wide and squeezed so the stretch gives it back.
"""
from frontend_shapes import FONT, bubble, darken, round_button, star, text_width
from style import OUTLINE, PALETTE as P, svg

LANGUAGES = [  # id: (name in its own script, script, tile colour)
    ("中文", "zh", P["red"]),
    ("Français", "latin", P["blue"]),
    ("Deutsch", "latin", P["orange"]),
    ("Español", "latin", "#e0a21b"),
    ("Русский", "latin", "#4a7bd1"),
    ("한국어", "ko", P["pink"]),
    ("日本語", "ja", "#e46b6b"),
    ("Nederlands", "latin", P["orange"]),
    ("العربية", "ar", P["green"]),
    ("हिन्दी", "hi", "#f2a03a"),
    ("English", "latin", "#8e4fb8"),
]


def language_tile(name, script, colour):
    w, h = 260, 230
    o = [f'<rect x="10" y="16" width="240" height="204" rx="34" fill="{darken(colour, 0.3)}" stroke="{OUTLINE}" stroke-width="5"/>',
         f'<rect x="10" y="8" width="240" height="200" rx="34" fill="{colour}" stroke="{OUTLINE}" stroke-width="5"/>',
         f'<rect x="24" y="18" width="212" height="46" rx="22" fill="#ffffff" opacity="0.25"/>']
    # a speech bubble: "this is how I talk"
    o.append(f'<path d="M96,34 L164,34 Q180,34 180,50 L180,70 Q180,86 164,86 L128,86 L112,100 L114,86 L96,86 '
             f'Q80,86 80,70 L80,50 Q80,34 96,34 Z" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    for x in (108, 130, 152):
        o.append(f'<circle cx="{x}" cy="60" r="6" fill="{colour}"/>')
    size = min(58, 220 / text_width(name, script, 1))
    y = 168 if script not in ("hi", "ar") else 164
    o.append(f'<text x="130" y="{y}" font-family="{FONT[script]}" font-size="{size:.1f}" font-weight="bold" '
             f'text-anchor="middle" fill="#ffffff" stroke="{OUTLINE}" stroke-width="{size * 0.16:.1f}" '
             f'stroke-linejoin="round" paint-order="stroke">{name}</text>')
    return svg(w, h, "".join(o))


VEIL_CLEAR = (545, 350)  # the lit lava bottle on its torch, on screen (y down)


def veil():
    # A dimming of the room that leaves a soft pool of light around the middle: the lava bottle stands there when
    # its torch is on, and the language board and the instruction panel cover that middle anyway.
    cx, cy = VEIL_CLEAR
    defs = (f'<radialGradient id="veil" gradientUnits="userSpaceOnUse" cx="{cx}" cy="{cy}" r="300" '
            f'gradientTransform="translate({cx} {cy}) scale(1 1.15) translate({-cx} {-cy})">'
            f'<stop offset="0" stop-color="#2a2346" stop-opacity="0"/>'
            f'<stop offset="0.42" stop-color="#2a2346" stop-opacity="0"/>'
            f'<stop offset="0.75" stop-color="#2a2346" stop-opacity="0.45"/>'
            f'<stop offset="1" stop-color="#2a2346" stop-opacity="0.66"/></radialGradient>')
    return svg(1024, 768, '<rect width="1024" height="768" fill="url(#veil)"/>', defs)


def board():
    # Drawn upright but shown turned by 90 degrees: the picture's left edge (x) is the screen's top. The language
    # tiles span x 37..553 of the picture, so the board is drawn from x 4 to 586, the same margin round the
    # tiles at the top and at the bottom; the rest of the picture stays clear.
    w, h = 620, 720
    top, bottom = 4, 586
    o = [f'<rect x="{top}" y="14" width="{bottom - top}" height="700" rx="60" fill="{darken(P["sky"], 0.35)}" stroke="{OUTLINE}" stroke-width="6"/>',
         f'<rect x="{top}" y="6" width="{bottom - top}" height="700" rx="60" fill="#fff8e8" stroke="{OUTLINE}" stroke-width="6"/>',
         f'<rect x="{top + 12}" y="30" width="{bottom - top - 24}" height="652" rx="44" fill="{P["sky"]}" stroke="{OUTLINE}" stroke-width="4"/>']
    # a border of little bubbles and stars along the two long sides, clear of the tiles
    for i in range(7):
        x = 60 + i * 78
        o.append(star(x, 18, 8, P["yellow_glow"], stroke=False) + star(x, 694, 8, P["yellow_glow"], stroke=False))
    for i in range(6):
        x = 99 + i * 78
        o.append(bubble(x, 18, 5, P["water"] if i % 2 else P["pink"], outline=False)
                 + bubble(x, 694, 5, P["pink"] if i % 2 else P["water"], outline=False))
    return svg(w, h, "".join(o))


def close_button():
    icon = (f'<path d="M31,29 L59,57 M59,29 L31,57" stroke="{OUTLINE}" stroke-width="14" stroke-linecap="round"/>'
            f'<path d="M31,29 L59,57 M59,29 L31,57" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>')
    return svg(90, 90, round_button(45, 43, 38, P["red"], icon))


def chalkboard():
    w, h = 800, 540
    dw = 936  # drawn at its on-screen width and squeezed back
    o = [f'<rect x="6" y="10" width="{dw - 12}" height="{h - 14}" rx="44" fill="{darken(P["wood"], 0.35)}" stroke="{OUTLINE}" stroke-width="5"/>',
         f'<rect x="6" y="4" width="{dw - 12}" height="{h - 14}" rx="44" fill="{P["wood"]}" stroke="{OUTLINE}" stroke-width="5"/>',
         f'<rect x="30" y="24" width="{dw - 60}" height="{h - 56}" rx="26" fill="#2f5f5b" stroke="{OUTLINE}" stroke-width="4"/>',
         f'<rect x="46" y="38" width="{dw - 92}" height="20" rx="10" fill="#ffffff" opacity="0.06"/>']
    # chalk smudges and a chalk tray
    for (x, y, r) in ((120, 420, 40), (780, 120, 34), (640, 440, 26)):
        o.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.04"/>')
    o.append(f'<rect x="{dw - 230}" y="{h - 36}" width="140" height="14" rx="7" fill="{darken(P["wood"], 0.2)}" stroke="{OUTLINE}" stroke-width="3"/>'
             f'<rect x="{dw - 214}" y="{h - 44}" width="44" height="10" rx="5" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2"/>'
             f'<rect x="{dw - 160}" y="{h - 44}" width="40" height="10" rx="5" fill="{P["pink"]}" stroke="{OUTLINE}" stroke-width="2"/>')
    for (x, y) in ((22, 20), (dw - 22, 20), (22, h - 26), (dw - 22, h - 26)):
        o.append(f'<circle cx="{x}" cy="{y}" r="7" fill="{P["yellow_glow"]}" stroke="{OUTLINE}" stroke-width="3"/>')
    return svg(w, h, f'<g transform="scale({w / dw:.5f} 1)">{"".join(o)}</g>')


def images():
    yield "PopUp_Bg.png", veil()
    yield "PopUp_Box.png", board()
    yield "PopUp_Close.png", close_button()
    for i, (name, script, colour) in enumerate(LANGUAGES):
        yield f"Language_{i}.png", language_tile(name, script, colour)
    yield "StoreInApp_popup2.png", chalkboard()
