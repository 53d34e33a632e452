// Canned "jelly" and shake animations used as plain functions on a sprite.
#pragma once

#include "engine/node.h"

class MyFacility : public eng::Layer {
  public:
    // Squash, stretch, a small hop and back to the design scale, after `delay`.
    static void BouncingJelly(eng::Node* sprite, float t, float delay);
    // A quick wobble back to the design scale; the third argument has no effect.
    static void FireJelly(eng::Node* sprite, float t, float third);
    // Stops the sprite's actions and shakes it in place four times.
    static void Shake_Effect(eng::Node* sprite);
};
