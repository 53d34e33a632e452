"""Water streams that fall from the jug's spout, in four frames: 0 empty (shown before and after a pour), then
longer and longer down to the full stream in frame 3.

"PlayArea12waterfall%d.png": 60 x 300, hung by its top centre (anchor 0.5, 1) at the spout. 300 points reach from
the spout into the beaker and to the bottom of the glass of the oil and water scene without showing below it.
"jugfall%d.png": 60 x 192, placed by its centre 96 below the spout, so its top starts at the spout and it ends at
the liquid in the jars, the pan and the glass.
"""
import lab_tools_a as L

GROW = [0.0, 0.35, 0.7, 1.0]


def fall(w, h, grow, width=24):
    curve = L.bezier((w / 2 + 4, 2), (w / 2 - 2, h * 0.3), (w / 2 - 3, h * 0.7), (w / 2 - 2, h - 14))
    return L.doc(w, h, L.stream(curve, width, L.WATER, grow, taper=0.7))


def images():
    for k, g in enumerate(GROW):
        yield f"PlayArea12waterfall{k}.png", fall(60, 300, g)
        yield f"jugfall{k}.png", fall(60, 192, g)
