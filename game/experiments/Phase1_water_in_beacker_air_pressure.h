// Experiment 1, air pressure on a covered beaker: place a beaker, fill it from a jug, cover it with
// cellophane, tie a rubber band over it, punch six holes with a wooden stick, lay pink paper on top, and
// watch the beaker turn over: water drips while it is tilted and stops when it is held straight.
#pragma once

#include "engine/sprite.h"
#include "lab/TrayExperiment.h"

#include <array>
#include <memory>

class Phase1_water_in_beacker_air_pressure : public TrayExperiment {
  public:
    // Tray order, bottom tool first.
    enum Tool { kBeaker, kJug, kWrapper, kRubberBand, kStick, kPinkPaper };

    static std::shared_ptr<Phase1_water_in_beacker_air_pressure> create() {
        return make<Phase1_water_in_beacker_air_pressure>();
    }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<Phase1_water_in_beacker_air_pressure>(); }

    void BeackerAction() { pickUp(kBeaker); }
    void Beacker_Open_Animation() { openTool(kBeaker); }
    void Beacker_Close_Animation() { closeTool(kBeaker); }
    void JUGAction() { pickUp(kJug); }
    void JUG_Open_Animation() { openTool(kJug); }
    void JUG_Close_Animation() { closeTool(kJug); }
    void WrapperAction() { pickUp(kWrapper); }
    void Wrapper_Open_Animation() { openTool(kWrapper); }
    void Wrapper_Close_Animation() { closeTool(kWrapper); }
    void RubberBandAction() { pickUp(kRubberBand); }
    void RubberBand_Open_Animation() { openTool(kRubberBand); }
    void RubberBand_Close_Animation() { closeTool(kRubberBand); }
    void PENAction() { pickUp(kStick); }
    void PEN_Open_Animation() { openTool(kStick); }
    void PEN_Close_Animation() { closeTool(kStick); }
    void Pink_clothAction() { pickUp(kPinkPaper); }
    void Pink_cloth_OPink_cloth_Animation() { openTool(kPinkPaper); }
    void Pink_cloth_Close_Animation() { closeTool(kPinkPaper); }

    void take_beacker_sound();
    // The looping drip while the turned beaker is tilted.
    void Water_Drop_Start();
    void Water_Drop_Stop();
    // This experiment's name for Call_final_Popup.
    void open_conclusion() { Call_final_Popup(); }

    void onExit() override;

    // The stage objects, for tests.
    eng::Sprite* fullBeaker() const { return fullBeaker_.get(); }
    eng::ProgressTimer* waterFill() const { return waterFill_.get(); }
    eng::Sprite* hole(int k) const { return holes_[size_t(k)].get(); }
    eng::Sprite* drop(int k) const { return drops_[size_t(k)].get(); }

  protected:
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;

  private:
    // What every step starts with, and its burst at the tool's target marker.
    void placed(int tool);
    void sparkleAt(int tool);

    void beakerPlaced();
    void jugPoured();
    void wrapperPlaced();
    void rubberBandPlaced();
    void holesPunched();
    void paperPlaced();

    std::shared_ptr<eng::Sprite> fullBeaker_, beakerShadow_, jug_, stick_, rubberBand_, wrap_, pinkPaper_;
    std::array<std::shared_ptr<eng::Sprite>, 6> holes_;
    std::shared_ptr<eng::Sprite> waterfall_;
    std::shared_ptr<eng::ProgressTimer> waterFill_;
    std::shared_ptr<eng::Sprite> fullWater_;
    std::array<std::shared_ptr<eng::Sprite>, 12> drops_;
    std::shared_ptr<eng::Sprite> floorWater_;
    unsigned dripId_ = 0;
};
