// An interval action that plays a sound effect for exactly its duration: the sound starts with the action and
// is stopped when the action ends or is stopped, so narrations fit inside action sequences. On a scene that
// is being left it stays silent.
#pragma once

#include "engine/action.h"

#include <string>

class SoundAction final : public eng::IntervalAction {
  public:
    SoundAction(std::string file, float duration) : IntervalAction(duration), file_(std::move(file)) {}
    static std::unique_ptr<SoundAction> create(std::string file, float duration) {
        return std::make_unique<SoundAction>(std::move(file), duration);
    }
    void start(eng::Node* target) override;
    void update(float) override {}
    void stop() override;
    eng::ActionPtr clone() const override { return create(file_, duration_); }

    const std::string& getFileName() const { return file_; }
    unsigned getID() const { return id_; }

  private:
    std::string file_;
    unsigned id_ = 0;
};
