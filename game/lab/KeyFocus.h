// The keyboard and one-switch path of the screens around the experiments (the title, the language overlay,
// the map, the equipment screen), and the highlight it shares with the experiments' assist (lab/Assist.h).
//
// A screen hands KeyFocus a function that lists what can be used now (enabled, shown, unlocked); Tab, Space
// or an arrow moves the highlight through that list, and Return (or Space held kSpaceHold) acts on it with a
// touch down on the item's point and a touch up in the next frame, the same two frames as a finger's tap, so
// the screen's own touch path runs with its sounds, timings and change of scene. Nothing shows until a key is
// pressed; once one was, every later screen shows its highlight at once. Escape stays the screens' Back.
#pragma once

#include "engine/geometry.h"
#include "engine/menu.h"
#include "engine/node.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A thick frame around a box: a dark one and a bright one just inside it, so that one of the two stands out
// on any background. Its eight sides are children of the node it is attached to.
class FocusFrame {
  public:
    // Dark outside, bright inside, added to `parent` at z orders `z` and `z + 1`, hidden.
    void attach(eng::Node& parent, int z);
    // Frames the box (see framedBox); nothing hides the frame.
    void place(const std::optional<eng::Rect>& box);
    bool shown() const;
    static constexpr float kMinSide = 48;
    // The box grown to at least kMinSide on each side, about its centre.
    static eng::Rect atLeastMinimum(const eng::Rect& r);
    // The box the frame goes round: at least kMinSide on each side and moved in from the window's edges, so
    // that the whole frame shows for a box at the edge or partly outside the window.
    static eng::Rect framedBox(const eng::Rect& box);
    // How far the frame reaches outside its box.
    static constexpr float kOutside = 16;

  private:
    std::array<std::shared_ptr<eng::LayerColor>, 8> sides_;
};

// One thing the keys can use: where it is drawn (window points), where a touch acts on it, and what it is
// (its node, so the highlight stays on it while the list changes).
struct FocusItem {
    eng::Rect box;
    eng::Vec2 point;
    const void* what = nullptr;
    // The highlight starts here when the screen's first key is pressed.
    bool preferred = false;
};

// The box of a node as shown in the window, when it and every ancestor are visible and it is running,
// not transparent and at least partly inside the window.
std::optional<eng::Rect> shownBoxOf(const eng::Node* node);
// A menu item a touch can press now: the menu takes touches, both are enabled, and the item is shown.
std::optional<FocusItem> usableItem(const eng::Menu* menu, const eng::MenuItem* item);

class KeyFocus : public eng::Layer {
  public:
    // Above the screens and the language overlay on them.
    static constexpr int kZ = 100000;
    static constexpr float kSpaceHold = 0.6f;
    // The touch id of the keys' taps (touch screens count from 1, the mouse is 0).
    static constexpr int kKeyTouch = 97;

    // Fills the list (cleared first) with what can be used now, in the order the highlight visits it.
    using Lister = std::function<void(std::vector<FocusItem>&)>;
    static std::shared_ptr<KeyFocus> create(Lister list);

    // Called when the highlight comes to an item (a key moved it there, or it is shown first): the map
    // scrolls it into view.
    std::function<void(const FocusItem&)> onFocus;

    void onKey(eng::Key key, bool pressed) override;
    void update(float dt) override;

    // --- for tests and scripted play
    // The highlighted box, when the highlight shows.
    std::optional<eng::Rect> highlighted() const;
    // What can be used now, as the highlight visits it.
    const std::vector<FocusItem>& items() const;
    // Whether a key was pressed since the program began (or since forgetKeys).
    static bool keysUsed();
    static void noteKeys();
    static void forgetKeys();

  private:
    void refresh() const;
    // The position in the list of the highlighted item (the preferred one, or the first, when it is gone).
    int current() const;
    void move(int by);
    void act();

    Lister list_;
    mutable std::vector<FocusItem> items_;
    const void* selected_ = nullptr;
    bool upNext_ = false;
    eng::Vec2 downAt_;
    std::optional<double> spaceSince_;
    bool spaceActed_ = false;
    FocusFrame frame_;
};
