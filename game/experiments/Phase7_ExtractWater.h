// Experiment 7, extract water with a siphon: the child sets a plastic bottle on the desk and opens its lid;
// in a close-up (Phase7_ExtractWaterCloseUp) the lid is holed and fitted with straws; back on the desk a
// stool, a jar on it and a jar on the floor are placed, the bottle and the first jar are filled from a jug,
// the straw lid goes on, the bottle stands between the jars and two squeezes carry water from the first jar
// into the second.
//
// One stage number (0 to 26) runs the whole experiment, the close-up's stages 3 to 18 included, on one
// stage table. The side panel of four tools shows the live one at (79, 411), pulsing, and the next one at
// (79, 679).
#pragma once

#include "engine/particles.h"
#include "engine/sprite.h"
#include "lab/StageExperiment.h"

#include <memory>
#include <string>

class Phase7_ExtractWaterCloseUp;

class Phase7_ExtractWater : public StageExperiment {
  public:
    // The side panel, in its order.
    enum Tool { kBottleTool, kStoolTool, kJarTool, kJugTool };

    Phase7_ExtractWater();
    ~Phase7_ExtractWater() override;
    static std::shared_ptr<Phase7_ExtractWater> create();
    static std::shared_ptr<eng::Scene> scene();

    void CreatePopup();
    void ClosePopup();
    void PlayVocal();
    void StartWaterPourSound();
    void StopWaterPourSound();
    // Narration `number` of PlayVocal, `delay` seconds from now (at once for 0).
    void Vocal(int number, float delay = 0);

    // For tests and scripted play.
    eng::Sprite* tool(Tool t) const { return tools_[t].get(); }
    eng::Sprite* fullBottle() const { return fullBottle_.get(); }
    eng::Sprite* openBottle() const { return openBottle_.get(); }
    eng::Sprite* strawLid() const { return strawLid_.get(); }
    eng::Sprite* stool() const { return stool_.get(); }
    eng::Sprite* jar(int k) const { return jars_[k].get(); }
    eng::ProgressTimer* jarWater(int k) const { return jarWater_[k].get(); }
    eng::ProgressTimer* openBottleWater() const { return openBottleWater_.get(); }
    eng::Sprite* jug() const { return jug_.get(); }
    eng::ProgressTimer* jugWater() const { return jugWater_.get(); }
    eng::Sprite* siphonBottle() const { return siphonBottle_.get(); }
    eng::ProgressTimer* siphonWater() const { return siphonWater_.get(); }
    eng::Sprite* lidCap() const { return lidCap_.get(); }
    eng::Sprite* lidStraw(int k) const { return lidStraws_[k].get(); }
    const Phase7_ExtractWaterCloseUp& closeUp() const { return *closeUp_; }
    bool pressed() const { return pressed_; }
    int squeezeCount() const { return squeezeCount_; }

  protected:
    // The screen name follows the lab stage, before the panel is built.
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kAfterLabStage; }
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;

  private:
    friend class Phase7_ExtractWaterCloseUp;

    void BuildPanel();
    void BuildStageObjects();
    // A panel tool glides to a design point (1 s, back-in-out).
    void Glide(Tool t, eng::Vec2 to);
    // A panel tool or piece that was taken comes back: after `seconds` it is shown (opaque first when
    // `opaque`), and it pulses again.
    void ComeBack(eng::Sprite* tool, float seconds, bool opaque);
    // The pour sound of a jug drop: StartWaterPourSound after 0.5 s, StopWaterPourSound after 2.5 s.
    void PourSounds();
    void Squeeze();
    bool CloseUpShut() const;
    std::vector<Row> DeskRows();

    std::shared_ptr<eng::Sprite> tools_[4];
    std::shared_ptr<eng::Sprite> fullBottle_;
    std::unique_ptr<Phase7_ExtractWaterCloseUp> closeUp_;
    std::shared_ptr<eng::Sprite> openBottle_, strawLid_, stool_;
    std::shared_ptr<eng::Sprite> jars_[2];
    std::shared_ptr<eng::ProgressTimer> jarWater_[2], openBottleWater_, jugWater_;
    std::shared_ptr<eng::Sprite> jug_;
    std::shared_ptr<eng::Sprite> lidStraws_[2], lidCap_;
    std::shared_ptr<eng::Sprite> siphonBottle_;
    std::shared_ptr<eng::Sprite> siphonStraws_[2];
    std::shared_ptr<eng::ProgressTimer> siphonWater_;
    unsigned pourSound_ = 0;
    bool pressed_ = false;
    int squeezeCount_ = 0;
    std::shared_ptr<eng::ParticleSystem> bottleStream_, jarStream_;
    int narrationNumber_ = 0;
};
