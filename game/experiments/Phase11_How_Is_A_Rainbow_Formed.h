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

    void BowlAction() { pickUp(kBowl); }
    void Bowl_Open_Animation() { openTool(kBowl); }
    void Bowl_Close_Animation() { closeTool(kBowl); }
    void JugAction() { pickUp(kJug); }
    void Jug_Open_Animation() { openTool(kJug); }
    // Shows the jug again; once it has poured, the tray moves on from here.
    void Jug_Close_Animation();
    void WhitePaperAction() { pickUp(kPaper); }
    void WhitePaper_Open_Animation() { openTool(kPaper); }
    void WhitePaper_Close_Animation() { closeTool(kPaper); }
    void MirrorAction() { pickUp(kMirror); }
    void Mirror_Open_Animation() { openTool(kMirror); }
    void Mirror_Close_Animation() { closeTool(kMirror); }
    void TourchAction() { pickUp(kTorch); }
    void Tourch_Open_Animation() { openTool(kTorch); }
    void Tourch_Close_Animation() { closeTool(kTorch); }
    void Black_CdAction() { pickUp(kBlackPaper); }
    void Black_Cd_Open_Animation() { openTool(kBlackPaper); }
    void Black_Cd_Close_Animation() { closeTool(kBlackPaper); }
    void TapAction() { pickUp(kTape); }
    // The tape's button stays in its slot: dimmed while a strip is out, lit again when it is back or fixed.
    void Tap_Open_Animation();
    void Tap_Close_Animation();

    // Only the lit button can be taken, so the tray needs no disabling here.
    void BTN_Disble() override {}
    void BTN_Enable() override {}

    // The torch is mounted: the switch is armed and the torch target moves onto it.
    void Torch_start();

    // --- for tests and scripted play
    bool jugDone() const { return jugDone_; }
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
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;
    void touchBegan(eng::Vec2 p) override;
    void touchMoved(eng::Vec2 p) override;
    void touchEnded(eng::Vec2 p) override;

  private:
    // The narration of a tool that became current, of the armed switch and of the rainbow: each cuts the
    // previous one short. Nothing new is said once the scene is on its way out.
    void narrate(const char* file);

    void bowlPlaced();
    void jugPoured();
    void paperPlaced();
    void mirrorPlaced();
    void torchPlaced();
    void blackPaperPlaced();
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
    bool jugDone_ = false;
    int tapeCount_ = 0;
    bool assemblyReady_ = false;
    bool assemblyDragging_ = false;
    std::shared_ptr<eng::Sprite> torchTarget_;
    bool switchArmed_ = false;
};
