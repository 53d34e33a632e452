// The splash: one full-screen picture for one second, then the title screen.
#pragma once

#include "engine/node.h"
#include "engine/sprite.h"

#include <memory>

class SplashScreen : public eng::Layer {
  public:
    static std::shared_ptr<SplashScreen> create();
    static std::shared_ptr<eng::Scene> scene();

    // Starts the background music (silent until the title screen sets its volume) and opens the title screen.
    void RunMyScene();

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;

  private:
    bool init();

    std::shared_ptr<eng::Sprite> picture_;
    // Touching only records where; it does not skip the splash.
    eng::Vec2 touchPoint_;
};
