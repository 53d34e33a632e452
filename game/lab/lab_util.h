// Small helpers shared by the lab and the experiments: design points to window points, and whether a node's
// scene is on its way out.
#pragma once

#include "app/globals.h"
#include "engine/geometry.h"

namespace eng {
class Node;
}

namespace lab {

// A design point placed the way the experiments place most things: (x * POSX - I5_Height, y * POSY).
inline eng::Vec2 at(float x, float y) {
    return {x * POSX - float(I5_Height), y * POSY};
}
// A design point placed without the I5_Height shift: (x * POSX, y * POSY).
inline eng::Vec2 atKeepX(float x, float y) {
    return {x * POSX, y * POSY};
}

// True when the node is not part of the scene the Director shows or fades to: its scene is being replaced
// (it keeps running through a fade-out) or it is in no scene at all. Timed steps that would start something
// new (a narration, the next scene) check it, so that a scene left with the Back key starts nothing.
bool isLeaving(const eng::Node* node);

} // namespace lab
