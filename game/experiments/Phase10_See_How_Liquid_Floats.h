// Experiment 10, liquid layers: build three layers in a glass bowl (sugar syrup, vegetable oil, then water,
// which settles between them and lifts the oil to the top), then drop in a bolt, a grape and a piece of
// tomato: the bolt sinks to the syrup, the grape settles in the water and the tomato stays in the oil.
#pragma once

#include "engine/sprite.h"
#include "lab/TrayExperiment.h"

#include <memory>

class Phase10_See_How_Liquid_Floats : public TrayExperiment {
  public:
    // Tray order, bottom tool first.
    enum Tool { kBowl, kSugar, kOil, kJug, kBolt, kGraphs, kTomato };

    static std::shared_ptr<Phase10_See_How_Liquid_Floats> create() {
        return make<Phase10_See_How_Liquid_Floats>();
    }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<Phase10_See_How_Liquid_Floats>(); }

    // The bowl and the syrup hide the settings buttons even when they are not current.
    void BowlAction();
    void Bowl_Open_Animation() { openTool(kBowl); }
    void Bowl_Close_Animation() { closeTool(kBowl); }
    void SugarAction();
    void Sugar_Open_Animation() { openTool(kSugar); }
    void Sugar_Close_Animation() { closeTool(kSugar); }
    TRAY_TOOL_OPS(kOil, OilAction, Oil_Open_Animation, Oil_Close_Animation)
    TRAY_TOOL_OPS(kJug, JugAction, Jug_Open_Animation, Jug_Close_Animation)
    TRAY_TOOL_OPS(kBolt, BoltAction, Bolt_Open_Animation, Bolt_Close_Animation)
    // The grape and the tomato leave their button in the tray and take only the fruit drawn on it.
    void GraphsAction() { pickUp(kGraphs); }
    void Graphs_Open_Animation() { grapeOnButton_->setVisible(false); }
    void Graphs_Close_Animation() { grapeOnButton_->setVisible(true); }
    void TomatoAction() { pickUp(kTomato); }
    void Tomato_Open_Animation() { tomatoOnButton_->setVisible(false); }
    void Tomato_Close_Animation() { tomatoOnButton_->setVisible(true); }

    // Speaks what the child sees: the grape in the water (state 2), then the bolt in the syrup (state 1,
    // which moves on to 2). Tested in this order, so that the bolt's drop speaks only of the bolt.
    void Vocal_Sound();
    // Also announces the bolt when the jug is in the current slot as the tray moves on.
    void MoveAllObjectsDown() override;

    // The stage objects and the observation state, for tests.
    eng::Sprite* syrupTop() const { return syrupTop_.get(); }
    eng::Sprite* syrupFill() const { return syrupFill_.get(); }
    eng::Sprite* waterTop() const { return waterTop_.get(); }
    eng::Sprite* waterFill() const { return waterFill_.get(); }
    eng::Sprite* oilTop() const { return oilTop_.get(); }
    eng::Sprite* oilFill() const { return oilFill_.get(); }
    eng::Sprite* bolt() const { return bolt_.get(); }
    eng::Sprite* grape() const { return grape_.get(); }
    eng::Sprite* tomatoPiece() const { return tomatoPiece_.get(); }
    eng::Sprite* bowlFront() const { return bowlFront_.get(); }
    eng::Sprite* grapeOnButton() const { return grapeOnButton_.get(); }
    eng::Sprite* tomatoOnButton() const { return tomatoOnButton_.get(); }
    int observationState() const { return observation_; }

  protected:
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kAfterLabStage; }
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;

  private:
    // The bottle or jug stands on its target and the pour starts.
    void pourSyrup();
    void pourOil();
    void pourWater();
    // A bolt, grape or tomato piece drops in at its target and sinks through the layers.
    void dropIn(int tool, eng::Sprite& thing);

    std::shared_ptr<eng::Sprite> bowlTop_, bowlBottom_, syrupTop_, syrupStream_, syrupFill_, waterTop_,
        waterStream_, waterFill_, oilTop_, oilStream_, oilFill_, bolt_, grape_, tomatoPiece_, bowlFront_;
    std::shared_ptr<eng::Sprite> grapeOnButton_, tomatoOnButton_;
    // 0 at start, 1 at the bolt's drop, 2 once the bolt is spoken of (then the grape is).
    int observation_ = 0;
};
