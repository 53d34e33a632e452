"""The splash and the title screen: background, decorations, buttons and the title words in every language.

Title word pictures (our names; <id> is the language id 0..10):
  Title_<id>_2.png   the game's name        (ids 0..9; English spells it with letter pictures instead)
  Title_<id>_3.png   "Water"   / its translation, first line under the name   (ids 0..10)
  Title_<id>_4.png   "Experiments" / its translation, second line            (ids 0..10)
  Title_10_Letter1.png .. Title_10_Letter7.png   B R I M L A B, the English name letter by letter
                     (the 4th letter blue, the 6th green).

Sizes (1 px = 1 design point; sprites centred):
  Splash_ipad_landscape@Normal.png, MainScreen_bg_Ipad.png   1024 x 768, opaque.
  MainScreen_bg_Iphone5.png  1112 x 768: the same picture 44 points wider each side (wide-phone layout).
  Title_<id>_2.png     up to ~1000 x 250, drawn 1.14 times taller than wide-true because the screen shows it at
                       0.8 x 0.7; it then spans about y 470..630 around its place at y 550.
  Title_<id>_3/4.png   100 points tall (placed 80 apart at y 420 and 340); the letters themselves are about 70
                       tall, so only the transparent margins overlap.
  Title_10_LetterN     200 x 176 each; letters stand 120..160 apart at y 550, cap height ~112; each glyph is
                       set off its picture's centre so the gaps between the letters look even.
  MainScreen_Egg.png   200 x 200 at (150, 100): bottom-left corner, clear of the sound button at (272, 230).
  liqued1.png          320 x 120 at (850, 20): a puddle whose lower half is below the screen's edge.
  liqued.png           230 x 260 at (1000, 650): goo dripping from the top-right corner (the top rows and the
                       right third are outside the screen).
  Setting_Play.png     180 x 180 at (512, 210): the biggest button, under the title.
  Setting_SoundOn.png, Setting_SoundOff.png   130 x 130 at (272, 230).
  Setting_MultiLanguage.png  76 x 76, the button drawn 56 across inside it, shown at 1.2..1.5 times (about
                       70..85 points drawn).
"""
import math

from frontend_shapes import bubble, darken, display_text, drop, lighten, round_button, text_width
from style import OUTLINE, PALETTE as P, svg

W, H = 1024, 768

# id: (script, name, line 1, line 2)
TITLES = {
    0: ("zh", "布林实验室", "水的", "科学实验"),
    1: ("latin", "Brimlab", "Expériences", "avec l'eau"),
    2: ("latin", "Brimlab", "Wasser", "Experimente"),
    3: ("latin", "Brimlab", "Experimentos", "con agua"),
    4: ("cyr", "Бримлаб", "Опыты", "с водой"),
    5: ("ko", "브림랩", "물로 하는", "과학 실험"),
    6: ("ja", "ブリムラボ", "みずの", "じっけん"),
    7: ("latin", "Brimlab", "Water", "Proefjes"),
    8: ("ar", "بريم لاب", "تجارب", "الماء"),
    9: ("hi", "ब्रिमलैब", "पानी के", "प्रयोग"),
    10: ("latin", None, "Water", "Experiments"),
}

LETTERS = "BRIMLAB"
LETTER_COLOURS = [P["red"], P["orange"], P["yellow_glow"], P["blue"], P["pink"], P["green"], "#8e4fb8"]

# Devanagari and Arabic reach further above and below the line than Latin or CJK; the line height follows.
LINE = {"latin": 1.25, "cyr": 1.25, "zh": 1.2, "ja": 1.2, "ko": 1.2, "ar": 1.2, "hi": 1.3}
BASELINE = {"latin": 0.93, "cyr": 0.93, "zh": 0.95, "ja": 0.95, "ko": 0.95, "ar": 0.86, "hi": 0.9}


def word_picture(text, script, size, fill, stretch=1.0, max_w=None, min_h=None):
    """A title word on a transparent picture sized to fit it; `stretch` pre-compensates a squashing scale."""
    if max_w:
        size = min(size, max_w / text_width(text, script, 1))
    sw = size * 0.16
    w = int(text_width(text, script, size) + 2 * sw + 30)
    h = int((LINE[script] * size + 2 * sw) * stretch)
    if min_h:
        h = max(h, min_h)
    base = (sw + BASELINE[script] * size) * stretch
    top = (h - (LINE[script] * size + 2 * sw) * stretch) / 2
    body = display_text(w / 2, 0, text, size, fill, script, stroke_width=sw,
                        transform=f"translate(0 {top + base:.1f}) scale(1 {stretch})")
    return svg(w, h, body, gradient_defs())


def gradient_defs():
    stops = "".join(f'<stop offset="{i / 6:.3f}" stop-color="{c}"/>' for i, c in enumerate(LETTER_COLOURS))
    return f'<linearGradient id="rainbow" x1="0" y1="0" x2="1" y2="0">{stops}</linearGradient>'


def line_picture(text, script, fill):
    """One of the two lines under the name: 100 points tall whatever the script (the text itself is ~70)."""
    h = 100
    size = h / (LINE[script] + 0.32)
    size = min(size, 640 / max(1.0, text_width(text, script, 1)))
    return word_picture(text, script, size, fill, min_h=h)


# The letters' places are fixed (x 92, 252, 392, 512, 672, 812, 952) but the letters differ in width, so each
# glyph is drawn off its picture's centre by these amounts: the gaps between the inked letters come out even
# (about 38 points) and the last B keeps 30 points from the screen's edge. The 4th and 6th letters spin, so they
# stay nearly centred on their pivot.
LETTER_SHIFT = (27.5, 4.5, -13.7, 2.9, -11.9, -12.2, -5.7)
LETTER_SIZE = 153


def letter(i):
    w, h = 200, 176
    c = LETTER_COLOURS[i]
    return svg(w, h, display_text(w / 2 + LETTER_SHIFT[i], 146, LETTERS[i], LETTER_SIZE, c, stroke_width=15))


# ---------------------------------------------------------------- scenery

def sky(width, shift=0):
    o = [f'<defs><radialGradient id="sky" cx="0.5" cy="0.35" r="0.8"><stop offset="0" stop-color="#e9f8ff"/>'
         f'<stop offset="0.6" stop-color="#a9dcf5"/><stop offset="1" stop-color="#7cc3ea"/></radialGradient></defs>',
         f'<rect width="{width}" height="{H}" fill="url(#sky)"/>']
    g = [f'<g transform="translate({shift} 0)">']
    # sun rays behind the title
    for k in range(16):
        a = k * math.pi / 8
        x1, y1 = 512 + 900 * math.cos(a), 230 + 900 * math.sin(a)
        x2, y2 = 512 + 900 * math.cos(a + 0.12), 230 + 900 * math.sin(a + 0.12)
        g.append(f'<path d="M512,230 L{x1:.0f},{y1:.0f} L{x2:.0f},{y2:.0f} Z" fill="#ffffff" opacity="0.12"/>')
    # floating bubbles
    for (x, y, r, c) in ((90, 300, 34, P["water"]), (170, 420, 18, P["pink"]), (60, 520, 22, P["green"]),
                         (930, 300, 30, P["pink"]), (870, 430, 16, P["water"]), (980, 520, 20, P["green"]),
                         (700, 120, 14, P["yellow_glow"]), (330, 90, 18, P["water"]), (420, 700, 14, P["pink"]),
                         (620, 690, 12, P["green"])):
        g.append(bubble(x, y, r, c))
    # glassware silhouettes on the sides, to say "lab"
    g.append(f'<g opacity="0.25" fill="#ffffff">'
             f'<path d="M40,760 L40,640 L20,640 L20,620 L100,620 L100,640 L80,640 L80,760 Z"/>'
             f'<path d="M940,768 L940,600 L925,600 L925,585 L1000,585 L1000,600 L985,600 L985,768 Z"/></g>')
    g.append("</g>")
    # water along the bottom
    waves = [f'<path d="M0,{H - 70} ' + " ".join(f"q32,-18 64,0 t64,0" for _ in range(width // 128 + 2)) +
             f' L{width + 128},{H} L0,{H} Z" fill="{P["water"]}" stroke="{OUTLINE}" stroke-width="4"/>',
             f'<path d="M0,{H - 40} ' + " ".join(f"q32,-14 64,0 t64,0" for _ in range(width // 128 + 2)) +
             f' L{width + 128},{H} L0,{H} Z" fill="{P["water_dark"]}"/>']
    return "".join(o + g + waves)


def splash():
    body = [sky(W)]
    body.append(f'<g transform="translate(512 300)">'
                f'<circle r="170" fill="#ffffff" opacity="0.5"/></g>')
    body.append(f'<g transform="translate(420 170) scale(1.5)">'
                f'<path d="M46,14 L74,14 L74,60 L112,140 Q116,154 100,154 L20,154 Q4,154 8,140 L46,60 Z" fill="#ffffff" '
                f'fill-opacity="0.7" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M30,104 L90,104 L109,141 Q112,151 100,151 L20,151 Q8,151 11,141 Z" fill="{P["green"]}"/>'
                f'{bubble(50, 124, 7, "#ffffff")}{bubble(70, 112, 5, "#ffffff")}{bubble(60, 40, 9, P["water"])}'
                f'{bubble(84, 10, 6, P["pink"])}'
                f'<circle cx="44" cy="128" r="4" fill="{OUTLINE}"/><circle cx="76" cy="128" r="4" fill="{OUTLINE}"/>'
                f'<path d="M50,138 Q60,146 70,138" fill="none" stroke="{OUTLINE}" stroke-width="3" stroke-linecap="round"/>'
                f'<rect x="40" y="8" width="40" height="10" rx="4" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4"/></g>')
    body.append(display_text(512, 560, "Brimlab", 150, "url(#rainbow)", stroke_width=22))
    return svg(W, H, "".join(body), gradient_defs())


def egg():
    w, h = 200, 200
    o = [f'<ellipse cx="100" cy="190" rx="70" ry="10" fill="{OUTLINE}" opacity="0.2"/>',
         f'<path d="M100,16 C150,16 176,100 176,130 C176,170 144,192 100,192 C56,192 24,170 24,130 C24,100 50,16 100,16 Z" '
         f'fill="#fff7e6" stroke="{OUTLINE}" stroke-width="5"/>',
         f'<path d="M30,128 L56,110 L78,132 L100,108 L122,132 L144,110 L170,128 C172,170 140,190 100,190 C60,190 28,170 30,128 Z" '
         f'fill="{P["water"]}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>',
         f'<ellipse cx="70" cy="58" rx="16" ry="26" fill="#ffffff" opacity="0.8" transform="rotate(20 70 58)"/>']
    # goggles and a smile
    o.append(f'<path d="M34,84 Q100,64 166,84" fill="none" stroke="{P["orange"]}" stroke-width="8"/>')
    for cx in (76, 124):
        o.append(f'<circle cx="{cx}" cy="84" r="19" fill="#dff3fb" stroke="{OUTLINE}" stroke-width="5"/>'
                 f'<circle cx="{cx + 2}" cy="86" r="7" fill="{OUTLINE}"/><circle cx="{cx + 5}" cy="83" r="2.5" fill="#fff"/>')
    o.append(f'<path d="M84,116 Q100,130 116,116" fill="none" stroke="{OUTLINE}" stroke-width="5" stroke-linecap="round"/>'
             f'<circle cx="64" cy="112" r="7" fill="{P["pink"]}" opacity="0.7"/><circle cx="136" cy="112" r="7" '
             f'fill="{P["pink"]}" opacity="0.7"/>')
    o.append(bubble(150, 150, 8, "#ffffff") + bubble(60, 160, 6, "#ffffff"))
    return svg(w, h, "".join(o))


def puddle():
    w, h = 320, 120
    c = P["green"]
    o = [f'<path d="M20,70 Q10,44 60,40 Q90,14 140,32 Q190,10 230,34 Q300,30 300,64 Q316,96 260,104 L60,104 Q6,100 20,70 Z" '
         f'fill="{c}" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>',
         f'<path d="M60,52 Q100,36 140,46" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.6"/>',
         bubble(210, 50, 12, lighten(c, 0.5)), bubble(244, 60, 7, lighten(c, 0.5)), bubble(110, 62, 8, lighten(c, 0.5)),
         drop(40, 20, 30, c), drop(286, 16, 24, c)]
    return svg(w, h, "".join(o))


def goo():
    w, h = 230, 260
    c = P["pink"]
    d = (f"M0,0 L230,0 L230,70 Q200,80 180,70 Q170,66 166,90 L166,150 Q166,172 150,172 Q134,172 134,150 L134,96 "
         f"Q126,80 108,86 Q96,92 96,120 L96,220 Q96,244 78,244 Q60,244 60,220 L60,100 Q56,78 40,82 Q24,88 24,110 "
         f"L24,130 Q24,146 12,146 Q0,146 0,130 Z")
    o = [f'<path d="{d}" fill="{c}" stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>',
         f'<path d="M70,120 L70,210 M144,110 L144,150" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.55"/>',
         bubble(40, 40, 12, lighten(c, 0.5)), bubble(120, 30, 8, lighten(c, 0.5))]
    return svg(w, h, "".join(o))


def play_button():
    w = 180
    icon = (f'<path d="M74,52 L132,90 L74,128 Z" fill="#ffffff" stroke="{OUTLINE}" stroke-width="6" '
            f'stroke-linejoin="round"/>')
    return svg(w, w, round_button(90, 86, 80, P["green"], icon))


def sound_button(on):
    w = 130
    cx, cy = 65, 62
    note = (f'<path d="M{cx - 6},{cy + 18} L{cx - 6},{cy - 24} L{cx + 22},{cy - 32} L{cx + 22},{cy + 10}" fill="none" '
            f'stroke="#ffffff" stroke-width="7" stroke-linejoin="round"/>'
            f'<ellipse cx="{cx - 16}" cy="{cy + 20}" rx="12" ry="9" fill="#ffffff" stroke="{OUTLINE}" stroke-width="3"/>'
            f'<ellipse cx="{cx + 12}" cy="{cy + 12}" rx="12" ry="9" fill="#ffffff" stroke="{OUTLINE}" stroke-width="3"/>')
    if not on:
        note += (f'<path d="M{cx - 34},{cy - 34} L{cx + 34},{cy + 34}" stroke="{OUTLINE}" stroke-width="14" stroke-linecap="round"/>'
                 f'<path d="M{cx - 34},{cy - 34} L{cx + 34},{cy + 34}" stroke="{P["red"]}" stroke-width="8" stroke-linecap="round"/>')
    return svg(w, w, round_button(cx, cy, 56, P["orange"] if on else darken(P["orange"], 0.3), note))


def language_button():
    # The button is drawn a little inside its picture (radius 28 of 38): on the map it is shown 1.5 times at
    # (750, 709), and a larger drawing would hang over the first stops' discs below it. The whole picture stays
    # the touch area.
    w = 76
    cx, cy, r = 38, 37, 28
    g = 16  # the globe's radius
    globe = (f'<circle cx="{cx}" cy="{cy}" r="{g}" fill="{P["water"]}" stroke="#ffffff" stroke-width="3"/>'
             f'<ellipse cx="{cx}" cy="{cy}" rx="7" ry="{g}" fill="none" stroke="#ffffff" stroke-width="2.5"/>'
             f'<line x1="{cx - g}" y1="{cy}" x2="{cx + g}" y2="{cy}" stroke="#ffffff" stroke-width="2.5"/>'
             f'<path d="M{cx - 13.5},{cy - 7.5} Q{cx},{cy - 4} {cx + 13.5},{cy - 7.5} M{cx - 13.5},{cy + 7.5} Q{cx},{cy + 4} {cx + 13.5},{cy + 7.5}" '
             f'fill="none" stroke="#ffffff" stroke-width="2"/>'
             f'<path d="M{cx + 7},{cy - 20} l12,-5 l-3.5,10 z" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2"/>')
    return svg(w, w, round_button(cx, cy, r, P["blue"], globe))


def images():
    yield "Splash_ipad_landscape@Normal.png", splash()
    yield "MainScreen_bg_Ipad.png", svg(W, H, sky(W))
    yield "MainScreen_bg_Iphone5.png", svg(W + 88, H, sky(W + 88, 44))
    yield "MainScreen_Egg.png", egg()
    yield "liqued1.png", puddle()
    yield "liqued.png", goo()
    yield "Setting_Play.png", play_button()
    yield "Setting_SoundOn.png", sound_button(True)
    yield "Setting_SoundOff.png", sound_button(False)
    yield "Setting_MultiLanguage.png", language_button()
    for lid, (script, name, first, second) in TITLES.items():
        if name:
            yield f"Title_{lid}_2.png", word_picture(name, script, 200, "url(#rainbow)", stretch=0.8 / 0.7, max_w=960)
        yield f"Title_{lid}_3.png", line_picture(first, script, "#ffffff")
        yield f"Title_{lid}_4.png", line_picture(second, script, P["yellow_glow"])
    for i in range(len(LETTERS)):
        yield f"Title_10_Letter{i + 1}.png", letter(i)
