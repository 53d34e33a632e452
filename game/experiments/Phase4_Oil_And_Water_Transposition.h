// Experiment 4, oil and water swap glasses: set two glasses on the desk, fill one with water from a jug and
// the other with vegetable oil, colour the water green, cover it with a plastic sheet and watch the covered
// glass turn over onto the oil glass. A touch pulls the sheet away, and the green water slowly takes the
// place of the oil. The colour changes are opacity blends on timers.
#pragma once

#include "engine/sprite.h"
#include "lab/MenuTouchDown.h"
#include "lab/TrayExperiment.h"

#include <array>
#include <memory>

class Phase4_Oil_And_Water_Transposition : public TrayExperiment {
  public:
    // Tray order, bottom tool first.
    enum Tool { kOilGlass, kWaterGlass, kJug, kOilBottle, kColorBottle, kCard };

    static std::shared_ptr<Phase4_Oil_And_Water_Transposition> create() {
        return make<Phase4_Oil_And_Water_Transposition>();
    }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<Phase4_Oil_And_Water_Transposition>(); }

    TRAY_TOOL_OPS(kOilGlass, Oil_glassAction, Oil_glass_OOil_glass_Animation, Oil_glass_Close_Animation)
    TRAY_TOOL_OPS(kWaterGlass, Water_glassAction, Water_glass_OWater_glass_Animation,
                  Water_glass_Close_Animation)
    TRAY_TOOL_OPS(kJug, water_jugAction, water_jug_Owater_jug_Animation, water_jug_Close_Animation)
    TRAY_TOOL_OPS(kOilBottle, Oil_bottleAction, Oil_bottle_OOil_bottle_Animation, Oil_bottle_Close_Animation)
    TRAY_TOOL_OPS(kColorBottle, Color_bottleAction, Color_bottle_OColor_bottle_Animation,
                  Color_bottle_Close_Animation)
    // Taking the sheet also asks for narration 6, which has none: an open gate closes for a second.
    void Green_PaperAction();
    void Green_Paper_OGreen_Paper_Animation() { openTool(kCard); }
    void Green_Paper_Close_Animation() { closeTool(kCard); }

    // The green colour spreads through the water (every 0.5 s from the colour drop).
    void color_water_opacity();
    // Starts the swap blend (once, 5 s after the sheet is placed).
    void temp();
    // The green water takes the place of the oil (every 0.3 s).
    void Water_transfermation_opacity();
    // Puts the sheet behind the turned glass.
    void green_part_zorder();
    // The turned glass stands on the oil glass: the sheet may now be pulled away.
    void dummy();
    // The sheet's own button does nothing; the pull is a touch anywhere.
    void touch_green_dummy() {}

    bool cardRemovable() const { return cardRemovable_; }

    // The stage objects, for tests.
    eng::Sprite* oilGlass() const { return oilGlass_.get(); }
    eng::Sprite* waterGlass() const { return waterGlass_.get(); }
    eng::ProgressTimer* oilBar() const { return oilBar_.get(); }
    eng::ProgressTimer* waterBar() const { return waterBar_.get(); }
    eng::Sprite* waterTop() const { return waterTop_.get(); }
    eng::Sprite* oilTop() const { return oilTop_.get(); }
    eng::Sprite* greenInWaterGlass() const { return greenInWater_.get(); }
    eng::Sprite* greenInOilGlass() const { return greenInOil_.get(); }
    eng::Sprite* cardOnGlass() const { return cardOnGlass_.get(); }
    MenuTouchDown* cardButton() const { return cardButton_.get(); }
    eng::Sprite* drop(int k) const { return drops_[size_t(k)].get(); }

  protected:
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kAfterButtons; }
    void touchBegan(eng::Vec2 p) override;

  private:
    void oilGlassPlaced();
    void waterGlassPlaced();
    void waterPoured();
    void oilPoured();
    void colourDropped();
    void cardPlaced();

    std::shared_ptr<eng::Sprite> oilGlass_, oilOverlay_, oilTop_, greenInOil_;
    std::shared_ptr<eng::ProgressTimer> oilBar_;
    std::array<std::shared_ptr<eng::Sprite>, 12> drops_;
    std::shared_ptr<eng::Sprite> waterGlass_, waterOverlay_, waterTop_, greenInWater_;
    std::shared_ptr<eng::ProgressTimer> waterBar_;
    std::shared_ptr<eng::Sprite> jug_, oilBottle_, colorBottle_, cardOnGlass_;
    std::shared_ptr<eng::MenuItemImage> cardItem_;
    std::shared_ptr<MenuTouchDown> cardButton_;
    std::shared_ptr<eng::Sprite> oilStream_, waterStream_;
    bool cardRemovable_ = false;
};
