"""The saucepan of the colour change scene: on the desk, carried, pouring, and its purple stream into the sieve.

The pan body is 130 wide and 70 high with a rim seen a little from above; a long handle on the right.
- "_0001_pan.png" (pan on the desk, also the drag image held at (0.9, 0.9)): 340 x 150, centred at (779, 227).
  The body sits in the left part (centre at design x 677, rim at y 232) because the jug's stream (x 663) and the
  water picture (anchored at (671, 212)) must land in it; the handle reaches right towards the finger.
- "_0002_Ellipse-1.png": its shadow on the same 340 x 150 canvas.
- "_0001_Vector-Smart-Object.png" / "_0000_Hue_Saturation-1.png": the water, then the purple cabbage water, in the
  pan: 300 x 80, anchor (0.25, 0.42) at (671, 212); the ellipse is drawn where that puts it inside the rim.
- "Move_Pan.png": 308 x 308, the pan tipped 35 degrees to pour, body in the middle (its liquid pictures are
  children at the middle) and the handle end at the anchor (0.9, 0.92) where the finger holds it. Carried it is
  turned 20 degrees back, nearly level.
- "Pan_Fall1.png" (liquid in the carried pan) and "Pan_Fall2.png" (liquid running to the lip while pouring):
  the same 308 x 308 canvas, laid over the pan.
- "Pan_Fall3..6.png": 200 x 200, centred 119 left of and 123 below the pouring pan's anchor: with the pan at that
  place, its lip is at (23, 115) in the picture and the sieve's bowl at (13, 172). 6 is empty, 5 and 4 grow,
  3 is the full stream.
"""
import lab_tools_a as L
from lab_tools_a import OUTLINE

RED = "#e8604c"
INSIDE = "#4f5563"
HANDLE = "#4a4458"


def pan(cx, cy, tilt, handle=110, liquid=None, pour=False):
    """Pan with its body centre at (cx, cy) (SVG), tipped tilt degrees to the left."""
    b = ""
    b += L.shape(f"M{65 + handle - 6},-44 L62,-40 L64,-26 L{65 + handle},-32 Q{65 + handle + 8},-38 {65 + handle - 6},-44 Z",
                 HANDLE, 3)
    b += L.ellipse(65 + handle - 10, -37, 4, 3, "#8d87a0", 0)
    b += L.shape("M-65,-35 L-60,24 Q-58,35 -44,35 L44,35 Q58,35 60,24 L65,-35 Z", RED, L.OW)
    b += L.plain("M50,-30 L48,26 Q47,31 40,31 L52,31 Q56,28 57,22 L60,-30 Z", L.darker(RED, 0.18), 'opacity="0.6"')
    b += L.gloss(-50, -22, 10, 40, 0.55)
    b += L.ellipse(0, -35, 65, 16, INSIDE, L.OW)
    if liquid:
        b += L.surface(0, -31, 56, 11, liquid)
    if pour:
        b += L.shape("M-56,-34 Q-66,-36 -68,-30 Q-70,-20 -66,-16 Q-62,-22 -54,-27 Z", L.CABBAGE, 2)
    b += (f'<path d="M-65,-35 A65,16 0 0 0 65,-35" fill="none" stroke="{L.lighter(RED, 0.3)}" stroke-width="3" '
          f'transform="translate(0,3)" opacity="0.8"/>')
    return L.group(b, f"translate({cx},{cy}) rotate({-tilt})")


def liquid_only(cx, cy, tilt, color, pour=False):
    b = L.surface(0, -31, 56, 11, color)
    if pour:
        b = L.surface(-6, -31, 50, 10, color)
        b += L.shape("M-54,-36 Q-68,-38 -70,-28 Q-71,-18 -66,-14 Q-60,-22 -48,-26 Z", color, 2)
    return L.group(b, f"translate({cx},{cy}) rotate({-tilt})")


# desk pan: body centre at (68, 105) in the 340 x 150 canvas
DESK = (68, 105)


def desk_pan():
    return L.doc(340, 150, pan(*DESK, 0, handle=150))


def desk_shadow():
    body = L.ellipse(70, 140, 80, 9, "#3b3355", 0, 'opacity="0.22"')
    body += L.ellipse(180, 138, 50, 4, "#3b3355", 0, 'opacity="0.12"')
    return L.doc(340, 150, body)


def pan_liquid(color):
    # anchor (0.25, 0.42) of 300 x 80 is at (75, 46.4); the ellipse lands at design (677, 228)
    return L.doc(300, 80, L.surface(81, 30.4, 56, 11, color))


MOVE = (154, 154)


def move_pan():
    return L.doc(308, 308, pan(*MOVE, 35))


def pan_fall_liquid(pour):
    return L.doc(308, 308, liquid_only(*MOVE, 35, L.CABBAGE, pour))


GROW = {6: 0.0, 5: 0.35, 4: 0.7, 3: 1.0}


def pan_stream(grow):
    curve = L.bezier((24, 113), (14, 122), (12, 150), (14, 176))
    return L.doc(200, 200, L.stream(curve, 15, L.CABBAGE, grow, taper=0.8))


def tile_pan():
    return L.tile_doc(L.fit(pan(70, 60, 0, handle=90), 240, 110, (8, 30, 124, 80)), accent="#f2a08f")


def images():
    yield "_0001_pan.png", desk_pan()
    yield "_0002_Ellipse-1.png", desk_shadow()
    yield "_0001_Vector-Smart-Object.png", pan_liquid(L.WATER)
    yield "_0000_Hue_Saturation-1.png", pan_liquid(L.CABBAGE)
    yield "Move_Pan.png", move_pan()
    yield "Pan_Fall1.png", pan_fall_liquid(False)
    yield "Pan_Fall2.png", pan_fall_liquid(True)
    for k, g in GROW.items():
        yield f"Pan_Fall{k}.png", pan_stream(g)
    yield "BtnPan.png", tile_pan()
