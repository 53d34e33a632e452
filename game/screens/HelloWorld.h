// The title screen: a background, the animated title in the current language, and the sound, play and
// language buttons. The game's language id is settled here at every visit.
#pragma once

#include "engine/menu.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "lab/KeyFocus.h"

#include <memory>
#include <string>
#include <vector>

class ParentsGate;
class ParentsScreen;

class HelloWorld : public eng::Layer {
  public:
    static std::shared_ptr<HelloWorld> create();
    static std::shared_ptr<eng::Scene> scene();
    // The language the title settles on when it is made now: the one the grown-ups hold, else the child's
    // stored choice, else the device's.
    static int languageToShow();
    // The pictures the title shows in a language: first those that change with the language (its words, and
    // in English its letters) in the order it makes them, then the others.
    static std::vector<std::string> picturesOf(int languageId);
    // A title is about to be made (a language was just chosen, or the splash has just started): its pictures
    // are handed to the decoding workers and its notice's text to the text worker, so that making it waits
    // only for what they have not finished by then.
    static void prepare();

    // The sound item's action: toggles the sound setting.
    void Call_Sound();
    // The play item's action: a short shake, then the selection screen after 1 s.
    void Call_PlayAction();
    // Leaves for the experiment selection screen, which then plays its intro scroll.
    void Open_Level();
    // The language item's action: opens the language overlay.
    void Call_MultiLanguage();
    // One random animation of the sound and play items (every 2 s).
    void Button_Effects();
    // The title may play its jingle again.
    void Title_on();
    // Clears a language overlay flag left over from a language choice.
    void EnableAllButtons();
    // The grown-up gate was held: opens the parents' screen over the title.
    void Open_Parents();
    // Reduced motion was switched on while the title moved: its pictures and buttons stop at their places.
    void Settle_Decorations();

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    void onBackKey() override;

    // The title pictures (words, and in English the letters), for tests and scripted play.
    const std::vector<std::shared_ptr<eng::Sprite>>& titleImages() const { return titleImages_; }
    eng::MenuItemImage* playItem() const { return playItem_.get(); }
    eng::MenuItemImage* soundItem() const { return soundItem_.get(); }
    eng::MenuItemImage* languageItem() const { return languageItem_.get(); }
    bool titleBusy() const { return titleBusy_; }
    ParentsGate* gate() const { return gate_.get(); }
    std::shared_ptr<ParentsScreen> parentsScreen() const { return parents_.lock(); }

  private:
    bool init();
    void addWordTitle();
    void addEnglishTitle();
    void addButtons();
    std::shared_ptr<eng::Sprite> addTitleImage(const std::string& file, eng::Vec2 at);
    void startTitleTimer();
    // What the keys can use now: the sound, play and language buttons (play first highlighted), or the
    // language overlay's buttons while it is open; nothing under the parents' screen.
    void focusItems(std::vector<FocusItem>& out) const;

    bool playPressed_ = false;
    std::shared_ptr<eng::Sprite> background_, egg_, liquid1_, liquid2_;
    std::vector<std::shared_ptr<eng::Sprite>> titleImages_;
    // Where each title picture rests and at what scale, once it has come in.
    struct Rest {
        eng::Vec2 at;
        float sx, sy;
    };
    std::vector<Rest> titleRest_;
    std::shared_ptr<eng::MenuItemImage> playItem_, soundItem_;
    std::shared_ptr<eng::Menu> playMenu_, soundMenu_;
    std::shared_ptr<eng::MenuItemImage> languageItem_;
    std::shared_ptr<eng::Menu> languageMenu_;
    bool titleBusy_ = false;
    eng::Vec2 touchPoint_;
    std::shared_ptr<ParentsGate> gate_;
    std::weak_ptr<ParentsScreen> parents_;
};
