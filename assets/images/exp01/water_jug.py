"""The water jug and its tipping frames "WaterJug1.png" to "WaterJug8.png" (also poured from in later scenes).

Canvas 340 x 420 for every frame. The jug is placed with anchor (0.82, 0.52), and the stream pictures that go
with it start about 277 points left of that anchor and 7 below it (the waterfall of the beaker scene, the jug
streams of the jar, pan and glass scenes). So in the pouring frames the spout sits at (3, 209), near the left
edge at mid height; in frame 1 the jug stands upright with its handle under the anchor, where the finger holds
it. Tipped to 58 degrees the jug reaches about 135 points above the spout, which keeps it inside the window when it
pours into the left-most jar. Frames: 1 upright, 2-3 tipping, 4-7 pouring, 8 righting itself.
"""
import lab_tools_a as L

W, H = 340, 420
POUR_SPOUT = (3.0, 209.0)
UPRIGHT_SPOUT = (104.0, 122.0)

# (angle, share of the way from the upright place to the pouring place, water surface below the spout, pouring)
# The water stays level: while pouring its surface is at the spout, so it runs out there.
FRAMES = [(0, 0.0, 50, False), (-22, 0.45, 26, False), (-42, 0.85, 8, False), (-50, 1.0, 1, True),
          (-55, 1.0, 3, True), (-58, 1.0, 7, True), (-55, 1.0, 12, True), (-28, 0.6, 62, False)]


def frame(k):
    angle, t, wl, pouring = FRAMES[k]
    ox = UPRIGHT_SPOUT[0] + (POUR_SPOUT[0] - UPRIGHT_SPOUT[0]) * t
    oy = UPRIGHT_SPOUT[1] + (POUR_SPOUT[1] - UPRIGHT_SPOUT[1]) * t
    water_y = oy + wl
    defs, body = L.jug(angle, ox, oy, water_y, pouring=pouring, gid=f"jg{k}", cid=f"jc{k}")
    return L.doc(W, H, body, defs)


def images():
    for k in range(8):
        yield f"WaterJug{k + 1}.png", frame(k)
