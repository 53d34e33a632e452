// Experiment 11, the rainbow: the child sets a glass bowl on the desk, fills it from a jug, stands a white
// sheet of paper on its stand, lays a mirror in the water, takes a torch, puts a black paper in front of it
// and fixes it with three strips of tape, carries the prepared torch to its place and taps it on: a beam
// comes out and a rainbow shows on the paper.
//
// Seven tray tools. The tape is used three times (its button is dimmed, not hidden, while a strip is out,
// and its target moves after each strip). Two steps of its own follow the tray: carrying the torch assembly
// (the placed torch, its black paper and the three strips, moved as one) and tapping the switch, which the
// invisible torch target marks in turn. No position here subtracts I5_Height except the tray buttons.
#pragma once

#include "engine/sprite.h"
#include "lab/TrayExperiment.h"

#include <array>
#include <memory>

class Phase11_How_Is_A_Rainbow_Formed : public TrayExperiment {
  public:
    // Tray order, bottom tool first.
    enum Tool { kBowl, kJug, kPaper, kMirror, kTorch, kBlackPaper, kTape };

    static std::shared_ptr<Phase11_How_Is_A_Rainbow_Formed> create() {
        return make<Phase11_How_Is_A_Rainbow_Formed>();
    }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<Phase11_How_Is_A_Rainbow_Formed>(); }

    TRAY_TOOL_OPS(kBowl, BowlAction, Bowl_Open_Animation, Bowl_Close_Animation)
    // The jug's close animation goes on with the tray's slide once the jug has poured.
    TRAY_TOOL_OPS(kJug, JugAction, Jug_Open_Animation, Jug_Close_Animation)
    TRAY_TOOL_OPS(kPaper, WhitePaperAction, WhitePaper_Open_Animation, WhitePaper_Close_Animation)
    TRAY_TOOL_OPS(kMirror, MirrorAction, Mirror_Open_Animation, Mirror_Close_Animation)
    TRAY_TOOL_OPS(kTorch, TourchAction, Tourch_Open_Animation, Tourch_Close_Animation)
    TRAY_TOOL_OPS(kBlackPaper, Black_CdAction, Black_Cd_Open_Animation, Black_Cd_Close_Animation)
    void TapAction() { pickUp(kTape); }
    // The tape's button stays in its slot: dimmed while a strip is out, lit again when it is back or fixed.
    void Tap_Open_Animation();
    void Tap_Close_Animation();

    // The torch is mounted: the switch is armed and the torch target moves onto it.
    void Torch_start();

    // The tray's tools (the tape three times), then the assembly to carry to its mount and the switch to tap.
    AssistView assistView() const override;
    bool carrying() const override { return TrayExperiment::carrying() || assemblyDragging_; }

    // --- for tests and scripted play
    bool jugDone() const { return tools_[kJug].stepDone; }
    int tapeCount() const { return tapeCount_; }
    bool assemblyReady() const { return assemblyReady_; }
    bool assemblyDragging() const { return assemblyDragging_; }
    bool switchArmed() const { return switchArmed_; }
    unsigned narrationId() const { return narrationId_; }
    eng::Sprite* torchTarget() const { return torchTarget_.get(); }
    // The five pictures carried as one: placed torch, torch cover, tape strips 1 to 3.
    std::array<eng::Sprite*, 5> assembly() const;
    eng::Sprite* torchInAir() const { return torchInAir_.get(); }
    eng::Sprite* lightBeam() const { return lightBeam_.get(); }
    eng::Sprite* rainbow() const { return rainbow_.get(); }
    eng::ProgressTimer* waterBar() const { return waterBar_.get(); }
    eng::Sprite* waterTop() const { return waterTop_.get(); }

  protected:
    // The screen name goes out before the window size is copied and the lab stage is made.
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kFirst; }
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;
    void touchBegan(eng::Vec2 p) override;
    void touchMoved(eng::Vec2 p) override;
    void touchEnded(eng::Vec2 p) override;

  private:
    // The narration of a tool that became current, of the armed switch and of the rainbow: each cuts the
    // previous one short. Nothing new is said once the scene is on its way out.
    void narrateOver(const char* file);

    void jugPoured();
    void tapeFixed();

    void startAssemblyPulse();
    bool takeAssembly(eng::Vec2 p);
    void carryAssembly(eng::Vec2 p);
    void releaseAssembly();
    bool tapSwitch(eng::Vec2 p);

    std::shared_ptr<eng::Sprite> bowlBack_, waterfall_;
    std::shared_ptr<eng::ProgressTimer> waterBar_;
    std::shared_ptr<eng::Sprite> waterTop_, placedMirror_, bowlFront_, placedPaper_, placedTorch_,
        torchCover_;
    std::array<std::shared_ptr<eng::Sprite>, 3> tapes_;
    std::shared_ptr<eng::Sprite> torchInAir_, lightBeam_, rainbow_;
    int tapeCount_ = 0;
    bool assemblyReady_ = false;
    bool assemblyDragging_ = false;
    std::shared_ptr<eng::Sprite> torchTarget_;
    bool switchArmed_ = false;
};
