// The equipment screen: a picture of the chosen experiment's equipment with every item named in the current
// language, and a pulsing "next" arrow that leads on to the spoken instruction.
#pragma once

#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "lab/KeyFocus.h"

#include <memory>
#include <vector>

class BrimlabLevel : public eng::Layer {
  public:
    // One item label: its key (the English name), its size in every language but English, its design
    // position, and the English size (0: the same as the other languages).
    struct Item {
        const char* key;
        float size;
        float x, y;
        float englishSize;
    };
    // The items of experiment `phase` (empty outside 1 to 12).
    static std::vector<Item> itemsOf(int phase);

    static std::shared_ptr<BrimlabLevel> create();
    static std::shared_ptr<eng::Scene> scene();
    // Has what the screen shows for `experiment` made ready ahead, off the main thread: its picture decoded
    // and its labels' texts, in the current language, laid out and drawn, so that the screen opens without
    // doing it (the map calls it when an experiment is chosen, a second before the screen opens).
    static void prepare(int experiment);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    void onBackKey() override;

    // For tests and scripted play.
    eng::Sprite* equipmentPicture() const { return picture_.get(); }
    eng::Sprite* nextButton() const { return next_.get(); }
    eng::Label* heading() const { return heading_.get(); }
    const std::vector<std::shared_ptr<eng::Label>>& itemLabels() const { return labels_; }

  private:
    bool init();
    // What the keys can use: the next button, while the screen takes touches.
    void focusItems(std::vector<FocusItem>& out) const;

    std::shared_ptr<eng::Sprite> picture_;
    std::shared_ptr<eng::Sprite> next_;
    eng::Vec2 touchPoint_;
    std::shared_ptr<eng::Label> heading_;
    std::vector<std::shared_ptr<eng::Label>> labels_;
};
