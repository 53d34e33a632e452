// The panel that shows and speaks an experiment's text: the instruction before it and the conclusion after
// it.
//
// Instruction mode (isOpenConlusion false when the popup is made): the popup is a scene of its own over a
// dimmed lab stage; after the narration it replaces itself with the experiment scene of `phase`.
// Conclusion mode (isOpenConlusion true): the finished experiment adds the popup on top of its lab stage;
// after the narration and the experiment's conclusion time it advances the progress and leaves for the map,
// or, after the last experiment, for the title screen.
#pragma once

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/sprite.h"

#include <memory>

class PlayArea;

class ConclusionPopup : public eng::Layer {
  public:
    static std::shared_ptr<ConclusionPopup> create();
    static std::shared_ptr<eng::Scene> scene();

    // Schedule StartInstruction / StartConclusion once after `delay` seconds (0: the next frame).
    void OpenInstruction(int delay);
    void OpenConclusion(int delay);
    void StartInstruction();
    void StartConclusion();
    void StartInstructionSound();
    void StartConclusionSound();
    // Instruction mode: replaces the popup's scene with the experiment scene of `phase`.
    void Navigation();
    // Conclusion mode: advances `phase` and the stored progress, then leaves for the map or the title screen.
    void unLoadView();

    // Seconds from StartInstruction to Navigation, and from StartConclusion to unLoadView, for experiment
    // `n`; negative for a number that is no experiment (nothing is then scheduled).
    static float instructionSeconds(int n);
    static float conclusionSeconds(int n);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    void onExit() override;

    // For tests and scripted play.
    bool conclusionMode() const { return conclusion_; }
    PlayArea* playArea() const { return playArea_.get(); }
    eng::Layer* panel() const { return panel_.get(); }
    eng::Label* label() const { return label_.get(); }
    eng::MenuItemImage* backgroundItem() const { return backgroundItem_.get(); }

  private:
    bool init();

    std::shared_ptr<PlayArea> playArea_;
    std::shared_ptr<eng::Menu> backgroundMenu_;
    std::shared_ptr<eng::MenuItemImage> backgroundItem_;
    std::shared_ptr<eng::Sprite> panelSprite_;
    std::shared_ptr<eng::Layer> panel_;
    eng::Vec2 touchPoint_;
    std::shared_ptr<eng::Label> label_;
    bool conclusion_ = false;
};

// Makes the popup the scene the front-end opens for the instruction (see app/scene_factory.h).
void registerConclusionPopup();
