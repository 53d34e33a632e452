// Experiment 12, the changing sound of water, the last experiment: stand an empty glass on the desk, place a
// jug beside it, and pour water into the glass three times; after each pour a finger rubbed along the rim
// plays a note, which changes as the water rises. The pours and the rubs alternate: every pour dims the jug
// water, and a rub after the first or second pour lights it again.
#pragma once

#include "engine/sprite.h"
#include "lab/TrayExperiment.h"

#include <memory>

class Phase12_Changes_Sounds_With_Changing_Water_Level : public TrayExperiment {
  public:
    // The two tray tools, bottom first, then the jug full of water that stands beside the glass.
    enum Tool { kGlass, kJug, kJugWater };

    static std::shared_ptr<Phase12_Changes_Sounds_With_Changing_Water_Level> create() {
        return make<Phase12_Changes_Sounds_With_Changing_Water_Level>();
    }
    static std::shared_ptr<eng::Scene> scene() {
        return sceneOf<Phase12_Changes_Sounds_With_Changing_Water_Level>();
    }

    TRAY_TOOL_OPS(kGlass, GlassAction, Glass_Open_Animation, Glass_Close_Animation)
    TRAY_TOOL_OPS(kJug, JugAction, Jug_Open_Animation, Jug_Close_Animation)
    // Taking the jug water also ends the rubbing of the pour before.
    void JugWaterAction();
    void JugWater_Open_Animation() { openTool(kJugWater); }
    void JugWater_Close_Animation() { closeTool(kJugWater); }

    // The rim note's cut-off: stops the note that plays for the current touch.
    void sound_Off();

    // The tray's tools and the jug water (three times), and after a pour the rim to rub while the hint shows
    // it.
    AssistView assistView() const override;

    // --- state, for tests
    int pourCount() const { return pourCount_; }
    unsigned rimStage() const { return rimStage_; }
    bool rubEnabled() const { return rubEnabled_; }
    bool rubbing() const { return rubbing_; }
    bool finaleStarted() const { return finaleStarted_; }
    eng::Sprite* rimArea() const { return rimArea_.get(); }
    eng::ProgressTimer* waterBar() const { return waterBar_.get(); }
    eng::ProgressTimer* shadowBar() const { return shadowBar_.get(); }
    eng::Sprite* waterTop() const { return waterTop_.get(); }
    eng::Sprite* glassFront() const { return glassFront_.get(); }

  protected:
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;
    // The screen name goes to the host right after the lab stage is made.
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kAfterLabStage; }

    // Touches moved: the tools, then the rim. Touches ended: the note stops, then Reset_Flag.
    void touchMoved(eng::Vec2 p) override;
    void touchEnded(eng::Vec2 p) override;

  private:
    void glassPlaced();
    void jugPlaced();
    void poured();
    // The finger on the rim plays the note of the last pour, once per touch until the cut-off.
    void rubRim(eng::Vec2 p);
    void stopRimNote();

    std::shared_ptr<eng::Sprite> glassShadow_;
    std::shared_ptr<eng::ProgressTimer> shadowBar_;
    std::shared_ptr<eng::Sprite> glassBack_;
    std::shared_ptr<eng::ProgressTimer> waterBar_;
    std::shared_ptr<eng::Sprite> waterTop_, glassFront_, waterfall_, rimArea_;
    bool rubbing_ = false;
    unsigned rimNoteId_ = 0;
    int pourCount_ = 0;
    unsigned rimStage_ = 0;
    bool rubEnabled_ = false;
    bool finaleStarted_ = false;
};
