// Experiment 5, the lava bottle: the child sets a plastic bottle on the desk, puts a funnel on it, pours
// water and then oil in, takes the funnel away, drops four drops of red food colour, drops in an effervescent
// tablet so that coloured bubbles rise, and sets the bottle on a torch that is switched on.
//
// Seven tool thumbnails in the panel; steps 4, 5 and 6 end with taps on the placed tool rather than with the
// drop. The packet and the torch keep their state in their opacity: 255 normal, 254 placed, 253 tapped once
// (no visible difference); the dropper can be tapped only while its opacity is 255.
#pragma once

#include "engine/particles.h"
#include "engine/sprite.h"
#include "lab/SpriteToolExperiment.h"

#include <memory>

class Phase5_Lava_Bottle : public SpriteToolExperiment {
  public:
    // The steps, which are also the indexes of the thumbnails and drag images.
    enum Step { kBottle, kFunnel, kJug, kOil, kDropper, kPacket, kTorch };

    Phase5_Lava_Bottle();
    static std::shared_ptr<Phase5_Lava_Bottle> create();
    static std::shared_ptr<eng::Scene> scene();

    void Do_Particle_White();
    void Do_Particle_Red();
    void Do_Particle_Yellow();
    void EnabledTouch();

    // For tests and scripted play.
    int dropCounter() const { return dropCounter_; }
    bool dropperPlaced() const { return dropperPlaced_ != 0; }
    bool lightOn() const { return lightOn_; }
    eng::Sprite* drop(int n) const { return drops_[n].get(); }
    eng::Sprite* tablet() const { return tablet_.get(); }
    eng::ProgressTimer* waterLevel() const { return waterLevel_.get(); }
    eng::ProgressTimer* oilLevel() const { return oilLevel_.get(); }
    eng::ProgressTimer* jugLevel() const { return jugLevel_.get(); }
    eng::ParticleSystem* bubbles(int k) const { return bubbles_[k].get(); }
    eng::Sprite* lightFlare() const { return lightFlare_.get(); }
    eng::Sprite* dimBackground() const { return dimBackground_.get(); }

  protected:
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kFirst; }
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;
    void PanelMoved(int step) override;
    bool HandleTap() override;
    void OnDrop(int step) override;

  private:
    void CreateBottleLayers();
    void WaterPour();
    void OilPour();
    bool RemoveFunnel();
    bool ReleaseDrop();
    bool TapTablet();
    bool BottleOntoTorch();
    bool SwitchOnTorch();
    bool touchIn(eng::Node* n) const;

    int dropCounter_ = 0;
    bool lightOn_ = false;
    std::shared_ptr<eng::Sprite> bottleShadow_, bottleBack_, waterTop_;
    std::shared_ptr<eng::Sprite> tablet_;
    std::shared_ptr<eng::ProgressTimer> waterLevel_, waterStream_, oilStream_;
    std::shared_ptr<eng::Sprite> funnelOverlay_;
    std::shared_ptr<eng::ProgressTimer> jugLevel_;
    std::shared_ptr<eng::Sprite> lightFlare_, dimBackground_;
    std::shared_ptr<eng::ProgressTimer> oilLevel_;
    std::shared_ptr<eng::Sprite> oilTop_;
    int dropperPlaced_ = 0;
    std::shared_ptr<eng::Sprite> drops_[4];
    std::shared_ptr<eng::Sprite> waterPour_, oilPour_;
    std::shared_ptr<eng::ParticleSystem> bubbles_[3]; // white, red, yellow
};
