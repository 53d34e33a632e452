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

    TRAY_TOOL_OPS(kBeaker, BeackerAction, Beacker_Open_Animation, Beacker_Close_Animation)
    TRAY_TOOL_OPS(kJug, JUGAction, JUG_Open_Animation, JUG_Close_Animation)
    TRAY_TOOL_OPS(kWrapper, WrapperAction, Wrapper_Open_Animation, Wrapper_Close_Animation)
    TRAY_TOOL_OPS(kRubberBand, RubberBandAction, RubberBand_Open_Animation, RubberBand_Close_Animation)
    TRAY_TOOL_OPS(kStick, PENAction, PEN_Open_Animation, PEN_Close_Animation)
    TRAY_TOOL_OPS(kPinkPaper, Pink_clothAction, Pink_cloth_OPink_cloth_Animation, Pink_cloth_Close_Animation)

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
