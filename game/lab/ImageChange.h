// An interval action that makes a sprite show another picture from the end of its duration on. The swap runs
// on the sprite independently of the sequence the action sits in.
#pragma once

#include "engine/action.h"

#include <string>

class ImageChange final : public eng::IntervalAction {
  public:
    ImageChange(std::string file, float duration) : IntervalAction(duration), file_(std::move(file)) {}
    static std::unique_ptr<ImageChange> create(std::string file, float duration = 0) {
        return std::make_unique<ImageChange>(std::move(file), duration);
    }
    void start(eng::Node* target) override;
    void update(float) override {}
    eng::ActionPtr clone() const override { return create(file_, duration_); }

  private:
    std::string file_;
};
