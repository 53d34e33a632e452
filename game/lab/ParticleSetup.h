// Fires one particle burst with a sound after a delay: a small sparkle at a point, or the big celebration
// falling from the top edge.
#pragma once

#include "engine/node.h"

#include <memory>

class ParticleSetup : public eng::Layer {
  public:
    static std::shared_ptr<ParticleSetup> create();
    // style true: the big celebration; false: the small burst at `point` (window coordinates).
    void ResetParticle(bool style, eng::Vec2 point, float delay);
    void ResetTimer();

  private:
    bool style_ = false;
    eng::Vec2 point_;
};
