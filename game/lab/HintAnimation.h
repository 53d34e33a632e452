// The pulsing pointer that shows where the tool in hand goes, and the breathing of the current tool button.
#pragma once

#include "engine/node.h"
#include "engine/sprite.h"

#include <memory>

class HintAnimation : public eng::Layer {
  public:
    static std::shared_ptr<HintAnimation> create();

    // Moves the pointer to window point (x, y) at once; after `delay` it shows and pulses.
    void setHint(float delay, float x, float y);
    void HideHint();
    // Makes a tool button image breathe; StopScalingEffect puts it back to the design scale.
    void setScalingEffect(eng::Node* node);
    void StopScalingEffect(eng::Node* node);

    eng::Sprite* pointer() const { return pointer_.get(); }
    // The nodes that breathe now (what the child is to use), for the other ways to play.
    std::vector<eng::Node*> breathing() const;
    // The same, one by one, without making a list (asked for every frame).
    template <class F> void forEachBreathing(F&& f) const {
        for (const auto& w : breathing_)
            if (auto n = w.lock(); n && n->numberOfRunningActions() > 0) f(n.get());
    }

  private:
    void init();
    std::shared_ptr<eng::Sprite> pointer_;
    std::vector<std::weak_ptr<eng::Node>> breathing_;
    int pointerRotation_ = 0;
};
