"""The house style shared by every picture: palette, outline and glass helpers.

Friendly flat vector for young children: rounded shapes, a soft dark outline, a small bright palette and one
light highlight. Every helper returns SVG text fragments; `svg(w, h, body)` wraps them into a document whose
pixel size is w x h (1 pixel = 1 design point).
"""

OUTLINE = "#3b3355"       # soft dark violet used for every outline
OUTLINE_WIDTH = 4

PALETTE = {
    "water": "#7cc8f2",
    "water_dark": "#3f9fd8",
    "oil": "#f2bd3b",
    "cabbage": "#8e4fb8",
    "red": "#e8453c",
    "blue": "#3b6fe0",
    "green": "#4cba4f",
    "yellow_glow": "#ffe84a",
    "glass": "#dff3fb",
    "wood": "#c98a4b",
    "wood_dark": "#9a6331",
    "metal": "#b9c2cc",
    "paper": "#fbf7ec",
    "pink": "#f58fb5",
    "orange": "#f7923a",
    "white": "#ffffff",
    "sky": "#bfe6ff",
    "grass": "#8ed36b",
}


def svg(width, height, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">'
        f"<defs>{defs}</defs>{body}</svg>"
    )


def outlined(shape, fill, width=OUTLINE_WIDTH, extra=""):
    """A shape element (without its closing) drawn with the house outline, e.g. outlined('<rect x=.. ', fill)."""
    return f'{shape} fill="{fill}" stroke="{OUTLINE}" stroke-width="{width}" stroke-linejoin="round" {extra}/>'


def glass_fill(id_, tint="#dff3fb", opacity=0.45):
    """A translucent glass gradient definition; use fill="url(#id_)"."""
    return (
        f'<linearGradient id="{id_}" x1="0" y1="0" x2="1" y2="0">'
        f'<stop offset="0" stop-color="{tint}" stop-opacity="{opacity + 0.2}"/>'
        f'<stop offset="0.35" stop-color="#ffffff" stop-opacity="{opacity}"/>'
        f'<stop offset="1" stop-color="{tint}" stop-opacity="{opacity + 0.25}"/>'
        "</linearGradient>"
    )


def highlight(x, y, w, h):
    """The white streak that makes a curved surface read as glass or gloss."""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{w / 2}" fill="#ffffff" opacity="0.7"/>'
