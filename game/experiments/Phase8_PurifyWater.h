// Experiment 8, purifying water with a paper towel: the child sets an empty glass on the desk, a small stand
// beside it, a glass of dirty water on the stand, and lays a paper towel from the dirty glass into the empty
// one. A clock comes down and ticks while clean water creeps along the towel into the lower glass and the
// dirt settles in the upper one.
//
// A side panel of four tool pictures (the live one at (79, 406), the next one dimmed at (82, 677)), a step
// index (the stage table's stage), fixed target rectangles and a pointer of its own ("Indication.png"). Any
// tool picture on the screen can be taken: the one touched sets the step index, so the waiting tool may be
// used before the live one. Nothing breathes and there is no per-frame work. Positions are design points
// placed at (x * POSX, y * POSY) on the lab stage; I5_Height is not subtracted.
#pragma once

#include "engine/particles.h"
#include "engine/sprite.h"
#include "lab/StageExperiment.h"

#include <array>
#include <memory>

class Phase8_PurifyWater : public StageExperiment {
  public:
    // Panel order, which is also the step index of each tool.
    enum Tool { kEmptyGlass, kBox, kDirtyGlass, kTowel, kToolCount };

    static std::shared_ptr<Phase8_PurifyWater> create() { return make<Phase8_PurifyWater>(); }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<Phase8_PurifyWater>(); }

    // Lights and glides the panel for the step index a drop leaves.
    void ShowNextTool();
    // The pointer at target n (1 to 4), breathing; HideHint (the base's) parks it off screen.
    void HintManagement(int n);
    // The step burst at target n (1 to 4), with "particle.mp3".
    void CompleteParticle(int n);
    // Stops the narration being played and plays the one of the narration number.
    void PlayVocal();
    void DesignClockLayer();
    void StartClock();
    void StartWaterTransfer();
    void HideClock();

    // The place, in design points, of target n (1 to 4): where the tool of step n - 1 goes and the pointer
    // points.
    static eng::Vec2 targetPoint(int n);

    // For tests and scripted play (the step index is stage(), the pointer pointer()).
    int narrationNumber() const { return narrationNumber_; }
    eng::Sprite* toolPicture(int k) const { return tools_[size_t(k)].get(); }
    eng::Sprite* stageObject(int k) const { return objects_[size_t(k)].get(); }
    eng::Sprite* innerBack(int k) const { return k == kEmptyGlass ? emptyBack_.get() : dirtyBack_.get(); }
    eng::Sprite* lowerBack() const { return lowerBack_.get(); }
    eng::Sprite* upperBack() const { return upperBack_.get(); }
    eng::ProgressTimer* cleanWater() const { return cleanWater_.get(); }
    eng::ProgressTimer* dirtyWater() const { return dirtyWater_.get(); }
    eng::Sprite* upperDirt(int k) const { return upperDirt_[size_t(k)].get(); }
    eng::Sprite* lowerDirt(int k) const { return lowerDirt_[size_t(k)].get(); }
    eng::Layer* clockLayer() const { return clockLayer_.get(); }
    eng::Sprite* minuteHand() const { return minuteHand_.get(); }
    eng::Sprite* hourAndSecondHands() const { return hourHands_.get(); }
    eng::ParticleSystem* waterDrops() const { return waterDrops_.get(); }

  protected:
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kFirst; }
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;

  private:
    // A glass: the lower part with its back, water bar and front as centred children.
    std::shared_ptr<eng::Sprite> makeGlass(std::shared_ptr<eng::Sprite>& back,
                                           std::shared_ptr<eng::ProgressTimer>& water, const char* waterFile,
                                           float percent);
    void take(int tool);
    // The drop of the empty glass, the box or the dirty glass; the towel's.
    void placed(int tool);
    void towelPlaced();
    // The stage object of a placed tool goes to its target (the glasses and the box jelly there); its picture
    // leaves for good.
    void place(int tool);
    // Narration n, at once or after `delay` seconds.
    void vocal(int n, float delay = 0);

    std::shared_ptr<eng::Sprite> lowerBack_, upperBack_;
    std::array<std::shared_ptr<eng::Sprite>, kToolCount> tools_;
    std::array<std::shared_ptr<eng::Sprite>, kToolCount> objects_;
    std::array<bool, kToolCount> used_{};
    std::shared_ptr<eng::Sprite> emptyBack_, dirtyBack_;
    std::shared_ptr<eng::ProgressTimer> dirtyWater_, cleanWater_;
    std::array<std::shared_ptr<eng::Sprite>, 10> upperDirt_, lowerDirt_;
    eng::Animation towelAnimation_;
    std::shared_ptr<eng::ParticleSystem> waterDrops_;
    std::shared_ptr<eng::Sprite> clockFace_, minuteHand_, hourHands_;
    std::shared_ptr<eng::Layer> clockLayer_;
    unsigned clockSound_ = 0;
    // The narration sound is the base's narrationId_ (replaceNarration).
    int narrationNumber_ = 0;
};
