// The lab every experiment stands in: room, desk, bubbling flasks, the pouch, the tool-tray panel with its
// touch shields, and the three parts the experiments reach through it: the hint pointer, the particle layer
// and the settings overlay. It also owns the Back key of an experiment.
#pragma once

#include "engine/menu.h"
#include "engine/sprite.h"
#include "lab/HintAnimation.h"
#include "lab/ParticleSetup.h"
#include "lab/SettingButtons.h"

#include <memory>

class PlayArea : public eng::Layer {
  public:
    static std::shared_ptr<PlayArea> create();
    static std::shared_ptr<eng::Scene> scene();

    void Dummy_Fun() {}
    void PinkBottelEffect();
    void BlueBottelEffect();
    void PouchEffect();
    void call_conclusion();

    void onTouchesBegan(const std::vector<eng::Touch*>& t) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& t) override;
    void onBackKey() override;

    // Reached directly by the experiments.
    std::shared_ptr<HintAnimation> hint;
    std::shared_ptr<ParticleSetup> particles;
    std::shared_ptr<SettingButtons> settings;

    // The menus over the top and bottom of the tray that swallow the touches landing there; a scene without
    // tray buttons may switch them off.
    eng::Menu* topShield() const { return topShield_.get(); }
    eng::Menu* bottomShield() const { return bottomShield_.get(); }

  private:
    void init();
    void startIdleLoops();
    void bubble(eng::Sprite& s, float d, float s1, float s2, float rise, float riseTime,
                const float (&wobble)[6]);
    std::shared_ptr<eng::Sprite> add(const char* image, float x, float y, int z = 0, bool minusI = false);

    eng::Vec2 touchPoint_;
    std::shared_ptr<eng::Sprite> background_, pinkSmoke_, pinkFlask_, blueSmoke_, blueFlask_, pouch_;
    int pouchFrame_ = 1;
    std::shared_ptr<eng::Sprite> topBubbles_[3];
    std::shared_ptr<eng::Sprite> desk_, panelBack_, panelFront_;
    std::shared_ptr<eng::Sprite> trayBubbles_[6];
    std::shared_ptr<eng::Menu> topShield_, bottomShield_;
};
