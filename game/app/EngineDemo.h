// `brimlab --engine-demo`: a scene that shows the engine's pieces on the real platform, without the game:
// the lab room, a turning flask, a label in three scripts, a bottle that fills as a progress bar, a sparkle
// burst each time it is full, and a sound at start.
#pragma once

#include "engine/app.h"

class EngineDemo final : public eng::ApplicationDelegate {
  public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
};
