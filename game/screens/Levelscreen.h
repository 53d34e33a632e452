// The experiment selection screen: a map six screens high, scrolled with a finger, with the twelve experiment
// icons on a zig-zag path. Bright icons (experiments reached so far) open the equipment screen.
#pragma once

#include "engine/menu.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "lab/KeyFocus.h"

#include <memory>
#include <vector>

class EXZoomController;

class Levelscreen : public eng::Layer {
  public:
    // The chosen index that means "back to the title screen".
    static constexpr int kBackToTitle = 13;
    // The spoken introduction the map plays as it opens.
    static constexpr const char* kIntroductionSound = " Introduction Sound ";
    static constexpr int kBackTag = 1001;

    static std::shared_ptr<Levelscreen> create();
    static std::shared_ptr<eng::Scene> scene();

    // Leaves for the chosen experiment's equipment screen, or for the title screen.
    void Navigation();
    // The back item's action.
    void BackAction(eng::MenuItem* item);
    // The language item's action: opens the language overlay.
    void Call_MultiLanguage();
    // The map may be moved from now on.
    void ZoomEnabled();
    // The intro scroll: the map moves from its top down to experiment 1 in 3 s.
    void AutoScroll();
    // Shakes one random decoration (every 0.5 s).
    void RandomEffects();
    // The narration gate; on this screen only the opening sound is requested.
    void sound_APPRECIATION();
    void enable_appreciation();

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    void onBackKey() override;

    // For tests and scripted play.
    eng::LayerColor* scrollLayer() const { return scrollLayer_.get(); }
    eng::Sprite* icon(int n) const { return icons_[n - 1].get(); }
    EXZoomController* zoomController() const { return zoom_.get(); }
    eng::MenuItemImage* backItem() const { return backItem_.get(); }
    eng::MenuItemImage* languageItem() const { return languageItem_.get(); }
    eng::ParticleSystem* lockParticles() const { return lockParticles_.get(); }
    int chosenIndex() const { return chosen_; }

  private:
    bool init();
    void addDecorations();
    eng::Vec2 screenPoint(const eng::Touch& t) const;
    // What the keys can use now: the bright icons from experiment 1 up (the one nearest the middle of the
    // screen first highlighted), the language button and the back button; the language overlay's buttons
    // while it is open. Icons out of view are visited only when the map may be moved, which brings them in.
    void focusItems(std::vector<FocusItem>& out) const;
    void scrollIntoView(const FocusItem& item);

    std::shared_ptr<eng::Sprite> backdrop_;
    eng::Vec2 touchPoint_;
    std::shared_ptr<eng::ParticleSystem> lockParticles_;
    std::shared_ptr<eng::Sprite> languagePlate_;
    std::shared_ptr<eng::MenuItemImage> languageItem_;
    std::shared_ptr<eng::Menu> languageMenu_;
    std::shared_ptr<eng::LayerColor> scrollLayer_;
    std::shared_ptr<eng::Sprite> tiles_[6];
    std::shared_ptr<eng::Sprite> icons_[12];
    std::shared_ptr<EXZoomController> zoom_;
    float iconBaseHeight_ = 0;
    std::shared_ptr<eng::Sprite> decorations_[9];
    std::shared_ptr<eng::Sprite> moreDecorations_[4];
    std::shared_ptr<eng::Menu> backMenu_;
    std::shared_ptr<eng::MenuItemImage> backItem_;
    int chosen_ = 0;
    eng::Vec2 touchStart_;
    bool appreciationOpen_ = false;
    int soundIndex_ = 0;
};
