"""The "show me" hand that glides from the tool to be taken to its target when a child is stuck.

Sizes:
  ShowMe_hand.png  120 x 150  a pointing hand whose fingertip is at the top centre (60, 6): the sprite is
                              anchored there, so the fingertip is what travels from the tool to the target. It is
                              drawn opaque; the game shows it translucent.
"""
from style import OUTLINE, svg

SKIN = "#ffd9b3"


def hand():
    w, h = 120, 150
    finger = ('<rect x="48" y="6" width="24" height="70" rx="12" '
              f'fill="{SKIN}" stroke="{OUTLINE}" stroke-width="5"/>')
    knuckles = "".join(f'<rect x="{x}" y="58" width="22" height="44" rx="11" fill="{SKIN}" '
                       f'stroke="{OUTLINE}" stroke-width="5"/>' for x in (70, 90))
    thumb = (f'<path d="M48,86 Q20,70 14,88 Q12,100 34,112 L48,118 Z" fill="{SKIN}" stroke="{OUTLINE}" '
             'stroke-width="5" stroke-linejoin="round"/>')
    palm = (f'<path d="M40,80 L112,80 L110,120 Q100,144 74,144 Q46,144 40,120 Z" fill="{SKIN}" '
            f'stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>')
    shine = '<path d="M56,16 L56,50" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>'
    return svg(w, h, knuckles + palm + thumb + finger + shine)


def images():
    yield "ShowMe_hand.png", hand()
