// Experiments whose tools are plain sprites: a column of tool thumbnails at the left edge of the lab, one of
// them live (the step counter's), a drag image for each that follows the finger, and a drop that succeeds
// when the drag image touches the small square around the hint pointer.
//
// How an experiment is written on it (see lab/ExperimentScene.h for the statics and the registration):
// 1. The constructor hands the Panel (places, glide, pulse, narration per step, and what ShowNextTool does
//    to the step index and the thumbnails) to SpriteToolExperiment.
// 2. PlayArea_Create(): CreateStepBurst (on ExperimentScene) when the experiment fires one, the stage
// objects,
//    and CreateTools.
// 3. Button_Create(): fill hintPoints_, one per step. Begin(): the panel's intro (Glide), scheduleUpdate()
//    for the live thumbnail's breathing, the first narration.
// 4. OnDrop(step): the result of each drop. HandleTap(): the taps on placed tools, tested before the general
//    take of the live thumbnail. PanelMoved(step): moves of its own after ShowNextTool's.
// The touch handlers, the breathing of the live thumbnail, the panel moves of ShowNextTool, the release
// glide and the hand-over to the conclusion popup (ExperimentScene::Call_final_Popup) are
// here.
//
// Positions are design points placed at (x * POSX, y * POSY) inside the lab stage; these scenes do not
// subtract I5_Height (only the conclusion popup is shifted).
#pragma once

#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "lab/ExperimentScene.h"

#include <memory>
#include <string>
#include <vector>

class SpriteToolExperiment : public ExperimentScene {
  public:
    // Where the panel's places are and how its moves behave. Points are design points.
    struct Panel {
        eng::Vec2 toolPoint{80, 420};    // the live thumbnail
        eng::Vec2 previewPoint{80, 670}; // the next one, above it
        eng::Vec2 spentPoint{80, 120};   // the one just used, below it
        eng::Vec2 gonePoint{80, -300};   // out of the window, below
        float glideSeconds = 1;
        // The live thumbnail's breathing (Apply_Scale_In_Out_Action): to `pulseFactor` x the design scale
        // and back, `pulseSeconds` each way.
        float pulseSeconds = 1;
        float pulseFactor = 1.05f;
        // ShowNextTool sends every thumbnail before the live one to window x 100000 before the glides.
        bool sendUsedAway = true;
        // ShowNextTool stops the running actions (the pulse) of every thumbnail it moves.
        bool stopBeforeGlide = false;
        // ShowNextTool advances the step itself before it moves the panel (otherwise the drops and taps set
        // the step index and ShowNextTool shows it).
        bool advancesStep = false;
        // ShowNextTool dims only the thumbnails it moves (otherwise all of them), the live one excepted.
        bool dimMovedOnly = false;
        // The narration ShowNextTool plays for each step ("" for none).
        std::vector<std::string> narrations;
    };

    // Moves the panel to the current step (advanced by one first where Panel::advancesStep says so) and plays
    // the step's narration after stopping all sound effects.
    void ShowNextTool();
    // The target of every drop: a 60 x 60 design-point square centred on the hint pointer's current position.
    eng::Rect GetHintRect() const;

    void update(float dt) override;

    // For tests and scripted play.
    int stepIndex() const { return stepIndex_; }
    bool isDragging() const { return dragging_; }
    int toolCount() const { return int(thumbnails_.size()); }
    eng::Sprite* thumbnail(int k) const { return thumbnails_.at(size_t(k)).get(); }
    eng::Sprite* dragImage(int k) const { return dragImages_.at(size_t(k)).get(); }
    eng::Vec2 hintPoint(int k) const { return hintPoints_.at(size_t(k)); }
    const Panel& panel() const { return panel_; }
    // The live thumbnail, the hint square of its step, and the tools placed on the desk (which the
    // experiment's own taps use).
    AssistView assistView() const override;
    bool carrying() const override { return dragging_; }

  protected:
    explicit SpriteToolExperiment(Panel panel);

    // The thumbnails ("...%d.png" formats, numbered from 1) at `start` with `thumbOpacity`, z 0, and the drag
    // images off screen at z 22, opacity 255; all at the design scale.
    void CreateTools(const char* thumbFormat, const char* dragFormat, int count, eng::Vec2 start,
                     uint8_t thumbOpacity);
    // Thumbnail k glides to the design point under a back-out easing (an action tagged kGlideTag).
    void Glide(int k, eng::Vec2 point, float seconds);
    static constexpr int kGlideTag = 0x6c1de;
    // After the panel's moves in ShowNextTool, before the narration (for the experiment's own extra moves).
    virtual void PanelMoved(int /*step*/) {}
    // A tap on a placed tool; true when it applied (the general take is then not tested).
    virtual bool HandleTap() { return false; }
    // The drag image of the current step touched the hint square; dragging is already cleared and the hint
    // pointer hidden.
    virtual void OnDrop(int step) = 0;

    // Touches, in the lab stage's coordinates: taps on placed tools, then the take; the drag and its drop
    // test; the release.
    void touchBegan(eng::Vec2 p) override;
    void touchMoved(eng::Vec2 p) override;
    void touchEnded(eng::Vec2 p) override;

    // The touch-began take of the live thumbnail; true when it was taken.
    bool TakeLiveTool();
    // Undoes an unfinished drag: the drag image glides home and leaves, the thumbnail comes back, no hint.
    void ReturnDraggedTool();

    // Design point to the stage's coordinates.
    static eng::Vec2 P(float x, float y);
    static eng::Vec2 P(eng::Vec2 p) { return P(p.x, p.y); }

    Panel panel_;
    eng::Vec2 toolPoint_;               // in the stage's coordinates
    std::vector<eng::Vec2> hintPoints_; // design points, one per step
    bool dragging_ = false;
    int stepIndex_ = 0;
    std::vector<std::shared_ptr<eng::Sprite>> thumbnails_;
    std::vector<std::shared_ptr<eng::Sprite>> dragImages_;

  private:
    eng::Vec2 onStage(eng::Vec2 p) const;
    eng::Sprite* liveThumbnail() const;
};
