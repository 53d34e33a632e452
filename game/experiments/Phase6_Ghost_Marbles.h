// Experiment 6, ghost marbles: the child puts a glass bowl on the desk, pours jelly marbles into it from a
// jar, adds water, lets time pass (a clock turns while the room darkens and the marbles in the water fade
// away), tries to fish the invisible marbles out with a spoon, adds five drops of atomic glow that turn the
// water yellow, and shines an ultraviolet light on the bowl in the dark so that the marbles glow again.
//
// Seven tool thumbnails in the panel; ShowNextTool advances the step itself. Most tools are not used up by
// their drop: the dropped tool pulses at its place and the child taps it to make it act, once a ready-for-tap
// flag (set at the end of a placing animation) admits taps. The spoon keeps its state in its opacity: 255
// before the first tap, 254 after it, 253 after the second (no visible difference).
#pragma once

#include "engine/particles.h"
#include "engine/sprite.h"
#include "lab/SpriteToolExperiment.h"

#include <memory>

class Phase6_Ghost_Marbles : public SpriteToolExperiment {
  public:
    // The steps, which are also the indexes of the thumbnails and drag images.
    enum Step { kBowl, kJar, kJug, kClock, kSpoon, kDropper, kLight };
    static constexpr int kMarbles = 35;

    Phase6_Ghost_Marbles();
    static std::shared_ptr<Phase6_Ghost_Marbles> create();
    static std::shared_ptr<eng::Scene> scene();

    void SetToolReadyForTap();
    void Do_Jelly_Particle();
    void playSoundOfJellyMarbles();
    // One drop of atomic glow: the drop falls, the water turns a fifth more yellow.
    void AddYellowDrop();

    void update(float dt) override;

    // For tests and scripted play.
    bool readyForTap() const { return readyForTap_; }
    int dropCounter() const { return dropCounter_; }
    eng::Sprite* bowlMarble(int k) const { return bowlMarbles_[k].get(); }
    eng::Sprite* jarMarble(int k) const { return jarMarbles_[k].get(); }
    eng::Sprite* glowingWater() const { return glowingWater_.get(); }
    eng::Sprite* plainYellowWater() const { return plainYellowWater_.get(); }
    eng::Sprite* waterTop() const { return waterTop_.get(); }
    eng::ProgressTimer* waterLevel() const { return waterLevel_.get(); }
    eng::Sprite* bowlBack() const { return bowlBack_.get(); }
    eng::Sprite* jarLid() const { return jarLid_.get(); }
    eng::ParticleSystem* marbleSplash() const { return marbleSplash_.get(); }
    eng::Sprite* waterStream() const { return waterStream_.get(); }
    eng::Sprite* minuteHand() const { return minuteHand_.get(); }

  protected:
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kAfterLabStage; }
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;
    bool HandleTap() override;
    void OnDrop(int step) override;

  private:
    void CreateBowlLayers();
    void CreateJarLayers();
    void CreateClockHands();
    // Moves a dropped tool to its place over 0.2 s, admits taps when it is there, and makes it pulse.
    void PlaceForTap(int step, eng::Vec2 at);
    void ClockSequence();
    void UltravioletSequence();
    bool TapJar();
    bool TapJug();
    bool TapSpoon();
    bool TapDropper();
    bool touchIn(eng::Node* n) const;

    int dropCounter_ = 0;
    std::shared_ptr<eng::Sprite> glowingWater_, plainYellowWater_;
    std::shared_ptr<eng::Sprite> waterTop_;
    std::shared_ptr<eng::ProgressTimer> waterLevel_;
    std::shared_ptr<eng::Sprite> bowlBack_, bowlShadow_;
    std::shared_ptr<eng::Sprite> bowlMarbles_[kMarbles];
    bool readyForTap_ = false;
    std::shared_ptr<eng::Sprite> jarMarbles_[kMarbles];
    std::shared_ptr<eng::Sprite> jarShadow_, jarLid_;
    std::shared_ptr<eng::ParticleSystem> marbleSplash_;
    std::shared_ptr<eng::Sprite> waterStream_;
    std::shared_ptr<eng::Sprite> hourSecondHand_, minuteHand_;
};
