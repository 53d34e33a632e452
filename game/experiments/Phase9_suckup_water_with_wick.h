// Experiment 9, the wick: place an empty plastic bottle, a bottle of red water beside it and a paper-towel
// wick hanging from one into the other; then the days pass on screen (after day 1, 2, 3 and after a week)
// while the red water moves along the wick into the empty bottle.
#pragma once

#include "engine/label.h"
#include "engine/sprite.h"
#include "lab/TrayExperiment.h"

#include <memory>

class Phase9_suckup_water_with_wick : public TrayExperiment {
  public:
    // Tray order, bottom tool first.
    enum Tool { kEmptyBottle, kRedBottle, kPaperTowel };

    static std::shared_ptr<Phase9_suckup_water_with_wick> create() {
        return make<Phase9_suckup_water_with_wick>();
    }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<Phase9_suckup_water_with_wick>(); }

    TRAY_TOOL_OPS(kEmptyBottle, empty_bottleAction, empty_bottle_Open_Animation, empty_bottle_Close_Animation)
    TRAY_TOOL_OPS(kRedBottle, Full2_bottle_bottleAction, Full2_bottle_bottle_Open_Animation,
                  Full2_bottle_bottle_Close_Animation)
    TRAY_TOOL_OPS(kPaperTowel, Paper_towelAction, Paper_towel_Open_Animation, Paper_towel_Close_Animation)

    // The days after the wick is in place, each 3.2 s after the one before; the last one ends the experiment.
    void DAYS_LEBEL_1();
    void DAYS_LABEL_2();
    void DAYS_LABEL_3();
    void DAYS_AFTER_WEEK();

    // The stage objects, for tests.
    eng::Sprite* placedEmptyBottle() const { return emptyBottle_.get(); }
    eng::Sprite* placedRedBottle() const { return redBottle_.get(); }
    eng::Sprite* placedWick() const { return wick_.get(); }
    eng::ProgressTimer* emptyBottleWater() const { return emptyWater_.get(); }
    eng::ProgressTimer* redBottleWater() const { return redWater_.get(); }
    eng::Label* dayLabel() const { return dayLabel_.get(); }

  protected:
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;
    // The screen name goes to the host right after the lab stage is made.
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kAfterLabStage; }

  private:
    // What a drop adds to its record: the next narration; after the towel also the days and the soaking wick.
    void narrateStep(int soundIndex);
    void towelPlaced();
    // One row of the days: the label drops in and out, its voice, and the two water levels.
    bool showDay(int day);

    std::shared_ptr<eng::Sprite> emptyBottle_, redBottle_, wick_;
    std::shared_ptr<eng::ProgressTimer> redWater_, emptyWater_;
    std::shared_ptr<eng::Label> dayLabel_;
};
