"""Drawing helpers for the menus, the map, the equipment pictures and the lab stage.

Everything here builds on style.py (palette, outline, glass gradient, highlight) and returns SVG fragments.

Sections:
  text      - fonts per script and outlined display text
  shapes    - round buttons, tiles, stars, bubbles
  objects   - the everyday things of the experiments, each drawn in its own natural box (OBJECTS), placed by put()
"""
import math
import re

from style import OUTLINE, OUTLINE_WIDTH, PALETTE as P, glass_fill, highlight

# ---------------------------------------------------------------- text

# One family per script; all are Noto fonts installed by scripts/install-deps.
FONT = {
    "latin": "Noto Sans",
    "cyr": "Noto Sans",
    "zh": "Noto Sans CJK SC",
    "ja": "Noto Sans CJK JP",
    "ko": "Noto Sans CJK KR",
    "ar": "Noto Sans Arabic",
    "hi": "Noto Sans Devanagari",
}

# Rough advance per character in em for bold text, used to size pictures around words (no font metrics at hand;
# the factors err on the wide side so that text is never clipped).
EM_PER_CHAR = {"latin": 0.64, "cyr": 0.74, "zh": 1.02, "ja": 1.02, "ko": 1.0, "ar": 0.58, "hi": 0.62}


def text_width(text, script, size):
    return len(text) * EM_PER_CHAR[script] * size


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def label(x, y, text, size, fill="#ffffff", script="latin", anchor="middle", weight="bold", extra=""):
    return (f'<text x="{x}" y="{y}" font-family="{FONT[script]}" font-size="{size}" font-weight="{weight}" '
            f'text-anchor="{anchor}" fill="{fill}" {extra}>{esc(text)}</text>')


def display_text(x, y, text, size, fill, script="latin", stroke=OUTLINE, stroke_width=None, shadow=True,
                 transform=""):
    """Chunky title text: a soft drop shadow, a thick rounded outline and a bright fill with a light top band."""
    sw = stroke_width or max(6, size * 0.14)
    t = f'transform="{transform}"' if transform else ""
    common = (f'x="{x}" y="{y}" font-family="{FONT[script]}" font-size="{size}" font-weight="bold" '
              f'text-anchor="middle"')
    out = [f"<g {t}>"]
    if shadow:
        out.append(f'<text {common} fill="{OUTLINE}" opacity="0.35" stroke="{OUTLINE}" stroke-width="{sw}" '
                   f'stroke-linejoin="round" transform="translate(0 {size * 0.07:.1f})">{esc(text)}</text>')
    out.append(f'<text {common} fill="{stroke}" stroke="{stroke}" stroke-width="{sw}" '
               f'stroke-linejoin="round">{esc(text)}</text>')
    out.append(f'<text {common} fill="{fill}">{esc(text)}</text>')
    out.append("</g>")
    return "".join(out)


# ---------------------------------------------------------------- shapes

def lighten(hex_colour, amount):
    """Mix a colour with white (amount 0..1)."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = lambda c: round(c + (255 - c) * amount)
    return f"#{mix(r):02x}{mix(g):02x}{mix(b):02x}"


def darken(hex_colour, amount):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = lambda c: round(c * (1 - amount))
    return f"#{mix(r):02x}{mix(g):02x}{mix(b):02x}"


def round_button(cx, cy, r, colour, icon="", ring=P["white"]):
    """A glossy round button: darker rim below, coloured face, white ring, top gloss, then the icon."""
    return (f'<circle cx="{cx}" cy="{cy + r * 0.08}" r="{r}" fill="{darken(colour, 0.35)}" stroke="{OUTLINE}" '
            f'stroke-width="{OUTLINE_WIDTH}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{colour}" stroke="{OUTLINE}" stroke-width="{OUTLINE_WIDTH}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.84}" fill="none" stroke="{ring}" stroke-width="{r * 0.07:.1f}" '
            f'opacity="0.7"/>'
            f'<ellipse cx="{cx - r * 0.25}" cy="{cy - r * 0.5}" rx="{r * 0.42}" ry="{r * 0.2}" fill="#ffffff" '
            f'opacity="0.45" transform="rotate(-20 {cx - r * 0.25} {cy - r * 0.5})"/>' + icon)


def rounded_tile(x, y, w, h, colour, radius=24, depth=8):
    return (f'<rect x="{x}" y="{y + depth}" width="{w}" height="{h}" rx="{radius}" fill="{darken(colour, 0.3)}" '
            f'stroke="{OUTLINE}" stroke-width="{OUTLINE_WIDTH}"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{radius}" fill="{colour}" stroke="{OUTLINE}" '
            f'stroke-width="{OUTLINE_WIDTH}"/>'
            f'<rect x="{x + 10}" y="{y + 8}" width="{w - 20}" height="{h * 0.28}" rx="{radius * 0.6}" fill="#ffffff" '
            f'opacity="0.25"/>')


def star(cx, cy, r, fill, points=5, inner=0.45, stroke=True):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    s = f'stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"' if stroke else ""
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" {s}/>'


def bubble(cx, cy, r, colour, outline=True):
    """A translucent soap-like bubble with a highlight."""
    s = f'stroke="{darken(colour, 0.3)}" stroke-width="{max(1.5, r * 0.12):.1f}"' if outline else ""
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{colour}" fill-opacity="0.55" {s}/>'
            f'<ellipse cx="{cx - r * 0.35}" cy="{cy - r * 0.35}" rx="{r * 0.3}" ry="{r * 0.2}" fill="#ffffff" '
            f'opacity="0.85" transform="rotate(-35 {cx - r * 0.35} {cy - r * 0.35})"/>')


def drop(cx, cy, h, colour):
    """A liquid drop with its point up; (cx, cy) is the centre of the round part."""
    r = h * 0.36
    return (f'<path d="M{cx},{cy - h * 0.64} C{cx + r * 0.4},{cy - r * 0.9} {cx + r},{cy - r * 0.4} {cx + r},{cy} '
            f'A{r},{r} 0 0 1 {cx - r},{cy} C{cx - r},{cy - r * 0.4} {cx - r * 0.4},{cy - r * 0.9} {cx},{cy - h * 0.64}Z" '
            f'fill="{colour}" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>'
            f'<ellipse cx="{cx - r * 0.4}" cy="{cy - r * 0.1}" rx="{r * 0.18}" ry="{r * 0.32}" fill="#fff" opacity="0.7"/>')


# ---------------------------------------------------------------- objects
# Each object function returns (width, height, body) drawn in its own box, y down, resting on the box's bottom.
# put() scales it uniformly into a target box so that every picture can reuse the same drawing.

def uid(prefix, key=""):
    """An id made from what it names, so a picture's text does not depend on what was drawn before it (the
    renderer redraws a picture only when its text changes). Equal ids always carry equal definitions."""
    return prefix + re.sub(r"[^0-9A-Za-z]", "", key)


def glass_grad():
    """Defs and fill reference for a glass body; defs are inlined in the group (librsvg accepts that)."""
    gid = uid("glass")
    return f"<defs>{glass_fill(gid)}</defs>", f"url(#{gid})"


def liquid_grad(colour):
    gid = uid("liquid", colour)
    return (f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="1" y2="0">'
            f'<stop offset="0" stop-color="{darken(colour, 0.12)}"/><stop offset="0.4" stop-color="{lighten(colour, 0.2)}"/>'
            f'<stop offset="1" stop-color="{darken(colour, 0.15)}"/></linearGradient></defs>', f"url(#{gid})")


def shadow(cx, y, rx, ry=None):
    return f'<ellipse cx="{cx}" cy="{y}" rx="{rx}" ry="{ry or rx * 0.16}" fill="{OUTLINE}" opacity="0.18"/>'


def obj_beaker(liquid=None, level=0.55):
    w, h = 130, 150
    gd, gf = glass_grad()
    body = "M20,18 L110,18 L106,138 Q106,146 98,146 L32,146 Q24,146 24,138 Z"
    out = [gd, shadow(65, 146, 55)]
    out.append(f'<path d="{body}" fill="{gf}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    if liquid:
        top = 146 - 124 * level
        ld, lf = liquid_grad(liquid)
        out.append(ld + f'<path d="M{22 + (146 - top) * 0.03:.1f},{top} L{108 - (146 - top) * 0.03:.1f},{top} L106,138 '
                   f'Q106,144 98,144 L32,144 Q25,144 25,138 Z" fill="{lf}" opacity="0.9"/>')
        out.append(f'<ellipse cx="65" cy="{top}" rx="42" ry="4" fill="{lighten(liquid, 0.4)}"/>')
    out.append(f'<path d="M12,10 Q14,20 22,20" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linecap="round"/>')
    out.append(f'<line x1="20" y1="18" x2="110" y2="18" stroke="{OUTLINE}" stroke-width="5" stroke-linecap="round"/>')
    for i, y in enumerate((50, 74, 98, 122)):
        out.append(f'<line x1="80" y1="{y}" x2="{96 if i % 2 == 0 else 90}" y2="{y}" stroke="{OUTLINE}" '
                   f'stroke-width="3" stroke-linecap="round" opacity="0.6"/>')
    out.append(highlight(32, 30, 9, 90))
    return w, h, "".join(out)


def obj_glass(liquid=None, level=0.6, dirt=False):
    w, h = 100, 140
    gd, gf = glass_grad()
    out = [gd, shadow(50, 136, 42)]
    body = "M10,12 L90,12 L82,128 Q81,136 73,136 L27,136 Q19,136 18,128 Z"
    out.append(f'<path d="{body}" fill="{gf}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    if liquid:
        top = 136 - 120 * level
        ld, lf = liquid_grad(liquid)
        inset = (136 - top) * 8 / 124
        out.append(ld + f'<path d="M{12 + inset:.1f},{top} L{88 - inset:.1f},{top} L81,128 Q80,133 73,133 L27,133 '
                   f'Q20,133 19,128 Z" fill="{lf}" opacity="0.92"/>')
        out.append(f'<ellipse cx="50" cy="{top}" rx="{37 - inset:.1f}" ry="4" fill="{lighten(liquid, 0.35)}"/>')
        if dirt:
            for (x, y, r) in ((35, 118, 5), (52, 124, 6), (66, 116, 4), (44, 104, 3), (60, 100, 3), (30, 92, 2.5)):
                out.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#6b4a2b" opacity="0.8"/>')
    out.append(f'<ellipse cx="50" cy="12" rx="40" ry="5" fill="none" stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(highlight(22, 24, 8, 86))
    return w, h, "".join(out)


def obj_jar(liquid=None, level=0.6, lid=None):
    w, h = 110, 140
    gd, gf = glass_grad()
    out = [gd, shadow(55, 136, 46)]
    out.append(f'<path d="M22,26 L88,26 Q100,36 100,56 L100,122 Q100,136 86,136 L24,136 Q10,136 10,122 L10,56 '
               f'Q10,36 22,26 Z" fill="{gf}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    if liquid:
        top = 134 - 96 * level
        ld, lf = liquid_grad(liquid)
        out.append(ld + f'<path d="M13,{top} L97,{top} L97,122 Q97,133 86,133 L24,133 Q13,133 13,122 Z" fill="{lf}" '
                   f'opacity="0.92"/>')
    out.append(f'<rect x="20" y="14" width="70" height="14" rx="5" fill="{lid or P["glass"]}" stroke="{OUTLINE}" '
               f'stroke-width="4"/>')
    out.append(highlight(20, 44, 9, 70))
    return w, h, "".join(out)


def obj_bowl(liquid=None):
    w, h = 180, 100
    gd, gf = glass_grad()
    out = [gd, shadow(90, 96, 60)]
    out.append(f'<path d="M8,20 L172,20 Q170,80 120,92 L60,92 Q10,80 8,20 Z" fill="{gf}" stroke="{OUTLINE}" '
               f'stroke-width="4" stroke-linejoin="round"/>')
    if liquid:
        ld, lf = liquid_grad(liquid)
        out.append(ld + f'<path d="M14,42 L166,42 Q160,80 118,88 L62,88 Q20,80 14,42 Z" fill="{lf}" opacity="0.9"/>')
    out.append(f'<ellipse cx="90" cy="20" rx="82" ry="9" fill="none" stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(f'<rect x="62" y="90" width="56" height="8" rx="4" fill="{P["glass"]}" stroke="{OUTLINE}" stroke-width="3"/>')
    out.append(f'<path d="M26,34 Q34,66 62,78" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round" opacity="0.7"/>')
    return w, h, "".join(out)


def obj_jug(liquid=P["water"], colour=P["blue"]):
    w, h = 150, 160
    gd, gf = glass_grad()
    out = [gd, shadow(70, 156, 55)]
    # handle
    out.append(f'<path d="M112,44 Q148,48 144,88 Q140,118 110,124" fill="none" stroke="{OUTLINE}" stroke-width="18" '
               f'stroke-linecap="round"/><path d="M112,44 Q148,48 144,88 Q140,118 110,124" fill="none" '
               f'stroke="{colour}" stroke-width="10" stroke-linecap="round"/>')
    body = "M26,22 L104,22 L116,140 Q116,154 102,154 L34,154 Q20,154 20,140 Z"
    out.append(f'<path d="{body}" fill="{gf}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    if liquid:
        ld, lf = liquid_grad(liquid)
        out.append(ld + f'<path d="M24,64 L108,64 L113,140 Q113,151 102,151 L34,151 Q23,151 23,140 Z" fill="{lf}" '
                   f'opacity="0.9"/><ellipse cx="66" cy="64" rx="42" ry="4" fill="{lighten(liquid, 0.4)}"/>')
    # spout
    out.append(f'<path d="M26,22 L6,12 L22,40" fill="{P["glass"]}" stroke="{OUTLINE}" stroke-width="4" '
               f'stroke-linejoin="round"/>')
    out.append(f'<line x1="26" y1="22" x2="104" y2="22" stroke="{OUTLINE}" stroke-width="5" stroke-linecap="round"/>')
    out.append(highlight(32, 34, 9, 96))
    return w, h, "".join(out)


def obj_bottle(liquid=None, level=0.7, cap=P["blue"], label_colour=None, tall=False, label_text=""):
    w, h = 80, (190 if tall else 170)
    gd, gf = glass_grad()
    b = h - 6
    out = [gd, shadow(40, b, 32)]
    neck_top = 26
    body = (f"M30,{neck_top} L50,{neck_top} L50,{neck_top + 22} Q72,{neck_top + 36} 72,{neck_top + 62} L72,{b - 10} "
            f"Q72,{b} 62,{b} L18,{b} Q8,{b} 8,{b - 10} L8,{neck_top + 62} Q8,{neck_top + 36} 30,{neck_top + 22} Z")
    out.append(f'<path d="{body}" fill="{gf}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    if liquid:
        top = b - (b - neck_top - 50) * level
        ld, lf = liquid_grad(liquid)
        out.append(ld + f'<path d="M11,{top} L69,{top} L69,{b - 10} Q69,{b - 3} 62,{b - 3} L18,{b - 3} Q11,{b - 3} '
                   f'11,{b - 10} Z" fill="{lf}" opacity="0.92"/>')
    if label_colour:
        out.append(f'<rect x="8" y="{b - 70}" width="64" height="40" fill="{label_colour}" stroke="{OUTLINE}" '
                   f'stroke-width="3"/>')
        if label_text:
            out.append(label(40, b - 43, label_text, 17, fill=OUTLINE))
    out.append(f'<rect x="26" y="8" width="28" height="{neck_top - 6}" rx="5" fill="{cap}" stroke="{OUTLINE}" '
               f'stroke-width="4"/>')
    out.append(highlight(16, neck_top + 56, 7, b - neck_top - 90))
    return w, h, "".join(out)


def obj_dropper_bottle(colour):
    """A small food-colour bottle with a dropper cap."""
    w, h = 70, 130
    out = [shadow(35, 126, 28)]
    out.append(f'<rect x="10" y="50" width="50" height="76" rx="12" fill="{colour}" stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(f'<rect x="16" y="70" width="38" height="30" rx="6" fill="#fff" stroke="{OUTLINE}" stroke-width="3"/>')
    out.append(drop(35, 90, 22, colour))
    out.append(f'<rect x="24" y="34" width="22" height="18" rx="3" fill="{P["white"]}" stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(f'<path d="M27,34 L30,10 Q35,2 40,10 L43,34 Z" fill="{darken(colour, 0.2)}" stroke="{OUTLINE}" '
               f'stroke-width="4" stroke-linejoin="round"/>')
    out.append(highlight(15, 56, 6, 60))
    return w, h, "".join(out)


def obj_sheet(colour, pattern="", tilt=-6, shine=False, opacity=1.0):
    w, h = 150, 120
    out = [shadow(75, 112, 62)]
    out.append(f'<g transform="rotate({tilt} 75 60)"><path d="M18,14 L132,14 L132,104 L18,104 Z" fill="{colour}" '
               f'fill-opacity="{opacity}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
               f'<path d="M112,104 L132,84 L132,104 Z" fill="{darken(colour, 0.15)}" stroke="{OUTLINE}" stroke-width="3" '
               f'stroke-linejoin="round"/>{pattern}')
    if shine:
        out.append('<path d="M34,88 L70,26 M54,92 L86,36" stroke="#fff" stroke-width="6" stroke-linecap="round" opacity="0.8"/>')
    out.append("</g>")
    return w, h, "".join(out)


def obj_rubber_band():
    w, h = 120, 80
    return w, h, (shadow(60, 74, 48) +
                  f'<ellipse cx="60" cy="42" rx="48" ry="26" fill="none" stroke="{OUTLINE}" stroke-width="16"/>'
                  f'<ellipse cx="60" cy="42" rx="48" ry="26" fill="none" stroke="{P["orange"]}" stroke-width="9"/>'
                  f'<path d="M30,26 Q44,18 60,17" fill="none" stroke="#fff" stroke-width="3" opacity="0.7" stroke-linecap="round"/>')


def obj_stick():
    w, h = 160, 50
    return w, h, (shadow(80, 44, 60) +
                  f'<g transform="rotate(-12 80 25)"><path d="M14,25 L26,19 L146,21 Q152,25 146,29 L26,31 Z" '
                  f'fill="{P["wood"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<line x1="40" y1="23" x2="130" y2="24" stroke="#fff" stroke-width="2" opacity="0.5"/></g>')


def obj_chopping_board():
    w, h = 190, 100
    return w, h, (shadow(95, 94, 80) +
                  f'<path d="M14,30 Q14,18 28,18 L150,18 Q160,18 164,26 L182,38 Q188,44 182,50 L164,62 Q160,80 150,80 '
                  f'L28,80 Q14,80 14,68 Z" fill="{P["wood"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<circle cx="170" cy="44" r="6" fill="{P["wood_dark"]}" stroke="{OUTLINE}" stroke-width="3"/>'
                  f'<path d="M30,36 Q80,30 140,38 M34,58 Q90,52 146,60" fill="none" stroke="{P["wood_dark"]}" '
                  f'stroke-width="3" stroke-linecap="round" opacity="0.7"/>'
                  f'<path d="M14,68 L14,80 Q14,90 28,90 L150,90 Q162,90 164,78" fill="{P["wood_dark"]}" stroke="{OUTLINE}" '
                  f'stroke-width="4" stroke-linejoin="round"/>')


def obj_kettle():
    w, h = 160, 150
    out = [shadow(78, 146, 58)]
    out.append(f'<path d="M50,60 Q78,74 78,100 M90,30 Q96,14 88,4 M70,30 Q64,16 72,6" fill="none" stroke="#fff" '
               f'stroke-width="6" stroke-linecap="round" opacity="0.8" transform="translate(0 -2)"/>')
    out.append(f'<path d="M120,76 L150,48 L146,70 L124,104" fill="{P["red"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    out.append(f'<path d="M28,62 Q28,40 78,40 Q128,40 128,62 L134,128 Q134,144 118,144 L38,144 Q22,144 22,128 Z" '
               f'fill="{P["red"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    out.append(f'<path d="M44,44 Q78,8 112,44" fill="none" stroke="{OUTLINE}" stroke-width="10" stroke-linecap="round"/>')
    out.append(f'<ellipse cx="78" cy="40" rx="20" ry="6" fill="{darken(P["red"], 0.25)}" stroke="{OUTLINE}" stroke-width="3"/>')
    out.append(f'<path d="M36,66 Q36,56 46,54" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round" opacity="0.7"/>')
    out.append(f'<path d="M60,20 Q54,8 62,-4 M86,20 Q92,8 84,-4" fill="none" stroke="#ffffff" stroke-width="6" '
               f'stroke-linecap="round" opacity="0.85" transform="translate(0 6)"/>')
    return w, h, "".join(out)


def obj_cabbage():
    w, h = 140, 130
    c, d = "#9b5fc7", "#6e3a98"
    out = [shadow(70, 126, 56)]
    out.append(f'<circle cx="70" cy="72" r="54" fill="{c}" stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(f'<path d="M70,22 Q40,50 46,110 M70,22 Q100,50 94,110 M22,70 Q60,60 70,120 M118,70 Q80,60 70,120" '
               f'fill="none" stroke="{d}" stroke-width="4" stroke-linecap="round"/>')
    out.append(f'<path d="M20,66 Q30,110 70,124 Q30,118 18,84 Z M120,66 Q110,110 70,124 Q110,118 122,84 Z" fill="{d}" '
               f'stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>')
    out.append(f'<ellipse cx="50" cy="44" rx="14" ry="8" fill="#fff" opacity="0.4" transform="rotate(-30 50 44)"/>')
    return w, h, "".join(out)


def obj_sieve():
    w, h = 190, 100
    out = [shadow(70, 96, 56)]
    out.append(f'<path d="M122,34 L184,22" stroke="{OUTLINE}" stroke-width="14" stroke-linecap="round"/>'
               f'<path d="M122,34 L184,22" stroke="{P["red"]}" stroke-width="8" stroke-linecap="round"/>')
    mid = uid("mesh")
    out.append(f'<defs><pattern id="{mid}" width="8" height="8" patternUnits="userSpaceOnUse"><path d="M0,0 L8,8 M8,0 L0,8" '
               f'stroke="{OUTLINE}" stroke-width="1.2" opacity="0.6"/></pattern></defs>')
    out.append(f'<path d="M10,34 Q12,92 70,92 Q128,92 130,34 Z" fill="{P["metal"]}" stroke="{OUTLINE}" stroke-width="4"/>'
               f'<path d="M10,34 Q12,92 70,92 Q128,92 130,34 Z" fill="url(#{mid})"/>')
    out.append(f'<ellipse cx="70" cy="34" rx="62" ry="10" fill="{lighten(P["metal"], 0.4)}" stroke="{OUTLINE}" stroke-width="4"/>')
    return w, h, "".join(out)


def obj_knife():
    w, h = 200, 60
    return w, h, (shadow(100, 54, 84) +
                  f'<path d="M80,20 L186,22 Q192,24 186,30 Q130,46 80,42 Z" fill="{P["metal"]}" stroke="{OUTLINE}" '
                  f'stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M90,27 L170,27" stroke="#fff" stroke-width="3" opacity="0.8" stroke-linecap="round"/>'
                  f'<rect x="12" y="20" width="72" height="24" rx="10" fill="{P["wood_dark"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<circle cx="34" cy="32" r="3.5" fill="#fff"/><circle cx="60" cy="32" r="3.5" fill="#fff"/>')


def obj_lemon(half=True):
    w, h = 160, 110
    y = P["yellow_glow"]
    out = [shadow(80, 104, 66)]
    out.append(f'<path d="M14,60 Q10,48 20,44 Q44,18 80,24 Q104,28 112,48 Q122,52 118,64 Q100,100 56,96 Q22,92 14,60 Z" '
               f'fill="{y}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    out.append(f'<ellipse cx="52" cy="44" rx="16" ry="6" fill="#fff" opacity="0.6" transform="rotate(-15 52 44)"/>')
    if half:
        out.append(f'<circle cx="124" cy="74" r="30" fill="{y}" stroke="{OUTLINE}" stroke-width="4"/>'
                   f'<circle cx="124" cy="74" r="22" fill="#fff6b3"/>')
        for k in range(8):
            a = k * math.pi / 4
            out.append(f'<line x1="124" y1="74" x2="{124 + 20 * math.cos(a):.1f}" y2="{74 + 20 * math.sin(a):.1f}" '
                       f'stroke="{P["yellow_glow"]}" stroke-width="3"/>')
    return w, h, "".join(out)


def obj_pan():
    w, h = 200, 100
    out = [shadow(80, 96, 70)]
    out.append(f'<path d="M140,40 L194,30" stroke="{OUTLINE}" stroke-width="16" stroke-linecap="round"/>'
               f'<path d="M140,40 L194,30" stroke="#2d2d3a" stroke-width="10" stroke-linecap="round"/>')
    out.append(f'<path d="M12,30 L148,30 L142,82 Q140,92 128,92 L32,92 Q20,92 18,82 Z" fill="{P["metal"]}" '
               f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    out.append(f'<ellipse cx="80" cy="30" rx="70" ry="10" fill="{darken(P["metal"], 0.3)}" stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(f'<path d="M30,44 L30,78" stroke="#fff" stroke-width="7" stroke-linecap="round" opacity="0.6"/>')
    return w, h, "".join(out)


def obj_pencil():
    w, h = 190, 50
    return w, h, (shadow(95, 44, 80) +
                  f'<g transform="rotate(-10 95 25)"><path d="M40,14 L160,14 L160,36 L40,36 Z" fill="{P["yellow_glow"]}" '
                  f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M40,14 L14,25 L40,36 Z" fill="#f4d3a2" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M14,25 L23,21 L23,29 Z" fill="{OUTLINE}"/>'
                  f'<rect x="160" y="14" width="12" height="22" fill="{P["metal"]}" stroke="{OUTLINE}" stroke-width="3"/>'
                  f'<rect x="172" y="14" width="14" height="22" rx="5" fill="{P["pink"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<line x1="44" y1="25" x2="158" y2="25" stroke="{P["orange"]}" stroke-width="3"/></g>')


def obj_funnel():
    w, h = 130, 140
    return w, h, (shadow(65, 136, 30) +
                  f'<path d="M10,20 L120,20 L74,86 L74,130 Q74,136 68,136 L62,136 Q56,136 56,130 L56,86 Z" '
                  f'fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<ellipse cx="65" cy="20" rx="55" ry="9" fill="{darken(P["orange"], 0.3)}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<path d="M30,34 L58,74" stroke="#fff" stroke-width="7" stroke-linecap="round" opacity="0.6"/>')


def obj_torch(glow=None, body=P["blue"]):
    w, h = 200, 90
    out = [shadow(90, 84, 76)]
    if glow:
        out.append(f'<path d="M150,30 L198,6 L198,80 L150,56 Z" fill="{glow}" opacity="0.55"/>')
    out.append(f'<rect x="12" y="30" width="110" height="34" rx="12" fill="{body}" '
               f'stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(f'<path d="M118,30 L150,18 L150,76 L118,64 Z" fill="{P["metal"]}" stroke="{OUTLINE}" stroke-width="4" '
               f'stroke-linejoin="round"/>')
    out.append(f'<ellipse cx="150" cy="47" rx="8" ry="29" fill="{glow or P["yellow_glow"]}" stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(f'<rect x="50" y="22" width="22" height="12" rx="4" fill="{P["red"]}" stroke="{OUTLINE}" stroke-width="3"/>')
    out.append(f'<path d="M24,40 L104,40" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity="0.5"/>')
    return w, h, "".join(out)


def obj_tablets():
    w, h = 170, 100
    out = [shadow(85, 94, 70)]
    out.append(f'<rect x="12" y="50" width="100" height="36" rx="18" fill="#e7ecf3" stroke="{OUTLINE}" stroke-width="4"/>'
               f'<rect x="12" y="50" width="40" height="36" rx="14" fill="{P["blue"]}" stroke="{OUTLINE}" stroke-width="4"/>')
    for i, (x, y) in enumerate(((130, 72), (146, 44))):
        out.append(f'<ellipse cx="{x}" cy="{y + 6}" rx="24" ry="10" fill="#d5dbe4" stroke="{OUTLINE}" stroke-width="4"/>'
                   f'<ellipse cx="{x}" cy="{y}" rx="24" ry="10" fill="#fff" stroke="{OUTLINE}" stroke-width="4"/>')
    for x, y, r in ((112, 22, 7), (128, 12, 5), (96, 34, 5), (150, 16, 4)):
        out.append(bubble(x, y, r, P["water"]))
    return w, h, "".join(out)


def obj_spoon():
    w, h = 190, 60
    return w, h, (shadow(95, 54, 80) +
                  f'<g transform="rotate(-8 95 30)"><path d="M70,30 L180,26 Q186,30 180,34 Z" fill="{P["metal"]}" '
                  f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<ellipse cx="44" cy="30" rx="32" ry="18" fill="{P["metal"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<ellipse cx="40" cy="25" rx="14" ry="6" fill="#fff" opacity="0.7"/></g>')


def obj_marbles():
    w, h = 150, 90
    cols = [P["pink"], P["green"], P["blue"], P["yellow_glow"], P["orange"], "#b57be8", P["red"], P["water"]]
    out = [shadow(75, 84, 62)]
    pts = [(36, 68), (64, 72), (92, 70), (120, 66), (50, 46), (78, 48), (106, 46), (64, 24), (92, 26)]
    for i, (x, y) in enumerate(pts):
        c = cols[i % len(cols)]
        out.append(f'<circle cx="{x}" cy="{y}" r="15" fill="{c}" fill-opacity="0.8" stroke="{OUTLINE}" stroke-width="3"/>'
                   f'<circle cx="{x - 5}" cy="{y - 5}" r="4" fill="#fff" opacity="0.8"/>')
    return w, h, "".join(out)


def obj_stool():
    w, h = 150, 130
    return w, h, (shadow(75, 126, 60) +
                  f'<path d="M30,40 L16,124 M120,40 L134,124 M56,44 L50,118 M94,44 L100,118" stroke="{OUTLINE}" '
                  f'stroke-width="14" stroke-linecap="round"/>'
                  f'<path d="M30,40 L16,124 M120,40 L134,124 M56,44 L50,118 M94,44 L100,118" stroke="{P["wood_dark"]}" '
                  f'stroke-width="8" stroke-linecap="round"/>'
                  f'<line x1="24" y1="90" x2="126" y2="90" stroke="{OUTLINE}" stroke-width="10" stroke-linecap="round"/>'
                  f'<line x1="24" y1="90" x2="126" y2="90" stroke="{P["wood_dark"]}" stroke-width="5" stroke-linecap="round"/>'
                  f'<rect x="10" y="24" width="130" height="22" rx="10" fill="{P["wood"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<path d="M22,31 L128,31" stroke="#fff" stroke-width="4" opacity="0.45" stroke-linecap="round"/>')


def obj_glue():
    w, h = 80, 150
    return w, h, (shadow(40, 146, 30) +
                  f'<rect x="12" y="50" width="56" height="96" rx="14" fill="#fff" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<rect x="12" y="80" width="56" height="38" fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="3"/>'
                  f'<path d="M24,50 L32,30 L48,30 L56,50 Z" fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M34,30 L38,6 Q40,2 42,6 L46,30 Z" fill="{P["white"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'{drop(40, 100, 22, "#ffffff")}'
                  + highlight(18, 58, 6, 70))


def obj_straws():
    w, h = 120, 160
    out = [shadow(60, 156, 40)]
    for dx, c in ((-14, P["red"]), (14, P["blue"])):
        x = 60 + dx
        path = f"M{x},152 L{x},60 Q{x},44 {x + 14},36 L{x + 34},24"
        out.append(f'<path d="{path}" fill="none" stroke="{OUTLINE}" stroke-width="18" stroke-linecap="round" stroke-linejoin="round"/>'
                   f'<path d="{path}" fill="none" stroke="#fff" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
                   f'<path d="{path}" fill="none" stroke="{c}" stroke-width="11" stroke-dasharray="9 9" stroke-linejoin="round"/>')
    return w, h, "".join(out)


def obj_screwdriver():
    w, h = 200, 60
    return w, h, (shadow(100, 54, 84) +
                  f'<g transform="rotate(-10 100 30)"><path d="M90,26 L176,26 L186,30 L176,34 L90,34 Z" fill="{P["metal"]}" '
                  f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M14,20 Q14,12 24,12 L80,14 Q92,16 92,30 Q92,44 80,46 L24,48 Q14,48 14,40 Z" fill="{P["red"]}" '
                  f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M26,22 L78,22" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity="0.55"/>'
                  f'<path d="M30,36 L76,36" stroke="{darken(P["red"], 0.3)}" stroke-width="4" stroke-linecap="round"/></g>')


def obj_box():
    w, h = 160, 130
    c = "#d9a066"
    return w, h, (shadow(80, 126, 70) +
                  f'<path d="M14,44 L110,44 L110,124 L14,124 Z" fill="{c}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M110,44 L146,22 L146,100 L110,124 Z" fill="{darken(c, 0.2)}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M14,44 L50,22 L146,22 L110,44 Z" fill="{lighten(c, 0.25)}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M52,44 L52,70 M72,44 L72,70" stroke="#a8733f" stroke-width="5"/>'
                  f'<path d="M86,22 L70,44" stroke="#a8733f" stroke-width="5"/>')


def obj_paper_towel():
    w, h = 170, 130
    return w, h, (shadow(80, 126, 66) +
                  f'<path d="M112,96 Q150,104 160,124 L70,124 L70,96 Z" fill="#fff" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<rect x="20" y="26" width="100" height="98" rx="10" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<ellipse cx="70" cy="26" rx="50" ry="12" fill="#f2f2f2" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<ellipse cx="70" cy="26" rx="14" ry="5" fill="#c9a57c" stroke="{OUTLINE}" stroke-width="3"/>'
                  f'<path d="M40,50 L40,110 M60,50 L60,110 M80,50 L80,110 M100,50 L100,110" stroke="#cfe6f5" stroke-width="3"/>'
                  f'<path d="M20,66 Q70,74 120,66" fill="none" stroke="#bcd" stroke-width="2" stroke-dasharray="5 5"/>')


def obj_grapes():
    w, h = 120, 140
    c = "#7e4fb3"
    out = [shadow(60, 136, 36)]
    out.append(f'<path d="M60,30 Q62,14 74,6" fill="none" stroke="{P["wood_dark"]}" stroke-width="6" stroke-linecap="round"/>'
               f'<path d="M62,20 Q84,4 100,18 Q82,30 62,20 Z" fill="{P["green"]}" stroke="{OUTLINE}" stroke-width="3"/>')
    for (x, y) in ((40, 44), (62, 42), (84, 44), (30, 66), (52, 66), (74, 66), (94, 66), (42, 88), (64, 88), (86, 88),
                   (52, 108), (74, 108), (62, 126)):
        out.append(f'<circle cx="{x}" cy="{y}" r="13" fill="{c}" stroke="{OUTLINE}" stroke-width="3"/>'
                   f'<circle cx="{x - 4}" cy="{y - 4}" r="3.5" fill="#fff" opacity="0.7"/>')
    return w, h, "".join(out)


def obj_tomato():
    w, h = 120, 110
    r = P["red"]
    return w, h, (shadow(60, 104, 48) +
                  f'<path d="M60,26 Q108,22 110,64 Q108,104 60,104 Q12,104 10,64 Q12,22 60,26 Z" fill="{r}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<path d="M60,30 L48,16 L58,24 L60,8 L64,24 L76,14 L66,30 L84,30 L66,36 L60,44 L54,36 L38,32 Z" '
                  f'fill="{P["green"]}" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>'
                  f'<ellipse cx="36" cy="50" rx="10" ry="6" fill="#fff" opacity="0.55" transform="rotate(-35 36 50)"/>')


def obj_bolt():
    w, h = 160, 80
    m = P["metal"]
    out = [shadow(80, 74, 66)]
    out.append(f'<rect x="44" y="30" width="104" height="22" rx="4" fill="{m}" stroke="{OUTLINE}" stroke-width="4"/>')
    for x in range(56, 146, 12):
        out.append(f'<line x1="{x}" y1="30" x2="{x + 6}" y2="52" stroke="{OUTLINE}" stroke-width="2" opacity="0.6"/>')
    out.append(f'<path d="M12,18 L44,18 L44,64 L12,64 Z" fill="{darken(m, 0.15)}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
               f'<path d="M12,41 L44,41" stroke="{OUTLINE}" stroke-width="3"/>'
               f'<path d="M18,26 L38,26" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.7"/>')
    return w, h, "".join(out)


def obj_tape_roll():
    w, h = 140, 110
    g = "#a9b3bd"
    return w, h, (shadow(70, 104, 56) +
                  f'<path d="M100,70 L136,86 L130,100 L96,84 Z" fill="{g}" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>'
                  f'<circle cx="64" cy="58" r="46" fill="{g}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<circle cx="64" cy="58" r="24" fill="#f2e3c8" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<path d="M30,40 Q40,22 58,18" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>')


def obj_paper_on_stand(colour="#ffffff"):
    w, h = 120, 150
    return w, h, (shadow(60, 146, 46) +
                  f'<path d="M30,146 L60,120 L90,146" fill="none" stroke="{OUTLINE}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
                  f'<rect x="14" y="12" width="92" height="112" rx="4" fill="{colour}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<rect x="6" y="120" width="108" height="10" rx="4" fill="{P["wood"]}" stroke="{OUTLINE}" stroke-width="4"/>')


def obj_mirror():
    w, h = 150, 110
    gid = uid("mirror")
    return w, h, (shadow(75, 104, 62) +
                  f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#eaf8ff"/>'
                  f'<stop offset="0.5" stop-color="#9fd2f0"/><stop offset="1" stop-color="#d6f0ff"/></linearGradient></defs>'
                  f'<rect x="12" y="14" width="126" height="86" rx="10" fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<rect x="22" y="24" width="106" height="66" rx="6" fill="url(#{gid})" stroke="{OUTLINE}" stroke-width="3"/>'
                  f'<path d="M40,80 L70,32 M60,84 L86,44" stroke="#fff" stroke-width="7" stroke-linecap="round" opacity="0.85"/>')


def obj_soda_packet():
    w, h = 150, 140
    out = [shadow(75, 136, 62)]
    out.append(f'<path d="M14,40 L90,40 L94,136 L10,136 Z" fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
               f'<path d="M14,40 L30,24 L74,24 L90,40 Z" fill="{lighten(P["orange"], 0.3)}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
               f'<circle cx="52" cy="88" r="24" fill="#fff" stroke="{OUTLINE}" stroke-width="3"/>'
               f'<circle cx="46" cy="82" r="6" fill="{P["water"]}"/><circle cx="60" cy="94" r="5" fill="{P["water"]}"/>')
    out.append(f'<path d="M92,128 Q118,96 144,128 Z" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    return w, h, "".join(out)


def obj_syrup():
    w, h = 100, 150
    gd, gf = glass_grad()
    c = "#e8a04a"
    return w, h, (gd + shadow(50, 146, 40) +
                  f'<path d="M30,40 L70,40 L70,52 Q90,58 90,78 L90,134 Q90,146 78,146 L22,146 Q10,146 10,134 L10,78 Q10,58 30,52 Z" '
                  f'fill="{gf}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M13,76 L87,76 L87,134 Q87,143 78,143 L22,143 Q13,143 13,134 Z" fill="{c}" opacity="0.9"/>'
                  f'<path d="M24,40 L76,40 L76,22 Q50,8 24,22 Z" fill="{P["red"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<path d="M24,30 Q50,44 76,30" fill="none" stroke="#fff" stroke-width="3" opacity="0.6"/>'
                  f'<rect x="22" y="92" width="56" height="30" rx="6" fill="#fff" stroke="{OUTLINE}" stroke-width="3"/>'
                  f'<path d="M36,114 Q50,96 64,114" fill="{c}" stroke="{OUTLINE}" stroke-width="2"/>'
                  + highlight(16, 84, 6, 46))


def obj_microscope():
    w, h = 130, 160
    b = P["blue"]
    return w, h, (shadow(65, 156, 50) +
                  f'<rect x="20" y="138" width="90" height="16" rx="6" fill="{b}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<path d="M84,138 Q104,100 80,60" fill="none" stroke="{OUTLINE}" stroke-width="16" stroke-linecap="round"/>'
                  f'<path d="M84,138 Q104,100 80,60" fill="none" stroke="{b}" stroke-width="9" stroke-linecap="round"/>'
                  f'<rect x="30" y="96" width="64" height="10" rx="4" fill="{P["metal"]}" stroke="{OUTLINE}" stroke-width="3"/>'
                  f'<g transform="rotate(25 60 50)"><rect x="46" y="10" width="26" height="78" rx="6" fill="{P["white"]}" '
                  f'stroke="{OUTLINE}" stroke-width="4"/><rect x="42" y="4" width="34" height="14" rx="4" fill="{b}" '
                  f'stroke="{OUTLINE}" stroke-width="4"/><rect x="50" y="86" width="18" height="14" rx="3" fill="{P["metal"]}" '
                  f'stroke="{OUTLINE}" stroke-width="3"/></g>')


def obj_flask(liquid=P["green"], bubbles=True):
    w, h = 120, 160
    gd, gf = glass_grad()
    out = [gd, shadow(60, 156, 48)]
    out.append(f'<path d="M46,14 L74,14 L74,60 L112,140 Q116,154 100,154 L20,154 Q4,154 8,140 L46,60 Z" fill="{gf}" '
               f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')
    ld, lf = liquid_grad(liquid)
    out.append(ld + f'<path d="M30,104 L90,104 L109,141 Q112,151 100,151 L20,151 Q8,151 11,141 Z" fill="{lf}" opacity="0.9"/>')
    if bubbles:
        out.append(bubble(50, 124, 6, "#ffffff") + bubble(70, 134, 4, "#ffffff") + bubble(62, 84, 5, lighten(liquid, 0.4)))
    out.append(f'<rect x="40" y="8" width="40" height="10" rx="4" fill="{P["glass"]}" stroke="{OUTLINE}" stroke-width="4"/>')
    out.append(highlight(24, 112, 6, 30))
    return w, h, "".join(out)


def obj_test_tubes():
    w, h = 150, 150
    out = [shadow(75, 146, 64)]
    out.append(f'<rect x="10" y="70" width="130" height="18" rx="6" fill="{P["wood"]}" stroke="{OUTLINE}" stroke-width="4"/>')
    for i, c in enumerate((P["red"], P["yellow_glow"], P["blue"], P["green"])):
        x = 22 + i * 30
        out.append(f'<path d="M{x},20 L{x + 18},20 L{x + 18},118 Q{x + 18},128 {x + 9},128 Q{x},128 {x},118 Z" fill="{P["glass"]}" '
                   f'fill-opacity="0.6" stroke="{OUTLINE}" stroke-width="4"/>'
                   f'<path d="M{x + 2},{70 - i * 8} L{x + 16},{70 - i * 8} L{x + 16},118 Q{x + 16},126 {x + 9},126 Q{x + 2},126 {x + 2},118 Z" '
                   f'fill="{c}" opacity="0.9"/>')
    out.append(f'<rect x="10" y="70" width="130" height="18" rx="6" fill="{P["wood"]}" stroke="{OUTLINE}" stroke-width="4"/>'
               f'<path d="M16,88 L16,144 M134,88 L134,144" stroke="{OUTLINE}" stroke-width="10" stroke-linecap="round"/>'
               f'<path d="M16,88 L16,144 M134,88 L134,144" stroke="{P["wood_dark"]}" stroke-width="5" stroke-linecap="round"/>'
               f'<rect x="10" y="132" width="130" height="12" rx="5" fill="{P["wood"]}" stroke="{OUTLINE}" stroke-width="4"/>')
    return w, h, "".join(out)


def obj_magnifier():
    w, h = 150, 150
    gd, gf = glass_grad()
    return w, h, (gd + f'<path d="M92,92 L138,138" stroke="{OUTLINE}" stroke-width="24" stroke-linecap="round"/>'
                  f'<path d="M92,92 L138,138" stroke="{P["red"]}" stroke-width="15" stroke-linecap="round"/>'
                  f'<circle cx="62" cy="62" r="48" fill="{gf}" stroke="{OUTLINE}" stroke-width="14"/>'
                  f'<circle cx="62" cy="62" r="48" fill="none" stroke="{P["orange"]}" stroke-width="7"/>'
                  f'<path d="M36,52 Q40,36 56,32" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round"/>')


def obj_molecule():
    """Balls on sticks; looks the same turned upside down."""
    w, h = 160, 160
    pts = [(80, 80, 28, P["red"]), (30, 40, 18, P["blue"]), (130, 120, 18, P["blue"]), (130, 40, 16, P["green"]),
           (30, 120, 16, P["green"])]
    out = []
    for x, y, _, _ in pts[1:]:
        out.append(f'<line x1="80" y1="80" x2="{x}" y2="{y}" stroke="{OUTLINE}" stroke-width="12" stroke-linecap="round"/>'
                   f'<line x1="80" y1="80" x2="{x}" y2="{y}" stroke="{P["white"]}" stroke-width="6" stroke-linecap="round"/>')
    for x, y, r, c in pts:
        out.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" stroke="{OUTLINE}" stroke-width="4"/>'
                   f'<circle cx="{x - r * 0.35}" cy="{y - r * 0.35}" r="{r * 0.3}" fill="#fff" opacity="0.7"/>')
    return w, h, "".join(out)


def obj_magnet():
    w, h = 140, 140
    return w, h, (shadow(70, 136, 50) +
                  f'<path d="M20,130 L20,64 A50,50 0 0 1 120,64 L120,130 L88,130 L88,64 A18,18 0 0 0 52,64 L52,130 Z" '
                  f'fill="{P["red"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<rect x="20" y="106" width="32" height="24" fill="{P["metal"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<rect x="88" y="106" width="32" height="24" fill="{P["metal"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<path d="M34,60 Q40,32 64,24" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round" opacity="0.6"/>')


def obj_rainbow_prism():
    w, h = 170, 120
    out = []
    for i, c in enumerate((P["red"], P["orange"], P["yellow_glow"], P["green"], P["blue"], "#8e4fb8")):
        out.append(f'<path d="M80,70 L168,{30 + i * 12} L168,{40 + i * 12} Z" fill="{c}"/>')
    out.append(f'<path d="M4,60 L80,70" stroke="#fff" stroke-width="6" stroke-linecap="round"/>')
    out.append(f'<path d="M60,110 L100,20 L140,110 Z" fill="{P["glass"]}" fill-opacity="0.75" stroke="{OUTLINE}" '
               f'stroke-width="4" stroke-linejoin="round"/><path d="M92,44 L76,90" stroke="#fff" stroke-width="5" stroke-linecap="round"/>')
    return w, h, "".join(out)


def obj_plant():
    w, h = 120, 160
    return w, h, (shadow(60, 156, 40) +
                  f'<path d="M60,110 Q58,70 40,40 M60,100 Q66,60 90,34 M60,96 Q52,78 24,76" fill="none" stroke="{darken(P["green"], 0.3)}" '
                  f'stroke-width="6" stroke-linecap="round"/>'
                  f'<ellipse cx="38" cy="36" rx="18" ry="10" fill="{P["green"]}" stroke="{OUTLINE}" stroke-width="3" transform="rotate(-40 38 36)"/>'
                  f'<ellipse cx="92" cy="30" rx="18" ry="10" fill="{P["green"]}" stroke="{OUTLINE}" stroke-width="3" transform="rotate(30 92 30)"/>'
                  f'<ellipse cx="22" cy="74" rx="16" ry="9" fill="{P["green"]}" stroke="{OUTLINE}" stroke-width="3"/>'
                  f'<path d="M28,108 L92,108 L84,154 L36,154 Z" fill="{P["orange"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<rect x="22" y="100" width="76" height="14" rx="5" fill="{darken(P["orange"], 0.15)}" stroke="{OUTLINE}" stroke-width="4"/>')


def obj_clock():
    w, h = 130, 140
    return w, h, (shadow(65, 136, 44) +
                  f'<circle cx="65" cy="72" r="54" fill="{P["red"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<circle cx="65" cy="72" r="42" fill="#fff" stroke="{OUTLINE}" stroke-width="3"/>'
                  f'<circle cx="30" cy="22" r="14" fill="{P["yellow_glow"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<circle cx="100" cy="22" r="14" fill="{P["yellow_glow"]}" stroke="{OUTLINE}" stroke-width="4"/>'
                  f'<path d="M65,72 L65,44 M65,72 L86,82" stroke="{OUTLINE}" stroke-width="6" stroke-linecap="round"/>'
                  f'<path d="M36,122 L28,136 M94,122 L102,136" stroke="{OUTLINE}" stroke-width="8" stroke-linecap="round"/>')


# Name -> drawing; used by the equipment pictures and the map's decorations.
OBJECTS = {
    "beaker": lambda: obj_beaker(),
    "beaker_water": lambda: obj_beaker(P["water"]),
    "cellophane": lambda: obj_sheet("#bfe8ff", tilt=-8, shine=True, opacity=0.7),
    "jug": lambda: obj_jug(),
    "rubber_band": obj_rubber_band,
    "pink_paper": lambda: obj_sheet(P["pink"]),
    "white_paper": lambda: obj_sheet(P["paper"]),
    "arrow_paper": lambda: obj_sheet(P["paper"], pattern=f'<path d="M40,60 L104,60 M88,44 L106,60 L88,76" fill="none" '
                                                         f'stroke="{P["red"]}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'),
    "black_paper": lambda: obj_sheet("#2b2b36", tilt=5),
    "card": lambda: obj_sheet("#cfd8e6", tilt=-4, shine=True),
    "stick": obj_stick,
    "ammonia": lambda: obj_bottle(P["water"], 0.75, cap=P["green"], label_colour="#d9f2d0", label_text="NH₃"),
    "board": obj_chopping_board,
    "kettle": obj_kettle,
    "cabbage": obj_cabbage,
    "sieve": obj_sieve,
    "vinegar": lambda: obj_bottle("#f4e3b0", 0.8, cap=P["red"], tall=True, label_colour="#fff3d6"),
    "jars4": None,  # filled below: four small jars in a row
    "jar": lambda: obj_jar(),
    "jar_lid": lambda: obj_jar(lid=P["red"]),
    "soda": obj_soda_packet,
    "knife": obj_knife,
    "lemon": obj_lemon,
    "pan": obj_pan,
    "glass": lambda: obj_glass(),
    "glass_water": lambda: obj_glass(P["water"], 0.5),
    "dirty_glass": lambda: obj_glass("#a8865a", 0.7, dirt=True),
    "pencil": obj_pencil,
    "green_colour": lambda: obj_dropper_bottle(P["green"]),
    "red_colour": lambda: obj_dropper_bottle(P["red"]),
    "yellow_colour": lambda: obj_dropper_bottle("#f2cf1d"),
    "oil": lambda: obj_bottle(P["oil"], 0.85, cap=P["green"], tall=True, label_colour="#fff6d8"),
    "funnel": obj_funnel,
    "torch": lambda: obj_torch(glow=P["yellow_glow"]),
    "uv_torch": lambda: obj_torch(glow="#b57be8", body="#6a4bc4"),
    "tablets": obj_tablets,
    "plastic_bottle": lambda: obj_bottle(None, cap=P["blue"]),
    "red_bottle": lambda: obj_bottle(P["red"], 0.8, cap=P["red"]),
    "water_bottle": lambda: obj_bottle(P["water"], 0.6, cap=P["blue"]),
    "bowl": lambda: obj_bowl(),
    "spoon": obj_spoon,
    "marbles": obj_marbles,
    "stool": obj_stool,
    "glue": obj_glue,
    "straws": obj_straws,
    "screwdriver": obj_screwdriver,
    "box": obj_box,
    "towel": obj_paper_towel,
    "syrup": obj_syrup,
    "grapes": obj_grapes,
    "tomato": obj_tomato,
    "bolt": obj_bolt,
    "tape": obj_tape_roll,
    "stand_paper": obj_paper_on_stand,
    "mirror": obj_mirror,
    "microscope": obj_microscope,
    "flask": obj_flask,
    "flask_blue": lambda: obj_flask(P["blue"]),
    "flask_pink": lambda: obj_flask(P["pink"]),
    "test_tubes": obj_test_tubes,
    "magnifier": obj_magnifier,
    "molecule": obj_molecule,
    "magnet": obj_magnet,
    "prism": obj_rainbow_prism,
    "plant": obj_plant,
    "clock": obj_clock,
}


def _jars4():
    parts, w = [], 0
    for i, c in enumerate((None, None, None, None)):
        jw, jh, body = obj_jar()
        parts.append(f'<g transform="translate({i * 96} 0)">{body}</g>')
        w = i * 96 + jw
    return w, 140, "".join(parts)


OBJECTS["jars4"] = _jars4


def put(name, cx, bottom, max_w, max_h, rotate=0):
    """Draw object `name` scaled uniformly (never above 1.3) to fit max_w x max_h, centred on cx, resting on bottom."""
    w, h, body = OBJECTS[name]()
    s = min(max_w / w, max_h / h, 1.3)
    x, y = cx - w * s / 2, bottom - h * s
    rot = f" rotate({rotate} {w / 2} {h / 2})" if rotate else ""
    return f'<g transform="translate({x:.1f} {y:.1f}) scale({s:.3f}){rot}">{body}</g>'
